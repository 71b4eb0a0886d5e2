// A layout's inventories on a generated layout of 200 MiB (or 50) with 4000
// signal tags: the signal inventory and the model references of the layout
// check, each against `cp` of the same file and the signal replacement of
// the same layout in the same run. Reports the times and the process's peak
// memory, which must not grow with the layout's size.
//
//   LayoutInventoryBench --benchmark_filter='/200/'
// bench/inventory-bench.sh runs each size in a process of its own and prints
// the ratios.

#include "LayoutGenerator.h"
#include "signals/LayoutModels.h"
#include "signals/SignalInventory.h"
#include "signals/SignalReplacement.h"
#include "support/EepPath.h"
#include "support/JobContext.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

extern char** environ;

namespace {

constexpr int kSignalTags = 4000;

double peakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& layoutOf(int megabytes)
{
    static std::map<int, QString> layouts;
    auto found = layouts.find(megabytes);
    if (found != layouts.end())
        return found->second;
    const QString path = folder().filePath(QStringLiteral("Anlage_%1.anl3").arg(megabytes));
    LayoutGenerator::Options options;
    options.bytes = qint64(megabytes) << 20;
    options.signalTags = kSignalTags;
    options.matchingKey = 7;
    QString error;
    if (!LayoutGenerator::write(path, options, &error))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(error));
    return layouts.emplace(megabytes, path).first->second;
}

bool runCp(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    char* arguments[] = {const_cast<char*>("cp"), const_cast<char*>(source.constData()),
                         const_cast<char*>(target.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void finish(benchmark::State& state, const QString& layout)
{
    state.SetBytesProcessed(state.iterations() * QFileInfo(layout).size());
    state.counters["layout_MB"] = double(QFileInfo(layout).size()) / (1 << 20);
    state.counters["peak_rss_MB"] = peakMegabytes(RUSAGE_SELF);
}

void BM_Cp(benchmark::State& state)
{
    const QString& layout = layoutOf(int(state.range(0)));
    const QString copy = layout + QStringLiteral(".copy");
    for (auto _ : state) {
        if (!runCp(layout, copy))
            state.SkipWithError("cp failed");
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
    finish(state, layout);
    state.counters["peak_rss_MB_cp"] = peakMegabytes(RUSAGE_CHILDREN);
}

void BM_Inventory(benchmark::State& state)
{
    const QString& layout = layoutOf(int(state.range(0)));
    JobContext job;
    qint64 signalCount = 0;
    qint64 switchCount = 0;
    for (auto _ : state) {
        signalCount = switchCount = 0;
        const Failure failure = SignalInventory::read(
            layout, [&](const SignalInventory::Entry& entry) { ++(entry.isSwitch ? switchCount : signalCount); }, job);
        if (failure.failed())
            state.SkipWithError(qPrintable(failure.english()));
    }
    finish(state, layout);
    state.counters["signals"] = double(signalCount);
    state.counters["switches"] = double(switchCount);
}

// The layout's references and the look-up of each below a resource folder.
void BM_LayoutCheck(benchmark::State& state)
{
    const QString& layout = layoutOf(int(state.range(0)));
    const QString respfad = folder().filePath(QStringLiteral("Resourcen"));
    QDir().mkpath(respfad + QStringLiteral("/Gleisstile/Gleise/3DVersion"));
    JobContext job;
    int present = 0;
    qint64 references = 0;
    for (auto _ : state) {
        QList<LayoutModels::Reference> models;
        const Failure failure = LayoutModels::read(layout, models, job);
        if (failure.failed())
            state.SkipWithError(qPrintable(failure.english()));
        EepPath::FolderCache folders;
        present = 0;
        references = 0;
        for (const LayoutModels::Reference& model : models) {
            present += QFileInfo(EepPath::toNative(respfad, model.path, &folders)).isFile() ? 1 : 0;
            references += model.count;
        }
        benchmark::DoNotOptimize(present);
    }
    finish(state, layout);
    state.counters["references"] = double(references);
}

void BM_Replace(benchmark::State& state)
{
    const QString& original = layoutOf(int(state.range(0)));
    const QString layout = original + QStringLiteral(".work.anl3");
    JobContext job;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(layout);
        QFile::remove(layout + QStringLiteral(".bak"));
        if (!QFile::copy(original, layout))
            state.SkipWithError("cannot copy the layout");
        state.ResumeTiming();
        const SignalReplacement::Outcome outcome =
            SignalReplacement::replace(layout, QStringLiteral("7"), QStringLiteral("Ausfahrsignal"), job);
        if (outcome.kind != SignalReplacement::Outcome::Kind::Replaced)
            state.SkipWithError(qPrintable(outcome.failure.english()));
    }
    finish(state, original);
}

}  // namespace

BENCHMARK(BM_Cp)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_Inventory)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_LayoutCheck)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_Replace)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

BENCHMARK_MAIN();
