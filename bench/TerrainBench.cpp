// The terrain generator on a 4096 × 4096 height map: 50 mountains of size
// 200, 10 smoothing passes, 100 % unevenness. Reports the time of every
// phase, the nanoseconds per cell and pass of the two smoothing steps, the
// process's peak memory, and the digest of the map it made, which must be
// the same for the generator and its plain reference form (the baseline).
//
//   TerrainBench --benchmark_filter=Generator   (about a second a run)
//   TerrainBench --benchmark_filter=Reference   (the baseline, much slower)
// bench/terrain-bench.sh runs both, each in a process of its own so that
// each peak memory is its own, and prints the speed-up.

#include "landscape/BmpFile.h"
#include "landscape/TerrainGenerator.h"
#include "landscape/TerrainRandom.h"
#include "TerrainReference.h"
#include "support/JobContext.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QCryptographicHash>
#include <QMap>
#include <ctime>

namespace {

constexpr int kSide = 4096;
constexpr quint32 kSeed = 4096;

TerrainParameters benchParameters()
{
    TerrainParameters p;
    p.mountains = 50;
    p.mountainSize = 200;
    p.smoothing = 10;
    p.unevenness = 100;
    return p;
}

// A gentle terrain around height 0.
HeightMap startMap(int side)
{
    HeightMap m(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            m.set(x, y, quint32(9000 + (x * 37 + y * 91) % 2500));
    }
    return m;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string digest(const HeightMap& map)
{
    return QCryptographicHash::hash(BmpFile::encodeBmp(map), QCryptographicHash::Md5).toHex().toStdString();
}

// The processor time of this thread: the machine is often shared, and the
// wall clock would count the others' work too.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Times each phase from its phase text to the next; the passes of a
// smoothing step count as one phase.
class PhaseClock : public JobContext {
public:
    void finish() { switchTo(QString()); }
    const QMap<QString, double>& seconds() const { return m_seconds; }

protected:
    void showStatus(const QString& text) override
    {
        QString phase = text;
        while (!phase.isEmpty() && (phase.back().isDigit() || phase.back() == QLatin1Char('.')))
            phase.chop(1);
        switchTo(phase);
    }

private:
    void switchTo(const QString& phase)
    {
        const double now = threadSeconds();
        if (!m_phase.isEmpty())
            m_seconds[m_phase] += now - m_since;
        m_phase = phase;
        m_since = now;
    }

    QString m_phase;
    double m_since = 0;
    QMap<QString, double> m_seconds;
};

// Counter names: the phase texts in ASCII.
const std::pair<const char*, const char*> kPhases[] = {
    {"Erstelle Berge", "1_mountains_ms"},
    {"Berge Glätten", "2_mountain_smoothing_ms"},
    {"Zusammenfügen", "3_merge_ms"},
    {"Erstelle Unebenheiten", "4_unevenness_ms"},
    {"Suche Min-Wert", "5_lowest_ms"},
    {"Glätte Rand", "6_border_ms"},
    {"Landschaft Glätten", "7_terrain_smoothing_ms"},
    {"Zeichnen", "8_drawing_ms"},
};

void BM_TerrainGenerator(benchmark::State& state)
{
    const int side = int(state.range(0));
    const TerrainParameters p = benchParameters();
    const double cellPasses = double(side - 2) * (side - 2) * p.smoothing;
    const HeightMap start = startMap(side);
    QMap<QString, double> total;
    HeightMap map;
    for (auto _ : state) {
        state.PauseTiming();
        map = start;
        SeededRandom random(kSeed);
        PhaseClock job;
        state.ResumeTiming();
        TerrainGenerator(random, p).run(map, job);
        job.finish();
        for (auto it = job.seconds().cbegin(); it != job.seconds().cend(); ++it)
            total[it.key()] += it.value();
    }
    const double runs = double(state.iterations());
    for (const auto& [phase, counter] : kPhases)
        state.counters[counter] = total.value(QString::fromUtf8(phase)) / runs * 1e3;
    state.counters["mountain_smoothing_ns_per_cell_pass"] =
        total.value(QStringLiteral("Berge Glätten")) / runs / cellPasses * 1e9;
    state.counters["terrain_smoothing_ns_per_cell_pass"] =
        total.value(QStringLiteral("Landschaft Glätten")) / runs / cellPasses * 1e9;
    state.counters["peak_rss_MB"] = peakMegabytes();
    state.SetLabel("md5 " + digest(map));
}
// 4096 is the measure; 512, whose grid fits in the processor's cache, shows
// how much of the smoothing time is waiting for memory.
BENCHMARK(BM_TerrainGenerator)->Arg(kSide)->Arg(512)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TerrainReference(benchmark::State& state)
{
    const HeightMap start = startMap(kSide);
    HeightMap map;
    for (auto _ : state) {
        state.PauseTiming();
        map = start;
        SeededRandom random(kSeed);
        state.ResumeTiming();
        TerrainReference::run(map, random, benchParameters());
    }
    state.counters["peak_rss_MB"] = peakMegabytes();
    state.SetLabel("md5 " + digest(map));
}
BENCHMARK(BM_TerrainReference)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
