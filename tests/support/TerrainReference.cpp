/*
 * Generates terrain in two stages: random ellipses are drawn and smoothed on a work picture and
 * added to the map, then a grid of heights with random unevenness is taken from the map, levelled
 * at its rim, smoothed and written back. The result depends on the order of the random draws and
 * on smoothing in place, so neither the loops nor the draws may be reordered.
 */
#include "TerrainReference.h"

#include "landscape/TerrainKernel.h"
#include "landscape/TerrainRandom.h"

#include <algorithm>
#include <vector>

namespace TerrainReference {

void run(HeightMap& map, RandomSource& random, const TerrainParameters& parameters)
{
    const int W = map.width;
    const int H = map.height;
    if (map.isEmpty())
        return;
    using Terrain::RandomInt;
    using Terrain::Round;

    // The work picture, row by row.
    std::vector<qint64> work(std::size_t(W) * H, HeightMap::kSeaLevel);
    const auto P2 = [&](int x, int y) -> qint64& { return work[std::size_t(y) * W + x]; };

    for (int e = 1; e <= parameters.mountains; ++e) {
        // Five numbers are drawn for each mountain in this order, even if its ellipse covers no
        // pixel; skipping one would shift all later draws.
        const int radius = RandomInt(random, 1, parameters.mountainSize);
        const int centreX = RandomInt(random, 0, W);
        const int centreY = RandomInt(random, 0, H);
        const int aspect = RandomInt(random, 0, 30);
        const int height = RandomInt(random, parameters.min, parameters.max);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (TerrainKernel::insideEllipse(radius, aspect, x - centreX, y - centreY))
                    P2(x, y) = clampPixelValue(height * 100 + qint64(HeightMap::kSeaLevel));
            }
        }
    }

    for (int pass = 1; pass <= parameters.smoothing; ++pass) {
        for (int x = 1; x <= W - 2; ++x) {
            for (int y = 1; y <= H - 2; ++y) {
                // The weights 3, 4 times 2 and 4 times 1 add up to 15. The left column and the
                // pixel above already hold values of this pass, so smoothing from a copy would
                // give other results.
                const double sum =
                    3.0 * P2(x, y) + 2.0 * (P2(x - 1, y) + P2(x + 1, y) + P2(x, y - 1) + P2(x, y + 1)) +
                    (P2(x - 1, y - 1) + P2(x + 1, y - 1) + P2(x - 1, y + 1) + P2(x + 1, y + 1));
                P2(x, y) = qint64(Round(sum / 15.0));
            }
        }
    }

    for (int x = 1; x <= W - 1; ++x) {
        // The work picture holds full heights, so sea level is subtracted once; where no mountain
        // reached, the map stays as it was.
        for (int y = 1; y <= H - 2; ++y)
            map.set(x, y, clampPixelValue(qint64(map.at(x, y)) + P2(x, y) - qint64(HeightMap::kSeaLevel)));
    }

    // G(j, g): rows 0 to H, columns 0 to W.
    std::vector<std::vector<double>> G(H + 1, std::vector<double>(W + 1, 0.0));
    for (int j = 0; j <= H; ++j) {
        for (int g = 0; g <= W; ++g) {
            const int low = int(Round(double(parameters.min * parameters.unevenness) / 100.0));
            const int high = int(Round(double(parameters.max * parameters.unevenness) / 100.0));
            // Drawn for the extra row and column too, which makes (H + 1) * (W + 1) draws. With
            // min -20 and unevenness 50 the lower bound is -10.
            const int number = RandomInt(random, low, high);
            // Converts pixel values to heights: 12550 becomes 25.5 before the random number is
            // added.
            if (j < H && g < W)
                G[j][g] = double(map.at(g, j)) / 100.0 - 100.0 + number;
            else
                G[j][g] = number;
        }
    }

    double m = G[0][0];
    for (int j = 0; j < H; ++j) {
        for (int g = 0; g < W; ++g) {
            if (G[j][g] < m)
                m = G[j][g];
        }
    }

    // The rim takes the lowest height. Smoothing leaves it alone but reads it, so the edges pull
    // the inner heights down.
    for (int j = 0; j < H; ++j) {
        G[j][0] = m;
        G[j][W - 1] = m;
    }
    for (int g = 0; g < W; ++g) {
        G[0][g] = m;
        G[H - 1][g] = m;
    }

    for (int pass = 1; pass <= parameters.smoothing; ++pass) {
        for (int x = 1; x <= W - 2; ++x) {
            for (int y = 1; y <= H - 2; ++y) {
                G[y][x] =
                    TerrainKernel::smooth(G[y][x], G[y][x - 1], G[y][x + 1], G[y - 1][x], G[y + 1][x],
                                          G[y - 1][x - 1], G[y - 1][x + 1], G[y + 1][x - 1], G[y + 1][x + 1]);
            }
        }
    }

    for (int x = 0; x <= W; ++x) {
        for (int y = 0; y <= H; ++y) {
            // Limited as a height first, then again as a pixel value after the conversion back,
            // where 25.5 gives 12550. The extra row and column are not written to the map.
            G[y][x] = std::clamp(G[y][x], -1000.0, 10000.0);
            if (x < W && y < H)
                map.set(x, y, clampPixelValue(qint64(Round((G[y][x] + 100.0) * 100.0))));
        }
    }
}

}  // namespace TerrainReference
