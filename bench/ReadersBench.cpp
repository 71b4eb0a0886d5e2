// The readers of the database build on a synthetic EEP folder of 2000 models:
// the model pass (scan, digest, ReadGSB, GetMod2Names) and the mesh pass
// (digest and ReadMOD2), each beside its baseline in the same run: the MD5
// digest of the same files alone. Compare the items_per_second of each pair;
// the files are read from the page cache after the first round.
//
//   ReadersBench

#include "formats/ModelAxes.h"
#include "modeldb/clsHash.h"
#include "formats/m_GSB.h"
#include "formats/m_MOD2.h"
#include "EepTreeGenerator.h"
#include "shell/ResourceScan.h"
#include "support/EepPath.h"
#include "support/JobContext.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

struct Tree {
    QTemporaryDir dir;
    QList<FileEntry> models;
    QList<FileEntry> meshes;

    Tree()
    {
        EepTreeGenerator::Options options;
        options.models = 2000;
        options.brokenRate = 0.05;
        EepTreeGenerator::Summary summary;
        EepTreeGenerator::generate(dir.path(), options, summary);
        models = collect(dir.path(), ".gsb", 0);
        meshes = collect(EepPath::toNative(dir.path(), "\\Modelle"), ".mod2", -1);
    }

    static QList<FileEntry> collect(const QString& root, const QString& extension, qint16 level)
    {
        JobContext job;
        FileCollection list;
        CollectFiles(root, list, extension, level, job);
        list.entries.resize(list.fileCounter);
        return list.entries;
    }
};

Tree& tree()
{
    static Tree instance;
    return instance;
}

void digestAll(benchmark::State& state, const QList<FileEntry>& files)
{
    clsHash hash;
    for (auto _ : state) {
        for (const FileEntry& entry : files)
            benchmark::DoNotOptimize(hash.DigestFileToHexStr(entry.fullPath(), 3, QString()));
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}

void BM_Md5Models(benchmark::State& state)
{
    digestAll(state, tree().models);
}

void BM_Md5Meshes(benchmark::State& state)
{
    digestAll(state, tree().meshes);
}

void BM_ReadModels(benchmark::State& state)
{
    clsHash hash;
    qint64 axes = 0;
    for (auto _ : state) {
        for (const FileEntry& entry : tree().models) {
            benchmark::DoNotOptimize(hash.DigestFileToHexStr(entry.fullPath(), 3, QString()));
            GsbFile file;
            InitGsbFile(file);
            GsbElementList elements;
            if (ReadGSB(entry.fullPath(), file, elements)) {
                benchmark::DoNotOptimize(GetMod2Names(file, elements));
                axes += ModelAxes::storedAxes(elements).size();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * tree().models.size());
    state.counters["axes"] = double(axes) / double(state.iterations());
}

void BM_ReadMeshes(benchmark::State& state)
{
    clsHash hash;
    for (auto _ : state) {
        for (const FileEntry& entry : tree().meshes) {
            benchmark::DoNotOptimize(hash.DigestFileToHexStr(entry.fullPath(), 3, QString()));
            Mod2File file;
            benchmark::DoNotOptimize(ReadMOD2(entry.fullPath(), file));
        }
    }
    state.SetItemsProcessed(state.iterations() * tree().meshes.size());
}

}  // namespace

BENCHMARK(BM_Md5Models)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5Meshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
