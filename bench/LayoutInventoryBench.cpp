// A layout's inventories on a generated layout of 200 MiB (or 50) with 4000
// signal tags: the signal inventory and the model references of the layout
// check, against `cp` of the same file and the signal replacement of the
// same layout, the four in turns in every round so that they meet the same
// load of the machine. Reports the median of each and the process's peak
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
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each round: cp, the inventory, the layout check and the replacement (of a
// fresh copy, made and synced outside the timing), each round starting with
// the next of them. The benchmark's own time is the inventory's.
void BM_Inventories(benchmark::State& state)
{
    const QString& original = layoutOf(int(state.range(0)));
    const QString copy = original + QStringLiteral(".copy");
    const QString work = original + QStringLiteral(".work.anl3");
    const QString respfad = folder().filePath(QStringLiteral("Resourcen"));
    QDir().mkpath(respfad + QStringLiteral("/Gleisstile/Gleise/3DVersion"));
    JobContext job;
    qint64 signalCount = 0;
    qint64 switchCount = 0;
    qint64 references = 0;
    std::vector<double> times[4];
    const std::function<void()> steps[4] = {
        [&] {
            if (!runCp(original, copy))
                state.SkipWithError("cp failed");
        },
        [&] {
            signalCount = switchCount = 0;
            const Failure failure = SignalInventory::read(
                original, [&](const SignalInventory::Entry& entry) { ++(entry.isSwitch ? switchCount : signalCount); },
                job);
            if (failure.failed())
                state.SkipWithError(qPrintable(failure.english()));
        },
        // The layout's references and the look-up of each below a resource folder.
        [&] {
            QList<LayoutModels::Reference> models;
            const Failure failure = LayoutModels::read(original, models, job);
            if (failure.failed())
                state.SkipWithError(qPrintable(failure.english()));
            EepPath::FolderCache folders;
            int present = 0;
            references = 0;
            for (const LayoutModels::Reference& model : models) {
                present += QFileInfo(EepPath::toNative(respfad, model.path, &folders)).isFile() ? 1 : 0;
                references += model.count;
            }
            benchmark::DoNotOptimize(present);
        },
        [&] {
            const SignalReplacement::Outcome outcome =
                SignalReplacement::replace(work, QStringLiteral("7"), QStringLiteral("Ausfahrsignal"), job);
            if (outcome.kind != SignalReplacement::Outcome::Kind::Replaced)
                state.SkipWithError(qPrintable(outcome.failure.english()));
        },
    };
    double inventoryTime = 0;
    for (auto _ : state) {
        const size_t round = times[0].size();
        for (size_t n = 0; n < 4; ++n) {
            const size_t step = (round + n) % 4;
            // Outside the timing: no copy of cp's left to truncate, a fresh
            // synced layout for the replacement and no older backup to
            // remove.
            state.PauseTiming();
            QFile::remove(copy);
            if (step == 3) {
                QFile::remove(work);
                QFile::remove(work + QStringLiteral(".bak"));
                if (!QFile::copy(original, work))
                    state.SkipWithError("cannot copy the layout");
                const int fd = ::open(QFile::encodeName(work).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::fsync(fd) != 0)
                    state.SkipWithError("cannot sync the layout");
                if (fd >= 0)
                    ::close(fd);
            }
            state.ResumeTiming();
            const double time = millisecondsOf(steps[step]);
            times[step].push_back(time);
            if (step == 1)
                inventoryTime = time;
        }
        state.SetIterationTime(inventoryTime / 1000.0);
    }
    QFile::remove(copy);
    state.SetBytesProcessed(state.iterations() * QFileInfo(original).size());
    state.counters["layout_MB"] = double(QFileInfo(original).size()) / (1 << 20);
    state.counters["cp_ms"] = median(times[0]);
    state.counters["inventory_ms"] = median(times[1]);
    state.counters["check_ms"] = median(times[2]);
    state.counters["replace_ms"] = median(times[3]);
    state.counters["rounds"] = double(times[0].size());
    state.counters["signals"] = double(signalCount);
    state.counters["switches"] = double(switchCount);
    state.counters["references"] = double(references);
    state.counters["peak_rss_MB"] = peakMegabytes(RUSAGE_SELF);
    state.counters["peak_rss_MB_cp"] = peakMegabytes(RUSAGE_CHILDREN);
}

}  // namespace

BENCHMARK(BM_Inventories)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

BENCHMARK_MAIN();
