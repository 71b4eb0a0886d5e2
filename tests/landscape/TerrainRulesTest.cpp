/*
 * Pins down the small rules of the terrain arithmetic: turning a draw into an integer, rounding,
 * the two 3-2-1 smoothing kernels, the rasterising of ellipses and the seeded sequence. Most tests
 * hold literal inputs against results worked out by hand. The pixel kernel and the ellipse rows
 * are also swept over ranges and compared with a second way to reach the same answer. The tests
 * share no state, since each builds its own random source.
 */
#include "landscape/TerrainKernel.h"
#include "landscape/TerrainRandom.h"

#include "LandscapeFixtures.h"

#include <gtest/gtest.h>
#include <QSet>

using fixtures::ScriptedRandom;
using Terrain::RandomInt;
using Terrain::Round;

// The product is cut to an integer before low is added, which matters when low is negative: for
// -10..9 and r = 0.04, 20 · 0.04 = 0.8 becomes 0 and gives -10, while cutting -9.2 would give -9.
TEST(TerrainRules, RandomIntIsTheIntegerPartOfSpanTimesRPlusLow)
{
    struct Case {
        double r;
        int low;
        int high;
        int expected;
    };
    const Case cases[] = {
        {0.0, 1, 30, 1},    {0.999999, 1, 30, 30}, {0.5, 0, 30, 15},   {0.49, -1, 10, 4},
        {0.0, -10, 9, -10}, {0.04, -10, 9, -10},   {0.05, -10, 9, -9}, {0.999999999, -10, 9, 9},
        {0.1, -1, 0, -1},   {0.5, -1, 0, 0},       {0.3, 5, 5, 5},     {1.0 - 0x1.0p-53, 0, 4095, 4095},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.thenRaw(c.r);
        EXPECT_EQ(RandomInt(random, c.low, c.high), c.expected) << c.r << " " << c.low << ".." << c.high;
        // One draw is used up even when low equals high, as in the case 5..5, so the numbers that
        // follow do not shift with the bounds.
        EXPECT_EQ(random.draws, 1);
    }
}

TEST(TerrainRules, RoundTakesHalvesToTheEvenNeighbour)
{
    const std::pair<double, double> cases[] = {
        {2.5, 2}, {3.5, 4},   {-0.5, 0},          {-1.5, -2},         {-2.5, -2},
        {0.5, 0}, {1.5, 2},   {2.4999, 2},        {2.5001, 3},        {-0.1, 0},
        {1.0, 1}, {-3.0, -3}, {10233.333, 10233}, {-90000.5, -90000}, {1e15 + 0.5, 1e15},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(Round(x), expected) << x;
        // -0.0 == 0.0 holds, so the comparison above would let a negative zero through; -0.5 and
        // -0.1 must give a plain 0.
        EXPECT_FALSE(std::signbit(Round(x)) && expected == 0.0) << x;
    }
}

TEST(TerrainRules, PixelKernelRoundsLikeRoundOfTheExactQuotient)
{
    // 153500 / 15 = 10233.33; sums with every remainder around a value.
    EXPECT_EQ(TerrainKernel::smoothPixel(10500, 10000, 10500, 10000, 10000, 10000, 10500, 10000, 10500),
              10233u);
    for (quint32 centre = 9000; centre < 9020; ++centre) {
        // The sum is a whole number and 15 is odd, so the quotient never lies exactly on a half
        // and the even-neighbour rule plays no part here.
        for (quint32 other = 9990; other < 10020; other += 3) {
            const double sum = 3.0 * centre + 2.0 * (4.0 * other) + 4.0 * (other + 1);
            EXPECT_EQ(TerrainKernel::smoothPixel(centre, other, other, other, other, other + 1, other + 1,
                                                 other + 1, other + 1),
                      Round(sum / 15.0));
        }
    }
}

// The weights add up to 3 + 4 · 2 + 4 · 1 = 15, so a level area keeps its height. Results are
// compared exactly, without a tolerance: 2 · 1.5 / 15 must be the very double 0.2.
TEST(TerrainRules, GridKernelWeighsCentreThreeCrossTwoDiagonalsOne)
{
    EXPECT_EQ(TerrainKernel::smooth(15, 0, 0, 0, 0, 0, 0, 0, 0), 3.0);
    EXPECT_EQ(TerrainKernel::smooth(0, 1.5, 0, 0, 0, 0, 0, 0, 0), 0.2);
    EXPECT_EQ(TerrainKernel::smooth(0, 0, 0, 0, 0, 0, 0, 0, 7.5), 0.5);
    EXPECT_EQ(TerrainKernel::smooth(4, 4, 4, 4, 4, 4, 4, 4, 4), 4.0);
}

namespace {

// Spreads each reported row dy into the pixels -halfWidth to halfWidth around the centre (0, 0). A
// row reported twice leaves no trace in the set.
QSet<QPair<int, int>> ellipse(int radius, int aspect)
{
    QSet<QPair<int, int>> pixels;
    TerrainKernel::forEachEllipseRow(radius, aspect, [&](int dy, int halfWidth) {
        for (int dx = -halfWidth; dx <= halfWidth; ++dx)
            pixels.insert({dx, dy});
    });
    return pixels;
}

}  // namespace

// The aspect is given in tenths, so 10 is a circle. The longer semi-axis is the radius in both
// directions of stretch: below 10 the height shrinks, above 10 the width does.
TEST(TerrainRules, EllipsesIncludeTheirOutlineAndFollowTheAspect)
{
    // A circle of radius 1: the centre and its four neighbours.
    EXPECT_EQ(ellipse(1, 10), (QSet<QPair<int, int>>{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}));
    // Radius 2: 13 pixels (the outline points (±2, 0) and (0, ±2) included, (±2, ±1) outside).
    EXPECT_EQ(ellipse(2, 10).size(), 13);
    EXPECT_TRUE(ellipse(2, 10).contains({2, 0}));
    EXPECT_FALSE(ellipse(2, 10).contains({2, 1}));
    // Aspect 0.5: 4 wide on each side, 2 high.
    const auto flat = ellipse(4, 5);
    EXPECT_TRUE(flat.contains({4, 0}));
    EXPECT_TRUE(flat.contains({0, 2}));
    EXPECT_FALSE(flat.contains({0, 3}));
    EXPECT_FALSE(flat.contains({5, 0}));
    // Aspect 2: the radius is vertical, the horizontal semi-axis radius / 2.
    const auto tall = ellipse(4, 20);
    EXPECT_TRUE(tall.contains({0, 4}));
    EXPECT_TRUE(tall.contains({2, 0}));
    EXPECT_FALSE(tall.contains({3, 0}));
    // Aspect 0 has no height and draws nothing.
    EXPECT_TRUE(ellipse(30, 0).isEmpty());
    // A very flat ellipse still draws its middle row.
    EXPECT_EQ(ellipse(3, 1),
              (QSet<QPair<int, int>>{{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST(TerrainRules, RowRasterMatchesThePixelTest)
{
    for (int radius = 1; radius <= 40; radius += 3) {
        for (int aspect = 0; aspect <= 30; ++aspect) {
            const auto rows = ellipse(radius, aspect);
            // The window reaches one pixel past the radius on each side, so a row or column drawn
            // just too far shows up as well.
            for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    ASSERT_EQ(rows.contains({dx, dy}), TerrainKernel::insideEllipse(radius, aspect, dx, dy))
                        << radius << " " << aspect << " (" << dx << ", " << dy << ")";
                }
            }
        }
    }
}

TEST(TerrainRules, SeededRandomRepeatsItsSequenceWithinZeroToOne)
{
    SeededRandom a(12345);
    SeededRandom b(12345);
    SeededRandom other(12346);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const double r = a.next();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
        EXPECT_EQ(r, b.next());
        // Once a difference is found, the short circuit stops drawing from other; until then both
        // have drawn equally often.
        differs = differs || r != other.next();
    }
    EXPECT_TRUE(differs);
    // The sequence is part of what a seed means; it must never change.
    SeededRandom fixed(1);
    // The shift keeps the upper 53 bits, which a double holds exactly, so the largest result is 1
    // - 2^-53. Converting all 64 bits could round up to 1.0 and break the upper bound.
    EXPECT_EQ(fixed.next(), double(std::mt19937_64(1)() >> 11) * 0x1.0p-53);
}
