// The model catalogue of a synthetic EEP folder of 2000 models with their
// pictures, as the Modellkatalog tab writes it (models per second), and how
// its time divides: drawing the pictures, encoding them as JPEG (both summed
// over the two threads that do it) and writing the pages (the run's thread).
//
//   CatalogueBench [--benchmark_repetitions=3]
//
// BM_Catalogue/1 draws and encodes the pictures on a second thread while the
// run writes the pages in order (as the program does); BM_Catalogue/0 does all
// of it on one thread. BM_CatalogueBoth writes both catalogues, the second
// taking the first one's pictures. Every round starts without cached
// descriptions and into an empty folder. peak_rss_mb is the process's peak
// resident memory.

#include "EepTreeGenerator.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/clsADO.h"
#include "support/JobContext.h"
#include "support/UserDialogs.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int kModels = 2000;
const QString kPassword = QStringLiteral("Rb/9*dL&4?xz0q");

class Silent : public UserDialogs {
public:
    Answer message(const QString&, Icon, Buttons) override { return Answer::Ok; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString browseForFolder(const QString&) override { return QString(); }
    bool openDocument(const QString&) override { return true; }
};

struct Installation {
    QTemporaryDir dir;
    QString resources = dir.filePath(QStringLiteral("Resourcen"));
    QString database = dir.filePath(QStringLiteral("db"));

    Installation()
    {
        EepTreeGenerator::Options options;
        options.models = kModels;
        EepTreeGenerator::Summary summary;
        EepTreeGenerator::generate(resources, options, summary);
        DatabaseBuildSettings settings;
        settings.resourceFolder = resources;
        settings.databaseFolder = database;
        settings.password = kPassword;
        JobContext job;
        DatabaseBuild(settings, job).run();
    }
};

Installation& installation()
{
    static Installation instance;
    return instance;
}

void forgetDescriptions()
{
    clsADO db;
    db.file = DatabaseCheck::databaseFile(installation().database);
    if (db.openDB(kPassword))
        db.execute(QStringLiteral("DELETE FROM gsbinfo"));
    db.closeDB();
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void runCatalogue(benchmark::State& state, bool parallel, bool byCategory)
{
    qint64 models = 0, pictures = 0, wallNs = 0, renderNs = 0, encodeNs = 0, pageNs = 0, waitNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetDescriptions();
        QTemporaryDir target;
        state.ResumeTiming();

        Silent dialogs;
        JobContext job;
        Form_Vorschau form(dialogs, job);
        CatalogueSettings settings;
        settings.target = target.filePath(QStringLiteral("Katalog"));
        settings.databaseFolder = installation().database;
        settings.password = kPassword;
        settings.resourceFolder = [] { return installation().resources; };
        settings.parallelPictures = parallel;
        QElapsedTimer wall;
        wall.start();
        const CatalogueResult result =
            form.Speichern(settings, CatalogueOptions::fixed(false, true, false, true, byCategory));
        wallNs += wall.nsecsElapsed();
        if (result.end != CatalogueResult::End::Completed) {
            state.SkipWithError(qPrintable(result.failure));
            return;
        }
        models += kModels;
        pictures += result.pictures;
        renderNs += result.renderNanoseconds;
        encodeNs += result.encodeNanoseconds;
        pageNs += result.pageNanoseconds;
        waitNs += result.pictureWaitNanoseconds;
    }
    const double wall = double(std::max<qint64>(wallNs, 1));
    state.counters["models_per_second"] = double(models) / (wall / 1e9);
    state.counters["pictures_per_model"] = double(pictures) / double(std::max<qint64>(models, 1));
    state.counters["render_share"] = double(renderNs) / wall;
    state.counters["encode_share"] = double(encodeNs) / wall;
    state.counters["page_share"] = double(pageNs) / wall;
    state.counters["picture_wait_share"] = double(waitNs) / wall;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}

void BM_Catalogue(benchmark::State& state)
{
    runCatalogue(state, state.range(0) != 0, false);
}

void BM_CatalogueBoth(benchmark::State& state)
{
    runCatalogue(state, true, true);
}

}  // namespace

BENCHMARK(BM_Catalogue)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CatalogueBoth)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
