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
//
// BM_CatalogueUpdate runs the update of a complete catalogue: every picture
// is kept, so the round is the check of the kept pictures and the pages.
// BM_PictureCheck/N is that check alone for each model's two pictures:
// /0 whether the second exists (what an update once asked), /1 whether the
// pictures are whole JPEG files (CataloguePictures::keeps, what it asks now),
// /2 whether both decode.

#include "EepTreeGenerator.h"
#include "catalogue/CataloguePictures.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/clsADO.h"
#include "support/JobContext.h"
#include "support/UserDialogs.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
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

CatalogueSettings settingsFor(const QString& target, bool parallel)
{
    CatalogueSettings settings;
    settings.target = target;
    settings.databaseFolder = installation().database;
    settings.password = kPassword;
    settings.resourceFolder = [] { return installation().resources; };
    settings.parallelPictures = parallel;
    return settings;
}

// A complete catalogue by folder, made once, for the updates to keep.
struct Complete {
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("Katalog"));
    bool made = false;
    QList<std::pair<QString, QString>> pictures;  // each model's first and second

    Complete()
    {
        forgetDescriptions();
        Silent dialogs;
        JobContext job;
        Form_Vorschau form(dialogs, job);
        made =
            form.Speichern(settingsFor(target, true), CatalogueOptions::fixed(false, true, false, true, false)).end ==
            CatalogueResult::End::Completed;
        QDirIterator it(target + QStringLiteral("/Bilder"), {QStringLiteral("*2.jpg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString second = it.next();
            pictures.append({second.chopped(5) + QStringLiteral("1.jpg"), second});
        }
    }
};

Complete& complete()
{
    static Complete instance;
    return instance;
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
        const CatalogueSettings settings = settingsFor(target.filePath(QStringLiteral("Katalog")), parallel);
        QElapsedTimer wall;
        wall.start();
        const CatalogueResult result =
            form.Speichern(settings, CatalogueOptions::fixed(false, true, false, true, byCategory));
        wallNs += wall.nsecsElapsed();
        if (result.end != CatalogueResult::End::Completed) {
            state.SkipWithError(qPrintable(result.failure.english()));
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

void BM_CatalogueUpdate(benchmark::State& state)
{
    if (!complete().made) {
        state.SkipWithError("the catalogue to update could not be made");
        return;
    }
    qint64 models = 0, pictures = 0, wallNs = 0;
    for (auto _ : state) {
        Silent dialogs;
        JobContext job;
        Form_Vorschau form(dialogs, job);
        QElapsedTimer wall;
        wall.start();
        const CatalogueResult result = form.Speichern(settingsFor(complete().target, true),
                                                      CatalogueOptions::fixed(true, true, false, true, false));
        wallNs += wall.nsecsElapsed();
        if (result.end != CatalogueResult::End::Completed) {
            state.SkipWithError(qPrintable(result.failure.english()));
            return;
        }
        models += kModels;
        pictures += result.pictures;
    }
    state.counters["models_per_second"] = double(models) / (double(std::max<qint64>(wallNs, 1)) / 1e9);
    state.counters["pictures_drawn"] = double(pictures);
}

void BM_PictureCheck(benchmark::State& state)
{
    const auto& pictures = complete().pictures;
    if (pictures.isEmpty()) {
        state.SkipWithError("no pictures to check");
        return;
    }
    const int way = int(state.range(0));
    qint64 kept = 0;
    for (auto _ : state) {
        for (const auto& [first, second] : pictures) {
            bool keep = false;
            if (way == 0)
                keep = QFileInfo::exists(second);
            else if (way == 1)
                keep = CataloguePictures::keeps(first, second);
            else
                keep = !QImageReader(first).read().isNull() && !QImageReader(second).read().isNull();
            kept += keep ? 1 : 0;
        }
    }
    const double checked = double(state.iterations()) * double(pictures.size());
    state.counters["models"] = double(pictures.size());
    state.counters["kept_share"] = double(kept) / checked;
    state.counters["models_per_second"] = benchmark::Counter(checked, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Catalogue)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CatalogueBoth)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CatalogueUpdate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
