#include "landscape/BmpFile.h"
#include "landscape/TerrainGenerator.h"
#include "TerrainReference.h"

#include "LandscapeFixtures.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <new>

using fixtures::CountingRandom;
using fixtures::RecordingJob;
using fixtures::ScriptedRandom;

namespace {

HeightMap flatMap(int width, int height, quint32 value = HeightMap::kSeaLevel)
{
    return HeightMap(width, height, value);
}

HeightMap mapFromRows(const std::vector<std::vector<quint32>>& rows)
{
    HeightMap map(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x)
            map.set(x, y, rows[y][x]);
    }
    return map;
}

// Scripts one mountain: radius, centre, aspect (tenths) and height, for the given settings and map size.
void scriptMountain(ScriptedRandom& random, const TerrainParameters& p, int width, int height, int radius,
                    int x, int y, int aspect, int mountainHeight)
{
    random.then(radius, 1, p.mountainSize)
        .then(x, 0, width)
        .then(y, 0, height)
        .then(aspect, 0, 30)
        .then(mountainHeight, p.min, p.max);
}

// Stops the run at the first cancel check of the phase `phase`.
void cancelIn(RecordingJob& job, const QString& phase)
{
    job.onPhase = [phase](RecordingJob& j, const QString& text) {
        if (text == phase)
            j.requestCancel();
    };
}

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

}  // namespace

// The numbers of the worked examples: a mountain of height 5 is 10500; on a
// terrain of 12000 it merges to 12500.
TEST(TerrainGenerator, MountainOfHeightFiveOnHeightTwentyMergesToTwentyFive)
{
    TerrainParameters p;
    p.mountains = 1;
    p.smoothing = 0;
    ScriptedRandom random;
    scriptMountain(random, p, 3, 3, 1, 1, 1, 10, 5);
    HeightMap map = flatMap(3, 3, 12000);
    RecordingJob job;
    cancelIn(job, QStringLiteral("Erstelle Unebenheiten..."));
    EXPECT_TRUE(TerrainGenerator(random, p).run(map, job).cancelled);
    EXPECT_EQ(map.at(1, 1), 12500u);
}

// With min −1, max 10 and 10 % unevenness every cell rises by 0 or 1, and a
// bound of −0.1 rounds to 0.
TEST(TerrainGenerator, TenPercentUnevennessRaisesCellsByZeroOrOne)
{
    TerrainParameters p;
    p.mountains = 1;
    p.smoothing = 0;
    const int w = 8, h = 6;
    const std::vector<double> draws = {0.0, 0.49, 0.5, 0.99};
    for (std::size_t i = 0; i < draws.size(); ++i) {
        ScriptedRandom random;
        scriptMountain(random, p, w, h, 1, 0, 0, 0, 0);  // aspect 0: no mountain
        random.afterwards = draws[i];
        HeightMap map = flatMap(w, h, 15000);
        RecordingJob job;
        TerrainGenerator(random, p).run(map, job);
        // RandomInt(0, 1) is 0 below r = 0.5 and 1 from there on; the border lies at the lowest height.
        const quint32 expected = draws[i] < 0.5 ? 15000 : 15100;
        EXPECT_EQ(map.at(3, 3), expected) << draws[i];
        EXPECT_EQ(map.at(0, 0), expected) << draws[i];
    }
}

// One mountain, one smoothing pass on a 5 × 4 map, stopped right after the
// merge so the merged work picture shows. Worked out by hand: the circle of
// radius 1 at (2, 1) of height 5 (10500); the kernel column by column, in
// place, each value rounded:
//   (1,1) = (3·10500 + 2·(10000+10500+10000+10000) + (10000+10500+10000+10500)) / 15 = 153500/15 → 10233
//   (1,2) = (3·10000 + 2·(10000+10500+10233+10000) + (10000+10500+10000+10000)) / 15 = 151966/15 → 10131
//   (2,1) = (3·10500 + 2·(10233+10500+10500+10500) + (10000+10000+10131+10000)) / 15 = 155097/15 → 10340
//   (2,2) = (3·10500 + 2·(10131+10000+10340+10000) + (10233+10500+10000+10000)) / 15 = 153175/15 → 10212
//   (3,1) = (3·10500 + 2·(10340+10000+10000+10000) + (10500+10000+10212+10000)) / 15 = 152892/15 → 10193
//   (3,2) = (3·10000 + 2·(10212+10000+10193+10000) + (10340+10000+10000+10000)) / 15 = 151150/15 → 10077
// The merge covers columns 1 to 4 and rows 1 to 2: the mountain's top pixel
// (2, 0) in row 0 is left out.
TEST(TerrainGenerator, KernelInPlaceColumnByColumnAndMergeRangeByHand)
{
    TerrainParameters p;
    p.mountains = 1;
    p.smoothing = 1;
    ScriptedRandom random;
    scriptMountain(random, p, 5, 4, 1, 2, 1, 10, 5);
    HeightMap map = flatMap(5, 4);
    RecordingJob job;
    cancelIn(job, QStringLiteral("Erstelle Unebenheiten..."));
    TerrainGenerator(random, p).run(map, job);
    EXPECT_EQ(map, mapFromRows({{10000, 10000, 10000, 10000, 10000},
                                {10000, 10233, 10340, 10193, 10000},
                                {10000, 10131, 10212, 10077, 10000},
                                {10000, 10000, 10000, 10000, 10000}}));
}

// A mountain over the whole map (height 3, so +300) shows the merge range:
// column 0 and rows 0 and H − 1 stay, column W − 1 is included; sums beyond
// what a pixel holds are clamped.
TEST(TerrainGenerator, MergeLeavesColumnZeroAndTopAndBottomRowsAndClamps)
{
    TerrainParameters p;
    p.mountains = 1;
    p.smoothing = 0;
    p.max = 20;
    ScriptedRandom random;
    scriptMountain(random, p, 4, 4, 30, 2, 2, 10, 3);
    HeightMap map = mapFromRows(
        {{100, 100, 100, 100}, {100, 16777100, 100, 100}, {100, 100, 100, 16777000}, {100, 100, 100, 100}});
    RecordingJob job;
    cancelIn(job, QStringLiteral("Erstelle Unebenheiten..."));
    TerrainGenerator(random, p).run(map, job);
    EXPECT_EQ(map, mapFromRows({{100, 100, 100, 100},
                                {100, 16777215, 400, 400},
                                {100, 400, 400, 16777215},
                                {100, 100, 100, 100}}));

    // A deep mountain takes pixels below 0 to 0.
    p.min = -10;
    ScriptedRandom deep;
    scriptMountain(deep, p, 4, 4, 30, 2, 2, 10, -10);
    RecordingJob job2;
    cancelIn(job2, QStringLiteral("Erstelle Unebenheiten..."));
    TerrainGenerator(deep, p).run(map, job2);
    EXPECT_EQ(map.at(2, 1), 0u);
    EXPECT_EQ(map.at(1, 1), 16777215u - 1000u);
}

// Heights (v / 100 − 100) on a 4 × 4 map without unevenness; the lowest is 0,
// so the border becomes 0, then one pass in double precision, in place,
// column by column:
//   (1,1) = 3·30 / 15 = 6
//   (1,2) = 2·6 / 15 = 0.8                       (above already smoothed)
//   (2,1) = (2·6 + 0.8) / 15 = 0.85333…          (left column already smoothed)
//   (2,2) = (2·(0.8 + 0.85333…) + 6) / 15 = 0.62044…
// and drawn as Round((G + 100) · 100).
TEST(TerrainGenerator, BorderAtLowestHeightAndTerrainSmoothingByHand)
{
    TerrainParameters p;
    p.mountains = 1;
    p.smoothing = 1;
    p.unevenness = 0;
    ScriptedRandom random;
    scriptMountain(random, p, 4, 4, 1, 0, 0, 10, 0);  // height 0 changes nothing
    HeightMap map = mapFromRows({{10500, 10500, 10500, 10500},
                                 {10500, 13000, 10000, 10500},
                                 {10500, 10000, 10000, 10500},
                                 {10500, 10500, 10500, 10500}});
    RecordingJob job;
    EXPECT_TRUE(TerrainGenerator(random, p).run(map, job).finished());
    EXPECT_EQ(map, mapFromRows({{10000, 10000, 10000, 10000},
                                {10000, 10600, 10085, 10000},
                                {10000, 10080, 10062, 10000},
                                {10000, 10000, 10000, 10000}}));
}

TEST(TerrainGenerator, TinyMapsBecomeTheirLowestHeightAndDrawOneNumberPerGridCell)
{
    TerrainParameters p;
    p.mountains = 1;
    p.unevenness = 0;
    p.smoothing = 3;
    struct Case {
        HeightMap map;
        quint32 lowest;
    };
    const Case cases[] = {
        {mapFromRows({{12345}}), 12345},
        {mapFromRows({{12345, 10000}, {15000, 9999}}), 9999},
        {mapFromRows({{0, 16777215}}), 0},
    };
    for (const Case& c : cases) {
        SeededRandom seeded(3);
        CountingRandom random(seeded);
        HeightMap map = c.map;
        RecordingJob job;
        EXPECT_TRUE(TerrainGenerator(random, p).run(map, job).finished());
        EXPECT_EQ(map, flatMap(c.map.width, c.map.height, c.lowest));
        // 5 for the mountain, one per cell of the grid with its extra row and column, even though low = high
        // = 0.
        EXPECT_EQ(random.draws, 5 + (c.map.width + 1) * (c.map.height + 1));
    }
}

TEST(TerrainGenerator, PhasesInOrderAndNoneForSmoothingWithZeroPasses)
{
    const QStringList common = {"Erstelle Berge...", "Zusammenfügen...", "Erstelle Unebenheiten...",
                                "Suche Min-Wert...", "Glätte Rand1...",  "Glätte Rand1..."};
    TerrainParameters p;
    p.smoothing = 0;
    SeededRandom random(1);
    HeightMap map = fixtures::terrainMap(12, 9);
    RecordingJob none;
    TerrainGenerator(random, p).run(map, none);
    EXPECT_EQ(none.phases, common + QStringList({"Zeichnen...", "Fertig"}));

    p.smoothing = 2;
    RecordingJob two;
    TerrainGenerator(random, p).run(map, two);
    EXPECT_EQ(two.phases, QStringList({"Erstelle Berge...", "Berge Glätten1...", "Berge Glätten2...",
                                       "Zusammenfügen...", "Erstelle Unebenheiten...", "Suche Min-Wert...",
                                       "Glätte Rand1...", "Glätte Rand1...", "Landschaft Glätten1...",
                                       "Landschaft Glätten2...", "Zeichnen...", "Fertig"}));
}

TEST(TerrainGenerator, YieldsEveryTenUnitsWithProgressOfThePhase)
{
    TerrainParameters p;
    p.mountains = 25;
    SeededRandom random(5);
    HeightMap map = fixtures::terrainMap(23, 12);
    RecordingJob job;
    TerrainGenerator(random, p).run(map, job);
    const auto yieldsIn = [&](const QString& phase) {
        QList<qint64> counts;
        for (const auto& [status, count] : job.yields) {
            if (status == phase)
                counts.append(count);
        }
        return counts;
    };
    EXPECT_EQ(yieldsIn("Erstelle Berge..."), QList<qint64>({10, 20}));
    EXPECT_EQ(yieldsIn("Berge Glätten1..."), QList<qint64>({10, 20}));        // columns 1 to 21
    EXPECT_EQ(yieldsIn("Zusammenfügen..."), QList<qint64>({10, 20}));         // columns 1 to 22
    EXPECT_EQ(yieldsIn("Erstelle Unebenheiten..."), QList<qint64>({0, 10}));  // rows 0 to 12
    EXPECT_EQ(yieldsIn("Zeichnen..."), QList<qint64>({0, 10, 20}));           // columns 0 to 23
    // The drawing ends at column W of W: 100 %.
    EXPECT_EQ(job.maximum(), 23);
    EXPECT_EQ(job.percent(), 100);
}

TEST(TerrainGenerator, CancelWhileRaisingMountainsLeavesTheMapUnchanged)
{
    TerrainParameters p;
    p.mountains = 30;
    SeededRandom random(9);
    const HeightMap original = fixtures::terrainMap(40, 30);
    HeightMap map = original;
    RecordingJob job;
    job.onYield = [](RecordingJob& j) { j.requestCancel(); };
    EXPECT_TRUE(TerrainGenerator(random, p).run(map, job).cancelled);
    EXPECT_EQ(map, original);
    EXPECT_EQ(job.status(), QStringLiteral("Erstelle Berge..."));
    EXPECT_EQ(job.count(), 10);  // seen at the first yield, after mountain 10
}

// Memory running out during a run ends the run, not the program: the
// generator reports it as a failure of its own.
TEST(TerrainGenerator, RunningOutOfMemoryEndsTheRunWithAFailure)
{
    TerrainParameters p;
    SeededRandom random(9);
    const HeightMap original = fixtures::terrainMap(40, 30);
    HeightMap map = original;
    RecordingJob job;
    job.onYield = [](RecordingJob&) { throw std::bad_alloc(); };
    const TerrainGenerator::Result result = TerrainGenerator(random, p).run(map, job);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.finished());
    EXPECT_EQ(map, original);  // it ran out while raising the mountains
    const Failure& failure = result.failure;
    EXPECT_TRUE(failure.german().contains(QStringLiteral("40 x 30 Punkten reicht der Arbeitsspeicher nicht aus")));
    EXPECT_TRUE(failure.english().startsWith(QStringLiteral("not enough memory")));
}

TEST(TerrainGenerator, CancelWhileDrawingKeepsTheColumnsDrawnSoFar)
{
    TerrainParameters p;
    SeededRandom first(11);
    HeightMap finished = fixtures::terrainMap(30, 8);
    RecordingJob whole;
    TerrainGenerator(first, p).run(finished, whole);

    // Up to the drawing the map holds the merge.
    SeededRandom merging(11);
    HeightMap merged = fixtures::terrainMap(30, 8);
    RecordingJob toMerge;
    cancelIn(toMerge, QStringLiteral("Erstelle Unebenheiten..."));
    TerrainGenerator(merging, p).run(merged, toMerge);

    // A stop seen at a yield (after column 10), and one between yields (after column 13).
    for (const int stopAfter : {10, 13}) {
        SeededRandom again(11);
        HeightMap map = fixtures::terrainMap(30, 8);
        RecordingJob job;
        job.onProgress = [stopAfter](RecordingJob& j) {
            if (j.status() == QStringLiteral("Zeichnen...") && j.count() == stopAfter)
                j.requestCancel();
        };
        EXPECT_TRUE(TerrainGenerator(again, p).run(map, job).cancelled);
        ASSERT_NE(merged, finished);
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                ASSERT_EQ(map.at(x, y), x <= stopAfter ? finished.at(x, y) : merged.at(x, y))
                    << stopAfter << ": " << x << "," << y;
            }
        }
    }
}

TEST(TerrainGenerator, MovedSlidersCountFromTheNextMountain)
{
    // All mountains are circles at the corner (W, H) just outside the map,
    // with the largest radius and height of the moment. After the first
    // yield the sliders stand lower.
    TerrainParameters p;
    p.mountains = 20;
    p.mountainSize = 7;
    p.smoothing = 0;
    TerrainParameters moved = p;
    moved.mountains = 10;
    moved.mountainSize = 3;
    moved.max = 5;
    ScriptedRandom random;
    for (int e = 0; e < 20; ++e)
        random.thenRaw(0.9999).thenRaw(0.9999).thenRaw(0.9999).then(10, 0, 30).thenRaw(0.9999);
    bool afterYield = false;
    TerrainGenerator generator(random, [&] { return afterYield ? moved : p; });
    HeightMap map = flatMap(200, 20);
    RecordingJob job;
    job.onYield = [&](RecordingJob& j) {
        afterYield = true;
        if (j.status() == QStringLiteral("Erstelle Unebenheiten..."))
            j.requestCancel();
    };
    generator.run(map, job);
    // The number of mountains was read once: 20 were raised.
    const QPair<QString, qint64> tenth{QStringLiteral("Erstelle Berge..."), 10};
    const QPair<QString, qint64> twentieth{QStringLiteral("Erstelle Berge..."), 20};
    ASSERT_GE(job.yields.size(), 2);
    EXPECT_EQ(job.yields[0], tenth);
    EXPECT_EQ(job.yields[1], twentieth);
    // The first ten mountains: radius 7, height 10; the later ones radius 3, height 5, on top.
    EXPECT_EQ(map.at(199, 18), 10500u);
    EXPECT_EQ(map.at(195, 18), 11000u);
    EXPECT_EQ(map.at(190, 18), 10000u);
}

// The fast generator against its plain reference form: every size that
// touches an edge case of the bands and borders, settings from one end of
// their ranges to the other, maps across the whole 24-bit range.
TEST(TerrainGenerator, GivesTheSameBytesAsThePlainReference)
{
    const QList<QPair<int, int>> sizes = {{1, 1}, {2, 2},   {3, 3},   {1, 9},   {9, 1},   {3, 17}, {17, 3},
                                          {5, 4}, {10, 11}, {12, 40}, {40, 33}, {64, 64}, {97, 13}};
    const TerrainParameters settings[] = {
        {},
        {-10, 0, 50, 200, 0, 0},
        {9, 100, 50, 1, 10, 100},
        {-3, 40, 7, 25, 3, 65},
    };
    int run = 0;
    for (const auto& [w, h] : sizes) {
        for (const TerrainParameters& p : settings) {
            for (const bool terrain : {true, false}) {
                const HeightMap start = terrain ? fixtures::terrainMap(w, h) : fixtures::patternMap(w, h);
                const quint32 seed = quint32(1000 + run++);
                HeightMap fast = start;
                HeightMap reference = start;
                SeededRandom fastRandom(seed);
                SeededRandom referenceRandom(seed);
                RecordingJob job;
                TerrainGenerator(fastRandom, p).run(fast, job);
                TerrainReference::run(reference, referenceRandom, p);
                ASSERT_EQ(fast, reference) << w << "x" << h << " seed " << seed;
                EXPECT_EQ(fastRandom.next(), referenceRandom.next()) << "both drew as many numbers";
            }
        }
    }
}

// A seed's map is the contract: this digest must never change.
TEST(TerrainGenerator, SeededRunMatchesItsGoldenDigest)
{
    TerrainParameters p{-4, 30, 25, 20, 3, 50};
    SeededRandom random(20240601);
    HeightMap map = fixtures::terrainMap(70, 45);
    RecordingJob job;
    TerrainGenerator(random, p).run(map, job);
    HeightMap reference = fixtures::terrainMap(70, 45);
    SeededRandom referenceRandom(20240601);
    TerrainReference::run(reference, referenceRandom, p);
    EXPECT_EQ(map, reference);
    EXPECT_EQ(md5(BmpFile::encodeBmp(map)), QByteArray("48bf41076277022068925e7b0307b0d5"));
}
