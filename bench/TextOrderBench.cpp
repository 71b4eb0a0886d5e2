// German order, the cost of the catalogue's and the queries' sorting: 20 000
// model paths (folders with umlauts, "ß" and blanks, names in mixed case).
//
//   TextOrderBench [--benchmark_repetitions=3]
//
// BM_SortPaths/0 sorts them with Qt's comparison without case (the baseline),
// /1 with TextCompare::compareGerman. BM_OrderBy/0 runs the folder
// catalogue's "SELECT * FROM gsbfiles ... ORDER BY gsbfile" over a table of
// them with SQLite's NOCASE, /1 with the connection's collation GERMAN, as
// the catalogue does. BM_CaseKey is the key the build computes per path.

#include "modeldb/clsADO.h"
#include "support/TextCompare.h"

#include <benchmark/benchmark.h>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>

namespace {

constexpr int kPaths = 20000;
const QString kPassword = QStringLiteral("bench");

// The same paths on every run.
QStringList paths()
{
    static const QStringList made = [] {
        const QStringList folders = {"Immobilien\\Häuser",       "Immobilien\\Hz",        "Immobilien\\Öl",
                                     "Immobilien\\Straße",       "Immobilien\\Haus_2",    "Rollmaterial\\Loks",
                                     "Rollmaterial\\Güterwagen", "Gleisobjekte\\Brücken", "LSElemente\\Bäume"};
        const QStringList names = {"Haus", "Überführung", "Wärterhäuschen", "Zaun", "Ölfass", "Brücke", "Mast"};
        QStringList result;
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (int i = 0; i < kPaths; ++i) {
            QString name = names[int(next() % names.size())] + QString::number(next() % 1000);
            if (next() % 3 == 0)
                name = name.toUpper();
            result.append(folders[int(next() % folders.size())] + QLatin1Char('\\') + name +
                          QStringLiteral(" %1.gsb").arg(i));
        }
        return result;
    }();
    return made;
}

void BM_SortPaths(benchmark::State& state)
{
    const bool german = state.range(0) == 1;
    for (auto _ : state) {
        QStringList sorted = paths();
        if (german)
            std::sort(sorted.begin(), sorted.end(),
                      [](const QString& a, const QString& b) { return TextCompare::compareGerman(a, b) < 0; });
        else
            std::sort(sorted.begin(), sorted.end(),
                      [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_SortPaths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OrderBy(benchmark::State& state)
{
    QTemporaryDir dir;
    clsADO db;
    db.file = dir.filePath(QStringLiteral("Trassomat.mdb"));
    if (!db.openDB(kPassword) || !db.execute(QStringLiteral("CREATE TABLE gsbfiles (gsbfile TEXT COLLATE NOCASE)"))) {
        state.SkipWithError("cannot make the table");
        return;
    }
    db.BeginTrans();
    for (const QString& path : paths())
        db.execute(QStringLiteral("INSERT INTO gsbfiles VALUES (?)"), {path});
    db.CommitTrans();
    const QString query = state.range(0) == 1
                              ? QStringLiteral("SELECT * FROM gsbfiles ORDER BY gsbfile COLLATE GERMAN ASC")
                              : QStringLiteral("SELECT * FROM gsbfiles ORDER BY gsbfile ASC");
    for (auto _ : state) {
        if (!db.execute(query) || db.RowsCount() != kPaths) {
            state.SkipWithError("the query failed");
            break;
        }
    }
    db.closeDB();
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_OrderBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CaseKey(benchmark::State& state)
{
    const QStringList all = paths();
    for (auto _ : state) {
        for (const QString& path : all)
            benchmark::DoNotOptimize(TextCompare::caseKey(path));
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_CaseKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
