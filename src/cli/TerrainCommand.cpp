// trassomat-cli terrain: the landscape generator on a layout's height map.

#include "CliCommand.h"
#include "landscape/HeightMapFile.h"
#include "landscape/TerrainGenerator.h"
#include "landscape/TerrainRandom.h"
#include "shell/AppState.h"
#include "support/JobContext.h"

#include <QDir>
#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#define TRASSOMAT_ISATTY(fd) _isatty(fd)
#define TRASSOMAT_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define TRASSOMAT_ISATTY(fd) isatty(fd)
#define TRASSOMAT_FILENO(f) fileno(f)
#endif

namespace {

// On a terminal: one line with the phase text and a bar, redrawn when
// either changes. Elsewhere nothing, so logs stay clean.
class TerminalJob : public JobContext {
public:
    explicit TerminalJob(QTextStream& stream)
        : m_stream(stream), m_enabled(TRASSOMAT_ISATTY(TRASSOMAT_FILENO(stderr)))
    {}
    ~TerminalJob() override { finishLine(); }

    void finishLine()
    {
        if (m_enabled && m_drawn) {
            m_stream << "\n";
            m_stream.flush();
            m_drawn = false;
        }
    }

protected:
    void showProgress(int percent) override
    {
        if (percent != m_percent) {
            m_percent = percent;
            draw();
        }
    }
    void showStatus(const QString&) override { draw(); }

private:
    void draw()
    {
        if (!m_enabled)
            return;
        constexpr int kWidth = 30;
        const int filled = m_percent * kWidth / 100;
        m_stream << "\r" << status().leftJustified(26) << " [" << QString(filled, QLatin1Char('#'))
                 << QString(kWidth - filled, QLatin1Char(' ')) << "] "
                 << QString::number(m_percent).rightJustified(3) << "%";
        m_stream.flush();
        m_drawn = true;
    }

    QTextStream& m_stream;
    bool m_enabled;
    bool m_drawn = false;
    int m_percent = -1;
};

struct IntOption {
    const char* name;
    int* target;
    TerrainParameterRange range;
};

class TerrainCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("terrain"); }
    QString summary() const override
    {
        return QStringLiteral(
            "add random mountains and unevenness to a layout's height map and save it with a backup");
    }
    QString usage() const override
    {
        return QStringLiteral(
            "LAYOUT.anl3 [--min N] [--max N] [--mountains N] [--size N] [--smooth N] [--uneven N] [--seed "
            "N]\n"
            "  --min N        lowest mountain height, -10 to 9 (default -1)\n"
            "  --max N        highest mountain height, 0 to 100 (default 10); min must be below max\n"
            "  --mountains N  number of mountains, 1 to 50 (default 10)\n"
            "  --size N       largest mountain radius in pixels, 1 to 200 (default 30)\n"
            "  --smooth N     smoothing passes, 0 to 10 (default 1)\n"
            "  --uneven N     unevenness in percent, 0 to 100 (default 10)\n"
            "  --seed N       seed of the random numbers, 0 to 4294967295 (default: the time of day)");
    }

    int run(CliContext& context, const QStringList& arguments) override
    {
        TerrainParameters parameters;
        std::optional<quint32> seed;
        QString layout;
        const IntOption options[] = {
            {"--min", &parameters.min, TerrainRanges::kMin},
            {"--max", &parameters.max, TerrainRanges::kMax},
            {"--mountains", &parameters.mountains, TerrainRanges::kMountains},
            {"--size", &parameters.mountainSize, TerrainRanges::kMountainSize},
            {"--smooth", &parameters.smoothing, TerrainRanges::kSmoothing},
            {"--uneven", &parameters.unevenness, TerrainRanges::kUnevenness},
        };
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments[i];
            if (!argument.startsWith(QLatin1String("--"))) {
                if (!layout.isEmpty())
                    return usageError(context, QStringLiteral("unexpected argument '%1'").arg(argument));
                layout = argument;
                continue;
            }
            const qsizetype eq = argument.indexOf(QLatin1Char('='));
            const QString option = eq < 0 ? argument : argument.left(eq);
            QString value;
            if (eq >= 0) {
                value = argument.mid(eq + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                return usageError(context, QStringLiteral("%1 needs a value").arg(option));
            }
            bool ok = false;
            if (option == QLatin1String("--seed")) {
                seed = value.toUInt(&ok);
                if (!ok)
                    return usageError(
                        context,
                        QStringLiteral("--seed needs a number from 0 to 4294967295, not '%1'").arg(value));
                continue;
            }
            const IntOption* found = nullptr;
            for (const IntOption& candidate : options) {
                if (option == QLatin1String(candidate.name))
                    found = &candidate;
            }
            if (!found)
                return usageError(context, QStringLiteral("unknown option '%1'").arg(option));
            const int number = value.toInt(&ok);
            if (!ok || number < found->range.low || number > found->range.high) {
                return usageError(context, QStringLiteral("%1 needs a number from %2 to %3, not '%4'")
                                               .arg(option)
                                               .arg(found->range.low)
                                               .arg(found->range.high)
                                               .arg(value));
            }
            *found->target = number;
        }
        if (layout.isEmpty())
            return usageError(context, QStringLiteral("no layout file given"));
        if (parameters.min >= parameters.max) {
            return usageError(context, QStringLiteral("--min (%1) must be below --max (%2)")
                                           .arg(parameters.min)
                                           .arg(parameters.max));
        }

        HeightMapPaths paths;
        HeightMap map;
        const LandscapeError openError = HeightMapFile::open(QDir::fromNativeSeparators(layout), paths, map);
        if (openError.failed()) {
            context.err << "trassomat-cli terrain: " << openError.english << "\n";
            return kExitFailed;
        }

        const quint32 usedSeed = seed.value_or(timeOfDaySeed());
        context.out << "seed: " << usedSeed << "\n";
        context.out.flush();

        SeededRandom random(usedSeed);
        TerminalJob job(context.err);
        TerrainGenerator(random, parameters).run(map, job);
        job.finishLine();

        const LandscapeError saveError = HeightMapFile::save(paths, map);
        if (saveError.failed()) {
            context.err << "trassomat-cli terrain: " << saveError.english << "\n";
            return kExitFailed;
        }
        context.out << "saved " << QDir::toNativeSeparators(paths.heightMap) << " (" << map.width << " x "
                    << map.height << "), backup " << QDir::toNativeSeparators(paths.backup) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(TerrainCommand);

}  // namespace
