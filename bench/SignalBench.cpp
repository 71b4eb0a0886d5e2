// The signal replacement on a generated layout of 50 or 200 MiB with 4000
// signal tags, two of which carry the number replaced, against `cp` of the
// same file, the two in turns in every round so that both meet the same load
// of the machine: once with nothing older in the way, once with an older
// backup (for cp: an older target) on the disk. Reports the median of each,
// the median of the rounds' ratios and the process's peak memory, which must
// not grow with the layout's size.
//
//   SignalBench --benchmark_filter='/200/'
// bench/signal-bench.sh runs each size in a process of its own, so that each
// peak memory is its own, and prints the ratio to cp.

#include "LayoutGenerator.h"
#include "signals/SignalReplacement.h"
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
#include <cstdio>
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

// One layout per size for the whole run, in a folder that goes with the process.
const QString& layoutOf(int megabytes)
{
    static QTemporaryDir dir;
    static std::map<int, QString> layouts;
    auto found = layouts.find(megabytes);
    if (found != layouts.end())
        return found->second;
    const QString path = dir.filePath(QStringLiteral("Anlage_%1.anl3").arg(megabytes));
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

// A synced copy of `original` at `path`, made outside the timing.
void syncedCopy(benchmark::State& state, const QString& original, const QString& path)
{
    QFile::remove(path);
    if (!QFile::copy(original, path))
        state.SkipWithError("cannot copy the layout");
    // On the disk before the timing starts: writing back the copy must not
    // fall into either run.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        state.SkipWithError("cannot sync the layout");
    if (fd >= 0)
        ::close(fd);
}

// The files as each run of cp or the replacement starts from them: a fresh
// synced copy of the generated layout (a replaced layout has lost its
// indentation and is smaller), and, where `older` asks for it, what each
// replaces on the disk: cp its target, the replacement the older backup,
// each a synced copy as well; else neither is there. Made outside the
// timing, so that both find the same files and nothing still to be written.
QString freshLayout(benchmark::State& state, const QString& original, const QString& replaced, bool older)
{
    const QString layout = original + QStringLiteral(".work.anl3");
    state.PauseTiming();
    syncedCopy(state, original, layout);
    if (older)
        syncedCopy(state, original, replaced);
    else
        QFile::remove(replaced);
    state.ResumeTiming();
    return layout;
}

QString backupOf(const QString& original)
{
    return original + QStringLiteral(".work.anl3.bak");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double processorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Timing {
    double wall = 0;       // milliseconds
    double processor = 0;  // of this process, milliseconds
};

Timing timed(const std::function<void()>& work)
{
    const double processor = processorMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            processorMilliseconds() - processor};
}

// Each round: cp and the replacement, each from a fresh synced copy, in
// turns which goes first, so that both meet the same load of a shared
// machine. The benchmark's own time is the replacement's. With
// SIGNAL_BENCH_ROUNDS set every round is printed on stderr.
void BM_ReplaceAgainstCp(benchmark::State& state)
{
    const QString& original = layoutOf(int(state.range(0)));
    const bool older = state.range(1) != 0;
    const QString copy = original + QStringLiteral(".copy");
    const bool printRounds = qEnvironmentVariableIsSet("SIGNAL_BENCH_ROUNDS");
    JobContext job;
    int changed = 0;
    std::vector<double> cpTimes;
    std::vector<double> replaceTimes;
    std::vector<double> processorTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        Timing cp;
        Timing replacement;
        const auto timeCp = [&] {
            const QString layout = freshLayout(state, original, copy, older);
            cp = timed([&] {
                if (!runCp(layout, copy))
                    state.SkipWithError("cp failed");
            });
        };
        const auto timeReplace = [&] {
            const QString layout = freshLayout(state, original, backupOf(original), older);
            replacement = timed([&] {
                const SignalReplacement::Outcome outcome =
                    SignalReplacement::replace(layout, QStringLiteral("7"), QStringLiteral("Ausfahrsignal"), job);
                if (outcome.kind != SignalReplacement::Outcome::Kind::Replaced)
                    state.SkipWithError(qPrintable(outcome.failure.english()));
                changed = outcome.changedTags;
            });
        };
        if (ratios.size() % 2 == 0) {
            timeCp();
            timeReplace();
        } else {
            timeReplace();
            timeCp();
        }
        state.SetIterationTime(replacement.wall / 1000.0);
        cpTimes.push_back(cp.wall);
        replaceTimes.push_back(replacement.wall);
        processorTimes.push_back(replacement.processor);
        ratios.push_back(replacement.wall / cp.wall);
        if (printRounds)
            std::fprintf(stderr, "round %zu: cp %.1f ms, replacement %.1f ms (processor %.1f ms)\n", ratios.size(),
                         cp.wall, replacement.wall, replacement.processor);
    }
    QFile::remove(copy);
    state.SetBytesProcessed(state.iterations() * QFileInfo(original).size());
    state.counters["changed_tags"] = changed;
    state.counters["layout_MB"] = double(QFileInfo(original).size()) / (1 << 20);
    state.counters["cp_ms"] = median(cpTimes);
    state.counters["replace_ms"] = median(replaceTimes);
    state.counters["replace_processor_ms"] = median(processorTimes);
    state.counters["ratio"] = median(ratios);
    state.counters["rounds"] = double(ratios.size());
    state.counters["older"] = older ? 1 : 0;
    state.counters["peak_rss_MB"] = peakMegabytes(RUSAGE_SELF);
    state.counters["peak_rss_MB_cp"] = peakMegabytes(RUSAGE_CHILDREN);
}

}  // namespace

// {size in MiB, whether an older backup and cp's older target are there}
BENCHMARK(BM_ReplaceAgainstCp)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

BENCHMARK_MAIN();
