// The model preview on a synthetic EEP folder of 500 models, as the catalogue
// uses it: two pictures of 225 x 361 per model (rotation 2.6 and 5, tilt 1.2,
// zoom 2), meshes taken from the cache. Beside it, in the same run, the JPEG
// encoding of the same pictures alone, which the catalogue does for each of
// them; rendering should not be what bounds a catalogue run.
//
//   PreviewBench
//
// BM_Render draws the pictures of models already loaded; BM_LoadAndRender
// sets each model first (reading the model file, finding its meshes in the
// cache), as the catalogue does. The counter rss_growth_kb is how much the
// resident memory grew from the first to the last round of a run: it must stay
// near 0, whatever the number of rounds.

#include "EepTreeGenerator.h"
#include "preview/MeshCache.h"
#include "preview/ModelMeshCheck.h"
#include "preview/ModelPreview.h"
#include "preview/PictureFile.h"
#include "shell/ResourceScan.h"
#include "support/JobContext.h"

#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <fstream>
#include <vector>

namespace {

constexpr int kWidth = 225;
constexpr int kHeight = 361;
const double kRotations[2] = {2.6, 5.0};

struct Tree {
    QTemporaryDir dir;
    QStringList models;  // those the catalogue would draw: every mesh present
    qint64 triangles = 0;

    Tree()
    {
        EepTreeGenerator::Options options;
        options.models = 500;
        EepTreeGenerator::Summary summary;
        EepTreeGenerator::generate(dir.path(), options, summary);
        JobContext job;
        FileCollection list;
        CollectFiles(dir.path(), list, QStringLiteral(".gsb"), 0, job);
        for (qint32 i = 0; i < list.fileCounter; ++i) {
            const QString path = list.entries[i].fullPath();
            if (ModelMeshCheck::check(path, dir.path()).usable())
                models.append(path);
        }
    }
};

Tree& tree()
{
    static Tree instance;
    return instance;
}

qint64 residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

void BM_Render(benchmark::State& state)
{
    MeshCache cache;
    ModelPreview loader(&cache);
    loader.setResourceFolder(tree().dir.path());
    std::vector<PreviewScene> scenes;
    qint64 triangles = 0;
    for (const QString& model : tree().models) {
        loader.setPreviewFile(model);
        scenes.push_back(loader.scene());
        triangles += scenes.back().triangleCount();
    }
    PreviewRenderer renderer;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        for (const PreviewScene& scene : scenes) {
            for (const double rotation : kRotations) {
                renderer.render(scene, PreviewView{rotation, 1.2, 2.0}, picture);
                benchmark::DoNotOptimize(picture.constBits());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(scenes.size()) * 2);
    state.counters["models"] = double(scenes.size());
    state.counters["triangles_per_model"] = double(triangles) / double(scenes.size());
}

void BM_LoadAndRender(benchmark::State& state)
{
    MeshCache cache;
    ModelPreview preview(&cache);
    preview.setResourceFolder(tree().dir.path());
    preview.setPreviewTilt(1.2);
    preview.setPreviewZoom(2);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // One round to fill the cache, as the first models of a catalogue run do.
    for (const QString& model : tree().models)
        preview.setPreviewFile(model);
    const qint64 startReads = cache.reads();
    qint64 firstRound = 0;
    for (auto _ : state) {
        for (const QString& model : tree().models) {
            preview.setPreviewFile(model);
            for (const double rotation : kRotations) {
                preview.setPreviewRotation(rotation);
                preview.render(picture);
                benchmark::DoNotOptimize(picture.constBits());
            }
        }
        if (firstRound == 0)
            firstRound = residentKilobytes();
    }
    state.SetItemsProcessed(state.iterations() * tree().models.size() * 2);
    state.counters["rss_growth_kb"] = double(residentKilobytes() - firstRound);
    state.counters["mesh_reads"] = double(cache.reads() - startReads);
    state.counters["cache_kb"] = double(cache.bytes()) / 1024.0;
}

void BM_EncodeJpeg(benchmark::State& state)
{
    // The pictures the catalogue would write, drawn once.
    std::vector<QImage> pictures;
    ModelPreview preview;
    preview.setResourceFolder(tree().dir.path());
    preview.setPreviewTilt(1.2);
    preview.setPreviewZoom(2);
    for (const QString& model : tree().models) {
        preview.setPreviewFile(model);
        for (const double rotation : kRotations) {
            preview.setPreviewRotation(rotation);
            QImage picture(kWidth, kHeight, QImage::Format_RGB32);
            preview.render(picture);
            pictures.push_back(picture);
        }
    }
    QByteArray bytes;
    qint64 total = 0;
    for (auto _ : state) {
        for (const QImage& picture : pictures) {
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(PictureFile::jpegQuality(int(state.range(0))));
            writer.write(picture);
            total += bytes.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(pictures.size()));
    state.counters["bytes_per_picture"] = double(total) / double(state.iterations() * qint64(pictures.size()));
}

}  // namespace

BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpeg)->Arg(100)->Arg(75)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
