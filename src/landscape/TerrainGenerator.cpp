#include "landscape/TerrainGenerator.h"

#include "landscape/TerrainKernel.h"
#include "landscape/TerrainRandom.h"
#include "support/JobContext.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#ifdef Q_OS_WIN
#include <malloc.h>
#endif

namespace {

// Both smoothing steps work in place, column by column from the left and
// down each column, so a cell sees its left column and the cell above
// already smoothed. Done literally, each cell waits for the one above it.
// Cell (x, y) needs column x − 1 up to row y + 1 and nothing of column x + 1
// that is new, so column x + 1 may run two rows behind column x: a band of
// columns, each two rows behind its left neighbour, computes every cell from
// exactly the values the literal order gives it, with the band's columns
// independent of each other at each step. The grids are stored column by
// column so that a band reads memory in order. The widths are measured:
// bench/TerrainBench.
constexpr int kPixelBand = 4;
constexpr int kGridBand = 8;

template <typename Cell, typename Kernel>
inline void smoothCell(Cell* column, const Cell* left, const Cell* right, int y, Kernel kernel)
{
    column[y] = kernel(column[y], left[y], right[y], column[y - 1], column[y + 1], left[y - 1], right[y - 1],
                       left[y + 1], right[y + 1]);
}

// Smooths columns first .. first + count − 1 (count <= Band) of a grid of
// `height` rows stored column by column.
template <int Band, typename Cell, typename Kernel>
void smoothBand(Cell* grid, int height, int first, int count, Kernel kernel)
{
    const qsizetype stride = height;
    Cell* columns[Band + 2];
    for (int k = -1; k <= count; ++k)
        columns[k + 1] = grid + (first + k) * stride;
    const int lastRow = height - 2;
    const int lag = 2 * (count - 1);
    // Step t puts column k at row 1 + t − 2k.
    const int steps = lastRow + lag;
    int t = 0;
    const auto partialStep = [&](int step) {
        for (int k = 0; k < count; ++k) {
            const int y = 1 + step - 2 * k;
            if (y >= 1 && y <= lastRow)
                smoothCell(columns[k + 1], columns[k], columns[k + 2], y, kernel);
        }
    };
    for (; t < std::min(lag, steps); ++t)
        partialStep(t);
    if (count == Band) {
        // Every column of the band is inside the rows here.
        for (; t < lastRow; ++t) {
            for (int k = 0; k < Band; ++k)
                smoothCell(columns[k + 1], columns[k], columns[k + 2], 1 + t - 2 * k, kernel);
        }
    }
    for (; t < steps; ++t)
        partialStep(t);
}

// The work picture and the grid are large and are each filled once: in
// pieces of 2 MB where the system offers them, which saves most of the
// faults of touching their pages for the first time.
struct FreeDeleter {
    void operator()(void* p) const
    {
#ifdef Q_OS_WIN
        _aligned_free(p);
#else
        std::free(p);
#endif
    }
};
template <typename T>
using LargeBuffer = std::unique_ptr<T[], FreeDeleter>;

template <typename T>
LargeBuffer<T> allocateLarge(qsizetype count)
{
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const std::size_t bytes = std::max<std::size_t>(1, std::size_t(count) * sizeof(T));
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
#ifdef Q_OS_WIN
    void* memory = _aligned_malloc(rounded, kHugePage);
#else
    void* memory = std::aligned_alloc(kHugePage, rounded);
#endif
    if (!memory)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return LargeBuffer<T>(static_cast<T*>(memory));
}

// Every phase text in both languages: the window shows the German one, the
// command line the English one. A smoothing phase is followed by its pass.
struct Phase {
    const char* german;
    const char* english;
};
constexpr Phase kMountainsPhase{"Erstelle Berge...", "Raising mountains..."};
constexpr Phase kSmoothMountainsPhase{"Berge Glätten", "Smoothing mountains, pass "};
constexpr Phase kMergePhase{"Zusammenfügen...", "Adding the mountains..."};
constexpr Phase kUnevennessPhase{"Erstelle Unebenheiten...", "Adding unevenness..."};
constexpr Phase kLowestPhase{"Suche Min-Wert...", "Finding the lowest height..."};
constexpr Phase kBorderPhase{"Glätte Rand1...", "Levelling the border..."};
constexpr Phase kSmoothTerrainPhase{"Landschaft Glätten", "Smoothing the terrain, pass "};
constexpr Phase kDrawPhase{"Zeichnen...", "Drawing..."};
constexpr Phase kFinishedPhase{"Fertig", "Done"};

JobStatus phaseText(const Phase& phase)
{
    return {QString::fromUtf8(phase.german), QString::fromUtf8(phase.english)};
}

JobStatus passText(const Phase& phase, int pass)
{
    const QString number = QString::number(pass) + QStringLiteral("...");
    return {QString::fromUtf8(phase.german) + number, QString::fromUtf8(phase.english) + number};
}

// What the window and the command line say when the working memory ran out.
Failure outOfMemory(const HeightMap& map)
{
    return {QStringLiteral("Für eine Höhenkarte von %1 x %2 Punkten reicht der Arbeitsspeicher nicht aus. Die "
                           "Landschaft wurde nicht fertig berechnet; die Datei ist unverändert.")
                .arg(map.width)
                .arg(map.height),
            QStringLiteral("not enough memory to generate terrain on a %1 x %2 height map; the file is unchanged")
                .arg(map.width)
                .arg(map.height)};
}

}  // namespace

class TerrainGenerator::Run {
public:
    Run(RandomSource& random, const ParameterSource& parameters, HeightMap& map, JobContext& job)
        : m_random(random),
          m_source(parameters),
          m_map(map),
          m_job(job),
          m_width(map.width),
          m_height(map.height)
    {
        m_parameters = m_source();
    }

    // Whether the run went through all its steps (else it was cancelled).
    bool run()
    {
        if (m_map.isEmpty())
            return finish();
        const bool done = mountains() && smoothMountains() && merge() && unevenness() && lowestHeight() &&
                          border() && smoothTerrain() && draw();
        return done && finish();
    }

private:
    bool finish()
    {
        m_job.setStatus(phaseText(kFinishedPhase));
        return true;
    }

    // After each unit: yield every 10th, then the cancel check. false: stop.
    bool unitDone(qint64 unit)
    {
        if (unit % 10 == 0) {
            m_job.yield();
            m_parameters = m_source();
        }
        return !m_job.cancelRequested();
    }

    quint32* workColumn(int x) { return m_work.get() + qsizetype(x) * m_height; }
    double* gridColumn(int x) { return m_grid.get() + qsizetype(x) * m_height; }

    bool mountains()
    {
        const qsizetype cells = qsizetype(m_width) * m_height;
        m_work = allocateLarge<quint32>(cells);
        std::fill(m_work.get(), m_work.get() + cells, HeightMap::kSeaLevel);
        m_job.setMaximum(100);
        m_job.progress(0);
        m_job.setStatus(phaseText(kMountainsPhase));
        const int count = m_parameters.mountains;
        m_job.setMaximum(count);
        for (int e = 1; e <= count; ++e) {
            const int radius = Terrain::RandomInt(m_random, 1, m_parameters.mountainSize);
            const int centreX = Terrain::RandomInt(m_random, 0, m_width);
            const int centreY = Terrain::RandomInt(m_random, 0, m_height);
            const int aspect = Terrain::RandomInt(m_random, 0, 30);
            const int height = Terrain::RandomInt(m_random, m_parameters.min, m_parameters.max);
            drawEllipse(centreX, centreY, radius, aspect,
                        clampPixelValue(height * 100 + qint64(HeightMap::kSeaLevel)));
            m_job.progress(e);
            if (!unitDone(e))
                return false;
        }
        return true;
    }

    void drawEllipse(int centreX, int centreY, int radius, int aspect, quint32 value)
    {
        TerrainKernel::forEachEllipseRow(radius, aspect, [&](int dy, int halfWidth) {
            const qint64 y = qint64(centreY) + dy;
            if (y < 0 || y >= m_height)
                return;
            const qint64 from = std::max<qint64>(0, qint64(centreX) - halfWidth);
            const qint64 to = std::min<qint64>(m_width - 1, qint64(centreX) + halfWidth);
            for (qint64 x = from; x <= to; ++x)
                m_work[x * m_height + y] = value;
        });
    }

    template <int Band, typename Cell, typename Kernel>
    bool smoothPasses(Cell* grid, const Phase& phase, Kernel kernel)
    {
        const int passes = m_parameters.smoothing;
        for (int pass = 1; pass <= passes; ++pass) {
            m_job.setStatus(passText(phase, pass));
            m_job.setMaximum(m_width);
            for (int first = 1; first <= m_width - 2; first += Band) {
                const int count = std::min(Band, m_width - 1 - first);
                if (m_height >= 3)
                    smoothBand<Band>(grid, m_height, first, count, kernel);
                for (int x = first; x < first + count; ++x) {
                    m_job.progress(x);
                    if (!unitDone(x))
                        return false;
                }
            }
        }
        return true;
    }

    // The kernels go in as objects, not function pointers, so that they are inlined into the band.
    bool smoothMountains()
    {
        return smoothPasses<kPixelBand>(m_work.get(), kSmoothMountainsPhase,
                                        [](auto... cells) { return TerrainKernel::smoothPixel(cells...); });
    }

    // The last unit of the stretch that starts at `unit`: the next one
    // followed by a yield, or `last`.
    static int stretchEnd(int unit, int last)
    {
        const int yieldAt = unit % 10 == 0 ? unit : unit + 10 - unit % 10;
        return std::min(yieldAt, last);
    }

    // Columns first .. last, where the run may stop after any of them; the
    // map keeps exactly the columns done before a stop. Between yields
    // (every 10th column) the columns are done together, row by row, which
    // reads and writes the map in its own order; the values they replace
    // are kept until the cancel checks have passed, and put back for the
    // columns after a stop.
    template <typename ColumnsFunction>
    bool changeMapColumns(int first, int last, int rowFrom, int rowTo, ColumnsFunction change)
    {
        std::vector<quint32> kept;
        for (int from = first; from <= last;) {
            const int to = stretchEnd(from, last);
            const int pixelTo = std::min(to, m_width - 1);
            const int columns = pixelTo - from + 1;
            if (columns > 0 && rowTo >= rowFrom) {
                kept.resize(qsizetype(columns) * (rowTo - rowFrom + 1));
                quint32* keep = kept.data();
                for (int y = rowFrom; y <= rowTo; ++y, keep += columns) {
                    quint32* row = m_map.values.data() + qsizetype(y) * m_width + from;
                    std::copy(row, row + columns, keep);
                    change(row, from, columns, y);
                }
            }
            for (int x = from; x <= to; ++x) {
                m_job.progress(x);
                if (!unitDone(x)) {
                    for (int y = rowFrom; columns > 0 && y <= rowTo; ++y) {
                        const quint32* keep = kept.data() + qsizetype(y - rowFrom) * columns;
                        quint32* row = m_map.values.data() + qsizetype(y) * m_width + from;
                        for (int c = x + 1 - from; c < columns; ++c)
                            row[c] = keep[c];
                    }
                    return false;
                }
            }
            from = to + 1;
        }
        return true;
    }

    bool merge()
    {
        m_job.setStatus(phaseText(kMergePhase));
        m_job.setMaximum(m_width);
        const bool done = changeMapColumns(
            1, m_width - 1, 1, m_height - 2, [this](quint32* row, int from, int columns, int y) {
                for (int c = 0; c < columns; ++c) {
                    const quint32 work = workColumn(from + c)[y];
                    row[c] = clampPixelValue(qint64(row[c]) + work - qint64(HeightMap::kSeaLevel));
                }
            });
        if (!done)
            return false;
        // The mountains are in the map now; the grid takes their place in memory.
        m_work.reset();
        return true;
    }

    // The grid has a row and a column more than the map; they get their
    // random number like every cell but are never used, so they are not stored.
    bool unevenness()
    {
        // The program's own generator is called directly, not through the interface.
        if (auto* seeded = dynamic_cast<SeededRandom*>(&m_random))
            return unevennessWith(*seeded);
        return unevennessWith(m_random);
    }

    // Row by row as the numbers are drawn; the grid is stored by columns, so
    // a few finished rows are collected and then written a piece of each
    // column at a time.
    template <typename Source>
    bool unevennessWith(Source& random)
    {
        m_job.setStatus(phaseText(kUnevennessPhase));
        m_job.setMaximum(m_height);
        // Every cell is written below; filling the grid first would cost a pass over it.
        m_grid = allocateLarge<double>(qsizetype(m_width) * m_height);
        constexpr int kRows = 8;
        std::vector<double> rows(qsizetype(kRows) * m_width);
        for (int j = 0; j <= m_height; ++j) {
            // The bounds are read for every cell; the sliders they come from
            // move only during a yield, which comes after a row.
            const int low = int(Terrain::Round(double(m_parameters.min * m_parameters.unevenness) / 100.0));
            const int high = int(Terrain::Round(double(m_parameters.max * m_parameters.unevenness) / 100.0));
            if (j < m_height) {
                const quint32* pixels = m_map.values.data() + qsizetype(j) * m_width;
                double* out = rows.data() + qsizetype(j % kRows) * m_width;
                for (int g = 0; g < m_width; ++g)
                    out[g] = double(pixels[g]) / 100.0 - 100.0 + Terrain::RandomInt(random, low, high);
                Terrain::RandomInt(random, low, high);  // the extra column
                if (j % kRows == kRows - 1 || j == m_height - 1) {
                    const int first = j - j % kRows;
                    for (int g = 0; g < m_width; ++g) {
                        double* column = gridColumn(g);
                        for (int r = first; r <= j; ++r)
                            column[r] = rows[qsizetype(r - first) * m_width + g];
                    }
                }
            } else {
                for (int g = 0; g <= m_width; ++g)  // the extra row
                    Terrain::RandomInt(random, low, high);
            }
            m_job.progress(j);
            if (!unitDone(j))
                return false;
        }
        return true;
    }

    bool lowestHeight()
    {
        m_job.setStatus(phaseText(kLowestPhase));
        m_job.setMaximum(m_height);
        // Row by row as the rows are counted; the grid is stored by columns,
        // so the minimum of every row is gathered in one sweep and the rows
        // then reported one by one. The order of a minimum does not matter.
        std::vector<double> rowMinimum(gridColumn(0), gridColumn(0) + m_height);
        for (int x = 1; x < m_width; ++x) {
            const double* column = gridColumn(x);
            for (int y = 0; y < m_height; ++y)
                rowMinimum[y] = std::min(rowMinimum[y], column[y]);
        }
        m_lowest = m_grid[0];
        for (int j = 0; j < m_height; ++j) {
            if (rowMinimum[j] < m_lowest)
                m_lowest = rowMinimum[j];
            m_job.progress(j);
            if (!unitDone(j))
                return false;
        }
        return true;
    }

    bool border()
    {
        m_job.setStatus(phaseText(kBorderPhase));
        m_job.setMaximum(m_height);
        for (int j = 0; j < m_height; ++j) {
            gridColumn(0)[j] = m_lowest;
            gridColumn(m_width - 1)[j] = m_lowest;
            m_job.progress(j);
            if (!unitDone(j))
                return false;
        }
        m_job.setStatus(phaseText(kBorderPhase));
        m_job.setMaximum(m_width);
        for (int g = 0; g < m_width; ++g) {
            gridColumn(g)[0] = m_lowest;
            gridColumn(g)[m_height - 1] = m_lowest;
            m_job.progress(g);
            if (!unitDone(g))
                return false;
        }
        return true;
    }

    bool smoothTerrain()
    {
        return smoothPasses<kGridBand>(m_grid.get(), kSmoothTerrainPhase,
                                       [](auto... cells) { return TerrainKernel::smooth(cells...); });
    }

    bool draw()
    {
        m_job.setStatus(phaseText(kDrawPhase));
        m_job.setMaximum(m_width);
        // Column W lies outside the picture: it counts, but has nothing to draw.
        return changeMapColumns(
            0, m_width, 0, m_height - 1, [this](quint32* row, int from, int columns, int y) {
                for (int c = 0; c < columns; ++c) {
                    const double height = std::clamp(gridColumn(from + c)[y], -1000.0, 10000.0);
                    row[c] = clampPixelValue(qint64(Terrain::Round((height + 100.0) * 100.0)));
                }
            });
    }

    RandomSource& m_random;
    const ParameterSource& m_source;
    HeightMap& m_map;
    JobContext& m_job;
    const int m_width;
    const int m_height;
    TerrainParameters m_parameters;
    LargeBuffer<quint32> m_work;  // the work picture, column by column
    LargeBuffer<double> m_grid;   // the height grid, column by column
    double m_lowest = 0;
};

TerrainGenerator::TerrainGenerator(RandomSource& random, ParameterSource parameters)
    : m_random(random), m_parameters(std::move(parameters))
{}

TerrainGenerator::TerrainGenerator(RandomSource& random, const TerrainParameters& parameters)
    : m_random(random), m_parameters([parameters] { return parameters; })
{}

TerrainGenerator::Result TerrainGenerator::run(HeightMap& map, JobContext& job)
{
    // A map near the accepted size needs more working memory than the
    // system may have; that ends the run, not the program.
    Result result;
    try {
        result.cancelled = !Run(m_random, m_parameters, map, job).run();
    } catch (const std::bad_alloc&) {
        result.failure = outOfMemory(map);
    }
    return result;
}
