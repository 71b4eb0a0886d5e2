// The model catalogue by folder, with its pictures, of synthetic EEP folders
// of 2 000 and 20 000 models, beside the floor it is measured against: the
// rate at which the same cores encode the same pictures as JPEG alone
// (libjpeg-turbo through QImageWriter, from RGB888, the format it takes
// without converting). Run on the cores to compare:
//
//   taskset -c 0,1 CatalogueScaleBench
//
// BM_CatalogueScale/N reports models_per_second, jpeg_only_models_per_second
// (two pictures a model, encoded on as many threads as the catalogue draws
// with) and of_jpeg_only, their ratio; jpeg_only_bytes_per_picture beside
// catalogue_bytes_per_picture shows that the floor's pictures, decoded from
// the catalogue's files, are as hard to encode as the catalogue's own. At the end the program prints the rate
// at 20 000 models as a share of the rate at 2 000 (1 when the run grows
// linearly with the installation).

#include "EepTreeGenerator.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "preview/PictureFile.h"
#include "support/JobContext.h"
#include "support/UserDialogs.h"

#include <benchmark/benchmark.h>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("Rb/9*dL&4?xz0q");
// Pictures decoded for the floor: enough for a steady rate, few enough to hold.
constexpr int kSample = 400;
constexpr int kEncodes = 4000;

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

    explicit Installation(int models)
    {
        EepTreeGenerator::Options options;
        options.models = models;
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

Installation& installation(int models)
{
    static std::map<int, std::unique_ptr<Installation>> made;
    auto& instance = made[models];
    if (!instance)
        instance = std::make_unique<Installation>(models);
    return *instance;
}

std::map<int, double>& rates()
{
    static std::map<int, double> measured;
    return measured;
}

struct Floor {
    double modelsPerSecond = 0.0;
    double bytesPerPicture = 0.0;      // as the floor encodes them
    double fileBytesPerPicture = 0.0;  // as the catalogue wrote them
};

// Models a second that `threads` threads encode from the pictures in `target`.
Floor jpegOnlyModelsPerSecond(const QString& target, int threads)
{
    std::vector<QImage> images;
    QDirIterator it(target + QStringLiteral("/Bilder"), {QStringLiteral("*.jpg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    qint64 fileBytes = 0;
    while (it.hasNext() && int(images.size()) < kSample) {
        images.push_back(QImage(it.next()).convertToFormat(QImage::Format_RGB888));
        fileBytes += it.fileInfo().size();
    }
    if (images.empty())
        return {};
    std::atomic<qint64> encodedBytes{0};
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            QByteArray bytes;
            Failure::Reason why;
            for (int i = next++; i < kEncodes; i = next++) {
                if (!PictureFile::encode(images[size_t(i) % images.size()], true, 100, bytes, why))
                    failed = true;
                encodedBytes += bytes.size();
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (failed)
        return {};
    return {double(kEncodes) / 2.0 / seconds, double(encodedBytes) / kEncodes,
            double(fileBytes) / double(images.size())};
}

void BM_CatalogueScale(benchmark::State& state)
{
    const int models = int(state.range(0));
    Installation& eep = installation(models);
    double wallNs = 0;
    double floor = 0;
    double floorBytes = 0, fileBytes = 0;
    qint64 pictures = 0, renderNs = 0, encodeNs = 0, pageNs = 0, waitNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        Silent dialogs;
        JobContext job;
        Form_Vorschau form(dialogs, job);
        CatalogueSettings settings;
        settings.target = target.filePath(QStringLiteral("Katalog"));
        settings.databaseFolder = eep.database;
        settings.password = kPassword;
        settings.resourceFolder = [&eep] { return eep.resources; };
        QElapsedTimer wall;
        wall.start();
        const CatalogueResult result =
            form.Speichern(settings, CatalogueOptions::fixed(false, true, false, true, false));
        wallNs += double(wall.nsecsElapsed());
        if (result.end != CatalogueResult::End::Completed) {
            state.SkipWithError(qPrintable(result.failure.english()));
            return;
        }
        pictures += result.pictures;
        renderNs += result.renderNanoseconds;
        encodeNs += result.encodeNanoseconds;
        pageNs += result.pageNanoseconds;
        waitNs += result.pictureWaitNanoseconds;
        state.PauseTiming();
        const Floor measured = jpegOnlyModelsPerSecond(settings.target, std::max(2, QThread::idealThreadCount()));
        floor += measured.modelsPerSecond;
        floorBytes = measured.bytesPerPicture;
        fileBytes = measured.fileBytesPerPicture;
        state.ResumeTiming();
    }
    const double rate = double(models) * double(state.iterations()) / (wallNs / 1e9);
    floor /= double(state.iterations());
    rates()[models] = rate;
    state.counters["models_per_second"] = rate;
    state.counters["pictures_per_model"] = double(pictures) / double(models) / double(state.iterations());
    // Summed over the threads that draw and encode: above 1 where they overlap.
    state.counters["render_share"] = double(renderNs) / wallNs;
    state.counters["encode_share"] = double(encodeNs) / wallNs;
    state.counters["page_share"] = double(pageNs) / wallNs;
    state.counters["picture_wait_share"] = double(waitNs) / wallNs;
    state.counters["jpeg_only_models_per_second"] = floor;
    state.counters["jpeg_only_bytes_per_picture"] = floorBytes;
    state.counters["catalogue_bytes_per_picture"] = fileBytes;
    state.counters["of_jpeg_only"] = floor > 0 ? rate / floor : 0.0;
    std::printf("catalogue of %d models: %.0f models/s, JPEG alone %.0f models/s, ratio %.2f\n", models, rate, floor,
                floor > 0 ? rate / floor : 0.0);
}

}  // namespace

// The small one five times, so that a moment of load on a shared machine weighs less.
BENCHMARK(BM_CatalogueScale)->Arg(2000)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CatalogueScale)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& measured = rates();
    if (measured.count(2000) && measured.count(20000))
        std::printf("rate at 20000 models / rate at 2000: %.2f (linear: 1)\n", measured.at(20000) / measured.at(2000));
    return 0;
}
