#include "landscape/TerrainGenerator.h"

#include "landscape/TerrainKernel.h"
#include "landscape/TerrainRandom.h"
#include "support/JobContext.h"

#include <algorithm>
#include <vector>

namespace {

// Both smoothing steps work in place, column by column from the left and
// down each column, so a cell sees its left column and the cell above
// already smoothed. Done literally, each cell waits for the one above it.
// Cell (x, y) needs column x − 1 up to row y + 1 and nothing of column x + 1
// that is new, so column x + 1 may run two rows behind column x: a band of
// columns, each two rows behind its left neighbour, computes every cell from
// exactly the values the literal order gives it, with the band's columns
// independent of each other at each step. The grids are stored column by
// column so that a band reads memory in order.
constexpr int kBand = 8;

template <typename Cell, typename Kernel>
inline void smoothCell(Cell* column, const Cell* left, const Cell* right, int y, Kernel kernel)
{
    column[y] = kernel(column[y], left[y], right[y], column[y - 1], column[y + 1], left[y - 1], right[y - 1],
                       left[y + 1], right[y + 1]);
}

// Smooths columns first .. first + count − 1 (count <= kBand) of a grid of
// `height` rows stored column by column.
template <typename Cell, typename Kernel>
void smoothBand(Cell* grid, int height, int first, int count, Kernel kernel)
{
    const qsizetype stride = height;
    Cell* columns[kBand + 2];
    for (int k = -1; k <= count; ++k)
        columns[k + 1] = grid + (first + k) * stride;
    const int lastRow = height - 2;
    const int lag = 2 * (count - 1);
    // Step t puts column k at row 1 + t − 2k.
    const int steps = lastRow + lag;
    int t = 0;
    const auto partialStep = [&](int step) {
        for (int k = 0; k < count; ++k) {
            const int y = 1 + step - 2 * k;
            if (y >= 1 && y <= lastRow)
                smoothCell(columns[k + 1], columns[k], columns[k + 2], y, kernel);
        }
    };
    for (; t < std::min(lag, steps); ++t)
        partialStep(t);
    if (count == kBand) {
        // Every column of the band is inside the rows here.
        for (; t < lastRow; ++t) {
            for (int k = 0; k < kBand; ++k)
                smoothCell(columns[k + 1], columns[k], columns[k + 2], 1 + t - 2 * k, kernel);
        }
    }
    for (; t < steps; ++t)
        partialStep(t);
}

QString passText(const char* phase, int pass)
{
    return QString::fromUtf8(phase) + QString::number(pass) + QStringLiteral("...");
}

}  // namespace

class TerrainGenerator::Run {
public:
    Run(RandomSource& random, const ParameterSource& parameters, HeightMap& map, JobContext& job)
        : m_random(random), m_source(parameters), m_map(map), m_job(job), m_width(map.width), m_height(map.height)
    {
        m_parameters = m_source();
    }

    Outcome run()
    {
        if (m_map.isEmpty())
            return finish();
        const bool done = mountains() && smoothMountains() && merge() && unevenness() && lowestHeight() &&
                          border() && smoothTerrain() && draw();
        if (!done)
            return Outcome::Cancelled;
        return finish();
    }

private:
    Outcome finish()
    {
        m_job.setStatus(QStringLiteral("Fertig"));
        return Outcome::Finished;
    }

    // After each unit: yield every 10th, then the cancel check. false: stop.
    bool unitDone(qint64 unit)
    {
        if (unit % 10 == 0) {
            m_job.yield();
            m_parameters = m_source();
        }
        return !m_job.cancelRequested();
    }

    qint32* workColumn(int x) { return m_work.data() + qsizetype(x) * m_height; }
    double* gridColumn(int x) { return m_grid.data() + qsizetype(x) * m_height; }

    bool mountains()
    {
        m_work.assign(qsizetype(m_width) * m_height, qint32(HeightMap::kSeaLevel));
        m_job.setMaximum(100);
        m_job.progress(0);
        m_job.setStatus(QStringLiteral("Erstelle Berge..."));
        const int count = m_parameters.mountains;
        m_job.setMaximum(count);
        for (int e = 1; e <= count; ++e) {
            const int radius = Terrain::RandomInt(m_random, 1, m_parameters.mountainSize);
            const int centreX = Terrain::RandomInt(m_random, 0, m_width);
            const int centreY = Terrain::RandomInt(m_random, 0, m_height);
            const int aspect = Terrain::RandomInt(m_random, 0, 30);
            const int height = Terrain::RandomInt(m_random, m_parameters.min, m_parameters.max);
            drawEllipse(centreX, centreY, radius, aspect, height * 100 + qint32(HeightMap::kSeaLevel));
            m_job.progress(e);
            if (!unitDone(e))
                return false;
        }
        return true;
    }

    void drawEllipse(int centreX, int centreY, int radius, int aspect, qint32 value)
    {
        TerrainKernel::forEachEllipseRow(radius, aspect, [&](int dy, int halfWidth) {
            const qint64 y = qint64(centreY) + dy;
            if (y < 0 || y >= m_height)
                return;
            const qint64 from = std::max<qint64>(0, qint64(centreX) - halfWidth);
            const qint64 to = std::min<qint64>(m_width - 1, qint64(centreX) + halfWidth);
            for (qint64 x = from; x <= to; ++x)
                m_work[x * m_height + y] = value;
        });
    }

    template <typename Cell, typename Kernel>
    bool smoothPasses(std::vector<Cell>& grid, const char* phase, Kernel kernel)
    {
        const int passes = m_parameters.smoothing;
        for (int pass = 1; pass <= passes; ++pass) {
            m_job.setStatus(passText(phase, pass));
            m_job.setMaximum(m_width);
            for (int first = 1; first <= m_width - 2; first += kBand) {
                const int count = std::min(kBand, m_width - 1 - first);
                if (m_height >= 3)
                    smoothBand(grid.data(), m_height, first, count, kernel);
                for (int x = first; x < first + count; ++x) {
                    m_job.progress(x);
                    if (!unitDone(x))
                        return false;
                }
            }
        }
        return true;
    }

    bool smoothMountains() { return smoothPasses(m_work, "Berge Glätten", TerrainKernel::smoothPixel); }

    bool merge()
    {
        m_job.setStatus(QStringLiteral("Zusammenfügen..."));
        m_job.setMaximum(m_width);
        for (int x = 1; x <= m_width - 1; ++x) {
            const qint32* work = workColumn(x);
            quint32* pixel = m_map.values.data() + x;
            for (int y = 1; y <= m_height - 2; ++y) {
                quint32& value = pixel[qsizetype(y) * m_width];
                value = clampPixelValue(qint64(value) + work[y] - qint64(HeightMap::kSeaLevel));
            }
            m_job.progress(x);
            if (!unitDone(x))
                return false;
        }
        // The mountains are in the map now; the grid takes their place in memory.
        std::vector<qint32>().swap(m_work);
        return true;
    }

    // The grid has a row and a column more than the map; they get their
    // random number like every cell but are never used, so they are not stored.
    bool unevenness()
    {
        m_job.setStatus(QStringLiteral("Erstelle Unebenheiten..."));
        m_job.setMaximum(m_height);
        m_grid.resize(qsizetype(m_width) * m_height);
        for (int j = 0; j <= m_height; ++j) {
            const quint32* pixels = j < m_height ? m_map.values.data() + qsizetype(j) * m_width : nullptr;
            // The bounds are read for every cell; the sliders they come from
            // move only during a yield, which comes after a row.
            const int low = int(Terrain::Round(double(m_parameters.min * m_parameters.unevenness) / 100.0));
            const int high = int(Terrain::Round(double(m_parameters.max * m_parameters.unevenness) / 100.0));
            for (int g = 0; g <= m_width; ++g) {
                const int number = Terrain::RandomInt(m_random, low, high);
                if (pixels && g < m_width)
                    m_grid[qsizetype(g) * m_height + j] = double(pixels[g]) / 100.0 - 100.0 + number;
            }
            m_job.progress(j);
            if (!unitDone(j))
                return false;
        }
        return true;
    }

    bool lowestHeight()
    {
        m_job.setStatus(QStringLiteral("Suche Min-Wert..."));
        m_job.setMaximum(m_height);
        // Row by row as the rows are counted; the grid is stored by columns,
        // so the minimum of every row is gathered in one sweep and the rows
        // then reported one by one. The order of a minimum does not matter.
        std::vector<double> rowMinimum(gridColumn(0), gridColumn(0) + m_height);
        for (int x = 1; x < m_width; ++x) {
            const double* column = gridColumn(x);
            for (int y = 0; y < m_height; ++y)
                rowMinimum[y] = std::min(rowMinimum[y], column[y]);
        }
        m_lowest = m_grid[0];
        for (int j = 0; j < m_height; ++j) {
            if (rowMinimum[j] < m_lowest)
                m_lowest = rowMinimum[j];
            m_job.progress(j);
            if (!unitDone(j))
                return false;
        }
        return true;
    }

    bool border()
    {
        m_job.setStatus(QStringLiteral("Glätte Rand1..."));
        m_job.setMaximum(m_height);
        for (int j = 0; j < m_height; ++j) {
            gridColumn(0)[j] = m_lowest;
            gridColumn(m_width - 1)[j] = m_lowest;
            m_job.progress(j);
            if (!unitDone(j))
                return false;
        }
        m_job.setStatus(QStringLiteral("Glätte Rand1..."));
        m_job.setMaximum(m_width);
        for (int g = 0; g < m_width; ++g) {
            gridColumn(g)[0] = m_lowest;
            gridColumn(g)[m_height - 1] = m_lowest;
            m_job.progress(g);
            if (!unitDone(g))
                return false;
        }
        return true;
    }

    bool smoothTerrain() { return smoothPasses(m_grid, "Landschaft Glätten", TerrainKernel::smooth); }

    bool draw()
    {
        m_job.setStatus(QStringLiteral("Zeichnen..."));
        m_job.setMaximum(m_width);
        for (int x = 0; x <= m_width; ++x) {
            if (x < m_width) {
                const double* column = gridColumn(x);
                quint32* pixel = m_map.values.data() + x;
                for (int y = 0; y < m_height; ++y) {
                    const double height = std::clamp(column[y], -1000.0, 10000.0);
                    const double value = Terrain::Round((height + 100.0) * 100.0);
                    pixel[qsizetype(y) * m_width] = clampPixelValue(qint64(value));
                }
            }
            m_job.progress(x);
            if (!unitDone(x))
                return false;
        }
        return true;
    }

    RandomSource& m_random;
    const ParameterSource& m_source;
    HeightMap& m_map;
    JobContext& m_job;
    const int m_width;
    const int m_height;
    TerrainParameters m_parameters;
    std::vector<qint32> m_work;  // the work picture, column by column
    std::vector<double> m_grid;  // the height grid, column by column
    double m_lowest = 0;
};

TerrainGenerator::TerrainGenerator(RandomSource& random, ParameterSource parameters)
    : m_random(random), m_parameters(std::move(parameters))
{
}

TerrainGenerator::TerrainGenerator(RandomSource& random, const TerrainParameters& parameters)
    : m_random(random), m_parameters([parameters] { return parameters; })
{
}

TerrainGenerator::Outcome TerrainGenerator::run(HeightMap& map, JobContext& job)
{
    return Run(m_random, m_parameters, map, job).run();
}
