// trassomat-cli terrain: the landscape generator on a layout's height map.

#include "CliCommand.h"
#include "TerminalProgress.h"
#include "landscape/HeightMapFile.h"
#include "landscape/TerrainGenerator.h"
#include "landscape/TerrainRandom.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace {

// Each row of kOptions ties an option's name to the member it sets, through a pointer to member.
// The constructor and parametersOf() both loop over the table, so a row added there is declared
// and read without further code.
struct IntOption {
    const char* name;
    const char* help;
    int TerrainParameters::*target;
    TerrainParameterRange range;
};

// The six settings with the ranges of the tab's sliders.
const IntOption kOptions[] = {
    {"--min", "lowest mountain height; min must be below max", &TerrainParameters::min, TerrainRanges::kMin},
    {"--max", "highest mountain height", &TerrainParameters::max, TerrainRanges::kMax},
    {"--mountains", "number of mountains", &TerrainParameters::mountains, TerrainRanges::kMountains},
    {"--size", "largest mountain radius in pixels", &TerrainParameters::mountainSize, TerrainRanges::kMountainSize},
    {"--smooth", "smoothing passes", &TerrainParameters::smoothing, TerrainRanges::kSmoothing},
    {"--uneven", "unevenness in percent", &TerrainParameters::unevenness, TerrainRanges::kUnevenness},
};

// Generates mountains on a height map held in memory and writes it back only when every step
// before has succeeded. The constructor declares the syntax, checkArguments() refuses a line
// before any file is opened, and run() then opens, generates and saves.
class TerrainCommand : public CliCommand {
public:
    TerrainCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(
            QStringLiteral("LAYOUT.anl3"),
            QStringLiteral("the layout; its height map XH.bmp is changed, the old one kept as XH.bak"));
        // A default-constructed TerrainParameters is also what parametersOf() starts from, so the
        // defaults declared here are the values a run uses.
        const TerrainParameters defaults;
        for (const IntOption& option : kOptions) {
            syntax.addNumber(QString::fromLatin1(option.name), QStringLiteral("N"), QString::fromUtf8(option.help),
                             CliOption::Range{option.range.low, option.range.high},
                             QString::number(defaults.*option.target));
        }
        // Kept out of kOptions because the seed goes up to 4294967295, beyond a 32-bit int, and
        // its default is no fixed number.
        syntax.addNumber(QStringLiteral("--seed"), QStringLiteral("N"),
                         QStringLiteral("seed of the random numbers; the same seed gives the same map"),
                         CliOption::Range{0, std::numeric_limits<quint32>::max()}, QStringLiteral("the time of day"));
    }
    QString name() const override { return QStringLiteral("terrain"); }
    QString summary() const override
    {
        return QStringLiteral(
            "add random mountains and unevenness to a layout's height map and save it with a backup");
    }
    QString details() const override
    {
        return QStringLiteral(
            "Prints \"seed: N\" first; on a terminal a progress bar follows on standard error. A map that another "
            "run saved after this one read it is not saved over: nothing is saved, exit 1.");
    }

    // A range covers one option alone, so the relation between two is checked here. Defaults are
    // filled in first: --min given alone is compared with the default --max. Equal values are
    // refused too.
    QString checkArguments(const CliArguments& arguments) const override
    {
        const TerrainParameters parameters = parametersOf(arguments);
        if (parameters.min >= parameters.max)
            return QStringLiteral("--min (%1) must be below --max (%2)").arg(parameters.min).arg(parameters.max);
        return QString();
    }

    // With false here, runCommand() resolves the environment only if usesEepInstallation() asks
    // for it.
    bool usesEnvironment() const override { return false; }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        TerrainParameters parameters = parametersOf(arguments);
        const std::optional<qint64> seed = arguments.number(QStringLiteral("--seed"));
        // first() needs a non-empty list; readAndRun() has called checkPositionals() before this.
        const QString layout = arguments.positional().first();

        HeightMapPaths paths;
        HeightMap map;
        const Failure openError = HeightMapFile::open(QDir::fromNativeSeparators(layout), paths, map);
        if (openError.failed()) {
            context.err << "trassomat-cli terrain: " << openError.english() << "\n";
            return kExitFailed;
        }

        // Tests whether the option was given, not its value, so --seed 0 is used as 0. The
        // declared range makes the cast to quint32 lossless.
        const quint32 usedSeed = seed ? quint32(*seed) : timeOfDaySeed();
        context.out << "seed: " << usedSeed << "\n";
        // A run whose seed cannot be reported cannot be repeated: stop before the map changes.
        if (!context.flushOutput())
            return kExitFailed;

        SeededRandom random(usedSeed);
        TerminalProgress job(context.err);
        const TerrainGenerator::Result result = TerrainGenerator(random, parameters).run(map, job);
        // Called before any message, which would otherwise continue on the bar's line. The
        // destructor's later call then does nothing, as m_drawn is already false.
        job.finishLine();
        if (result.failure.failed()) {
            context.err << "trassomat-cli terrain: " << result.failure.english() << "\n";
            return kExitFailed;
        }

        const Failure saveError = HeightMapFile::save(paths, map);
        if (saveError.failed()) {
            context.err << "trassomat-cli terrain: " << saveError.english() << "\n";
            return kExitFailed;
        }
        context.out << "saved " << QDir::toNativeSeparators(paths.heightMap) << " (" << map.width << " x " << map.height
                    << ")";
        // A layout that had no map before gets no backup either.
        if (QFileInfo::exists(paths.backup))
            context.out << ", backup " << QDir::toNativeSeparators(paths.backup);
        context.out << "\n";
        // Not final: main() flushes standard output afterwards and turns a failed write into
        // kExitFailed, though the map is saved by then.
        return kExitOk;
    }

private:
    // Options missing from the line keep their defaults: with --smooth alone, only smoothing
    // changes.
    static TerrainParameters parametersOf(const CliArguments& arguments)
    {
        TerrainParameters parameters;
        for (const IntOption& option : kOptions) {
            if (const auto number = arguments.number(QString::fromLatin1(option.name)))
                parameters.*option.target = int(*number);
        }
        return parameters;
    }
};

// runLine() finds commands only by name in CliCommands::all(), so this class is reached through
// its registration.
TRASSOMAT_CLI_COMMAND(TerrainCommand);

}  // namespace
