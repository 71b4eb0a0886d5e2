// The command-line frame, run as processes: every registered command answers
// --help, malformed lines, "--", the common options and an unwritable
// standard output in the same way.

#include "EepFileBuilders.h"
#include "TerminalProcess.h"
#include "TestEnvironment.h"
#include "landscape/BmpFile.h"
#include "modeldb/DatabaseBuild.h"
#include "platform/SystemEnvironment.h"
#include "shell/EepInstallation.h"
#include "shell/SettingKeys.h"
#include "support/JobContext.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

using namespace EepFileBuilders;
using TestEnvironment::ProcessResult;

namespace {

// Entries of `environment` have the form "NAME=value" and apply to this one call.
ProcessResult cli(const QStringList& arguments, const QStringList& environment = {})
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 60000, environment);
}

// Runs trassomat-cli with a process prepared by `prepare` (its output
// channels, working folder); `whileRunning` is called every few
// milliseconds until it ends.
ProcessResult runPrepared(const QStringList& arguments, const std::function<void(QProcess&)>& prepare,
                          const std::function<void()>& whileRunning = {})
{
    // The steps are prepare, start, wait in short slices, collect. A process that cannot be
    // started or runs too long comes back with the reason in `err`, so the caller's checks can
    // print it.
    ProcessResult result;
    QProcess process;
    // This has to come before start(): the output file, the working folder and the child modifier
    // take effect when the process is launched and not afterwards.
    prepare(process);
    process.start(qEnvironmentVariable("TRASSOMAT_CLI"), arguments);
    if (!process.waitForStarted(30000)) {
        result.err = process.errorString();
        return result;
    }
    // Each failed wait counts as 20 ms, so the limit is about two minutes, plus whatever time
    // `whileRunning` itself takes.
    for (int waited = 0; !process.waitForFinished(20); waited += 20) {
        if (whileRunning)
            whileRunning();
        if (waited > 120000) {
            process.kill();
            // Waits for the killed process to be gone, since QProcess must not be destroyed while
            // its process still runs.
            process.waitForFinished();
            result.err = QStringLiteral("timed out");
            return result;
        }
    }
    // One more call after the end catches what the process did during the last slice.
    if (whileRunning)
        whileRunning();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // A crash is reported as -1, so it cannot be taken for one of the exit codes 0, 1 and 2 that
    // the tests expect.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// With standard output sent to a file, `out` stays empty in the result; the exit code and `err`
// are what a caller can check.
ProcessResult cliWithOutputTo(const QString& file, const QStringList& arguments)
{
    return runPrepared(arguments, [&file](QProcess& process) { process.setStandardOutputFile(file); });
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty one, so a comparison of
    // two readings means something only if the file is known to exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of "trassomat-cli --help" under "Commands:" name the registered commands.
QStringList registeredCommands()
{
    // Taking the names from the program's own help means a newly registered command is covered by
    // the tests below without being entered here.
    const ProcessResult help = cli({QStringLiteral("--help")});
    QStringList names;
    bool inList = false;
    for (const QString& line : help.out.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("Commands:")) {
            inList = true;
        } else if (inList && line.isEmpty()) {
            // The list ends at its first empty line; sections further down are indented too and
            // would otherwise be read as commands.
            break;
        } else if (inList && line.startsWith(QLatin1String("  ")) && line[2] != QLatin1Char(' ')) {
            // A name stands behind exactly two blanks; lines indented deeper continue the summary
            // above them. From "  eep  ..." the part after the blanks up to the next blank is
            // "eep".
            names.append(line.mid(2).section(QLatin1Char(' '), 0, 0));
        }
    }
    return names;
}

// The usage lines a command's help begins with: everything before its summary.
QString usageBlock(const QString& help)
{
    // The first line is always taken, then the lines indented by at least three blanks, which are
    // its continuation. The line break after each is put back, so the block can be compared with
    // printed text as it is, and its length is the position where the summary begins.
    QStringList lines = help.split(QLatin1Char('\n'));
    QString block = lines.takeFirst() + QLatin1Char('\n');
    while (!lines.isEmpty() && lines.first().startsWith(QLatin1String("   ")))
        block += lines.takeFirst() + QLatin1Char('\n');
    return block;
}

class CliFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings do not lie in the test's temporary folder, so what an earlier test stored
        // would still be in force.
        SettingsStore().SettingsDeleteAll();
        ASSERT_TRUE(dir.isValid());
        GsbSpec model;
        // This one element is what the gsb command reports later: the mesh "Signale\Mast" and the
        // axis "Mast".
        GsbElementSpec mast;
        mast.name = "Mast";
        mast.meshName = "Signale\\Mast";
        model.elements = {mast};
        ASSERT_TRUE(writeFile(path("Signal.gsb"), buildGsb(model)));
        ASSERT_TRUE(writeFile(path("Leer.gsb"), buildGsb(GsbSpec())));
        ASSERT_TRUE(writeFile(path("Signale/Signale/Hp.gsb"), buildGsb(model)));
        Mod2Spec mesh;
        Mod2GroupSpec group;
        Mod2ItemSpec item;
        item.kind = 2;
        item.textureId = 5;
        group.items = {item};
        mesh.groups = {group};
        ASSERT_TRUE(writeFile(path("Netz.mod2"), buildMod2(mesh)));
        ASSERT_TRUE(writeFile(path("Lok.ini"), iniFile({"[FileInfo]", "Name_GER = Lok"})));
        // Hafen.anl3 and HafenH.bmp belong together: terrain is called with the layout and works
        // on the height map of the same name with "H" added.
        ASSERT_TRUE(writeFile(path("Hafen.anl3"), QByteArrayLiteral("<sutrackp/>")));
        // The layout refers to Signal.gsb by a path relative to the resource folder. As that
        // folder is given with --resbase, the file written above is found and "layout check"
        // succeeds.
        ASSERT_TRUE(writeFile(path("Bahnhof.anl3"),
                              QByteArrayLiteral("<sutrackp><Immobilie gsbname=\"\\Signal.gsb\"/></sutrackp>")));
        HeightMap map(12, 9);
        map.set(3, 4, 12000);
        ASSERT_TRUE(writeFile(path("HafenH.bmp"), BmpFile::encodeBmp(map)));
        buildDefaultDatabase();
    }

    // A sound model database in the folder the command line finds without
    // options, for "db check".
    static void buildDefaultDatabase()
    {
        // The database lies outside the temporary folder and is the same for all tests, so it is
        // built once per test process. The flag is set after the build has succeeded; after a
        // failure the next test tries again.
        static bool built = false;
        if (built)
            return;
        const std::unique_ptr<RegistryAccess> registry = SystemEnvironment::openRegistry();
        DatabaseBuildSettings settings;
        // Folder and password have to be those the command line arrives at by itself: the folder
        // comes from the common application data, the password is the setting's default text,
        // which applies because SetUp() has cleared the settings.
        settings.databaseFolder = EepInstallation::programDataFolder(SystemEnvironment::commonAppData(*registry));
        settings.password = SettingKeys::DbPassword.defaultText;
        JobContext job;
        const DatabaseBuildResult result = DatabaseBuild(settings, job).run();
        ASSERT_FALSE(result.failed()) << qPrintable(result.failure.english());
        built = true;
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A call of each command that succeeds and writes to standard output;
    // every registered command must have one.
    std::map<QString, QStringList> validCalls() const
    {
        // Each call already has all its positional arguments. The tests append to them, so an
        // added word has to be reported as surplus and an added option as unknown, never as a
        // missing argument. The paths are absolute, so the working folder does not matter.
        return {
            {QStringLiteral("catalogue"),
             {"catalogue", path("Katalog"), "--no-pictures", "--eep", "5", "--resbase", dir.path()}},
            {QStringLiteral("connect"), {"connect", "--x2", "100", "--y2", "120", "--dir2", "270"}},
            {QStringLiteral("db"), {"db", "check"}},
            {QStringLiteral("eep"), {"eep"}},
            {QStringLiteral("fields"), {"fields", "track", "--eep", "5"}},
            {QStringLiteral("gsb"), {"gsb", path("Signal.gsb")}},
            {QStringLiteral("ini"), {"ini", path("Lok.ini"), "FileInfo", "Name_GER"}},
            {QStringLiteral("layout"), {"layout", "check", path("Bahnhof.anl3"), "--resbase", dir.path()}},
            {QStringLiteral("md5"), {"md5", "--text", "0"}},
            {QStringLiteral("mod2"), {"mod2", path("Netz.mod2")}},
            {QStringLiteral("overland"), {"overland", "180", "8", "10"}},
            {QStringLiteral("preview"), {"preview", path("Leer.gsb"), path("Leer.png")}},
            {QStringLiteral("signal"), {"signal", "list", "--resbase", dir.path()}},
            {QStringLiteral("terrain"), {"terrain", path("Hafen.anl3"), "--seed", "1"}},
        };
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(CliFrame, EveryRegisteredCommandHasACallThatWritesToStandardOutput)
{
    const QStringList registered = registeredCommands();
    // If the help's layout changed, the list could be empty and the loop after it would check
    // nothing; a command known to exist guards against that.
    ASSERT_TRUE(registered.contains(QStringLiteral("eep"))) << qPrintable(registered.join(' '));
    const auto calls = validCalls();
    for (const QString& name : registered)
        EXPECT_TRUE(calls.count(name)) << "no call for " << qPrintable(name);
    // The loop above finds a command without a call, this one a call whose command is no longer
    // registered. Both are needed to keep the table and the program in step.
    for (const auto& [name, call] : calls) {
        EXPECT_TRUE(registered.contains(name)) << qPrintable(name);
        const ProcessResult result = cli(call);
        EXPECT_EQ(result.exitCode, 0) << qPrintable(call.join(' ')) << "\n" << qPrintable(result.err);
        EXPECT_FALSE(result.out.isEmpty()) << qPrintable(name);
    }
}

TEST_F(CliFrame, HelpHasTheSameShapeInEveryCommand)
{
    const ProcessResult overview = cli({QStringLiteral("--help")});
    ASSERT_EQ(overview.exitCode, 0);
    EXPECT_TRUE(overview.out.startsWith(QStringLiteral("usage: trassomat-cli [common options] COMMAND [arguments]\n")));
    EXPECT_TRUE(overview.out.contains(QStringLiteral("\n  --  ")));
    EXPECT_TRUE(overview.out.contains(QStringLiteral("Exit codes: 0 success, 1 a failed job")));

    for (const QString& name : registeredCommands()) {
        const ProcessResult help = cli({name, QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << qPrintable(name);
        EXPECT_TRUE(help.err.isEmpty()) << qPrintable(help.err);
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: trassomat-cli ") + name)) << qPrintable(help.out);
        // The summary under the usage lines is the one of the command list.
        const QString summary = help.out.mid(usageBlock(help.out).size()).section(QLatin1Char('\n'), 0, 0);
        EXPECT_FALSE(summary.isEmpty()) << qPrintable(name);
        // The list pads names to ten characters and adds a blank, so "eep" is followed by eight
        // blanks. Just the first 40 characters of the summary are compared, because the list may
        // break a long one over several lines.
        EXPECT_TRUE(
            overview.out.contains(QStringLiteral("  ") + name.leftJustified(10) + QLatin1Char(' ') + summary.left(40)))
            << qPrintable(name);
        EXPECT_TRUE(help.out.contains(QStringLiteral("\nCommon options:\n  --resbase DIR ")));
        EXPECT_TRUE(help.out.endsWith(QLatin1Char('\n')));
        // The same text wherever --help stands, and for -h.
        EXPECT_EQ(cli({QStringLiteral("--help"), name}).out, help.out) << qPrintable(name);
        EXPECT_EQ(cli({name, QStringLiteral("-h")}).out, help.out) << qPrintable(name);
    }

    // Options and ranges come from the declarations.
    const QString terrain = cli({QStringLiteral("terrain"), QStringLiteral("--help")}).out;
    EXPECT_TRUE(terrain.contains(QStringLiteral("\nArguments:\n  LAYOUT.anl3 ")));
    EXPECT_TRUE(terrain.contains(QStringLiteral("(-10 to 9, default -1)")));
    const QString connect = cli({QStringLiteral("connect"), QStringLiteral("--help")}).out;
    EXPECT_TRUE(connect.contains(QStringLiteral("--pieces N ")));
    EXPECT_TRUE(connect.contains(QStringLiteral("(1 to 10, default 1)")));
}

// "trassomat-cli --help" alone names every command with all its arguments
// and options, as each command's own help does.
TEST_F(CliFrame, TheOverviewListsEveryCommandWithItsOptions)
{
    const QString overview = cli({QStringLiteral("--help")}).out;
    const QString marker = QStringLiteral("\nArguments and options of each command:\n");
    ASSERT_TRUE(overview.contains(marker));
    // Takes the text from the marker to the next empty line, so words elsewhere in the overview
    // cannot satisfy the checks below.
    const QString synopses = overview.section(marker, 1).section(QStringLiteral("\n\n"), 0, 0);
    const QStringList commands = registeredCommands();
    // A lower limit, so that a help text that was misread does not let the loop pass with few or
    // no commands.
    ASSERT_GE(commands.size(), 12);
    for (const QString& name : commands) {
        const QString help = cli({name, QStringLiteral("--help")}).out;
        // The command's usage line, unwrapped, is its line in the overview.
        const QString usage = usageBlock(help).simplified().mid(QStringLiteral("usage: ").size());
        // The usage must be followed by the next command's line or by the end. Without that
        // condition a usage that lacks the last options shown in the overview would still be found
        // as the beginning of the longer line.
        EXPECT_TRUE(synopses.simplified().contains(usage + QStringLiteral(" trassomat-cli ")) ||
                    synopses.simplified().endsWith(usage))
            << qPrintable(usage);
        // And every option the command's help explains is named in it.
        const QString options = help.section(QStringLiteral("\nOptions:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        for (const QString& line : options.split(QLatin1Char('\n'))) {
            // An option's own line has two blanks before its dash; continuation lines are indented
            // deeper and skipped. The first word of the line, such as "--seed", is the part looked
            // for. A command without an Options section gives an empty text and nothing to check.
            if (line.startsWith(QLatin1String("  -"))) {
                EXPECT_TRUE(usage.contains(line.simplified().section(QLatin1Char(' '), 0, 0)))
                    << qPrintable(name) << ": " << qPrintable(line);
            }
        }
    }
}

TEST_F(CliFrame, UsageErrorsReadTheSameInEveryCommand)
{
    // Each of these is added to a call that is otherwise correct, so the mistake is the one reason
    // for the failure. In "--no-such-option=5" the message names the option without its value.
    const struct {
        QStringList extra;
        const char* problem;
    } mistakes[] = {
        {{"--no-such-option"}, "unknown option '--no-such-option'"},
        {{"--no-such-option=5"}, "unknown option '--no-such-option'"},
        {{"-q"}, "unknown option '-q'"},
        {{"surplus"}, "unexpected argument 'surplus'"},
        {{"--version=2"}, "--version takes no value"},
        {{"--eep", "sechs"}, "--eep needs 4, 5 or 6, not 'sechs'"},
        {{"--plugin", "2"}, "--plugin needs --eep"},
        {{"--db-folder"}, "--db-folder needs a value"},
    };
    for (const auto& [name, call] : validCalls()) {
        const QString usage = usageBlock(cli({name, QStringLiteral("--help")}).out);
        ASSERT_TRUE(usage.startsWith(QStringLiteral("usage: trassomat-cli ") + name));
        for (const auto& mistake : mistakes) {
            // A call that already has --eep, such as the one for fields, would make --plugin
            // acceptable in this respect, and the expected message would not come.
            if (mistake.extra.first() == QLatin1String("--plugin") && call.contains(QStringLiteral("--eep")))
                continue;
            const ProcessResult result = cli(call + mistake.extra);
            const QString line = call.join(' ') + QLatin1Char(' ') + mistake.extra.join(' ');
            // Exit code 2 stands for a wrong command line, as opposed to 1 for a job that failed.
            EXPECT_EQ(result.exitCode, 2) << qPrintable(line);
            EXPECT_TRUE(result.out.isEmpty()) << qPrintable(line);
            // The whole of standard error is compared: the message, then the usage block and
            // nothing more. So a wrong line must be rejected before a warning about the
            // installation is printed, also for eep, which otherwise warns.
            EXPECT_EQ(result.err,
                      QStringLiteral("trassomat-cli %1: %2\n").arg(name, QString::fromUtf8(mistake.problem)) + usage)
                << qPrintable(line);
        }
    }

    // Too few arguments, and a number out of its range.
    const struct {
        QStringList call;
        const char* problem;
    } commandMistakes[] = {
        {{"gsb"}, "missing argument FILE"},
        {{"mod2"}, "missing argument FILE"},
        {{"md5"}, "missing argument FILE"},
        {{"ini", path("Lok.ini"), "FileInfo"}, "missing argument KEY"},
        {{"overland", "180", "8"}, "missing argument RIGHT"},
        {{"terrain", "--seed", "1"}, "missing argument LAYOUT.anl3"},
        {{"fields"}, "missing argument TABLE"},
        {{"fields", "contact", "--eep", "5"}, "missing argument TYPE"},
        {{"connect", "--pieces", "11"}, "--pieces needs a number from 1 to 10, not '11'"},
        {{"connect", "--pieces=zwei"}, "--pieces needs a number from 1 to 10, not 'zwei'"},
        {{"terrain", path("Hafen.anl3"), "--seed", "4294967296"},
         "--seed needs a number from 0 to 4294967295, not '4294967296'"},
    };
    for (const auto& mistake : commandMistakes) {
        const ProcessResult result = cli(mistake.call);
        EXPECT_EQ(result.exitCode, 2) << qPrintable(mistake.call.join(' '));
        // arg() replaces both "%1" with the command's name, so the message and the usage line have
        // to name the same command.
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("trassomat-cli %1: %2\nusage: trassomat-cli %1")
                                              .arg(mistake.call.first(), QString::fromUtf8(mistake.problem))))
            << qPrintable(result.err);
    }

    // Before the command's name only the common options are known.
    const ProcessResult early = cli({QStringLiteral("--json"), QStringLiteral("overland"), QStringLiteral("1"),
                                     QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(early.exitCode, 2);
    EXPECT_EQ(early.err, QStringLiteral("trassomat-cli: unknown option '--json'\n"
                                        "usage: trassomat-cli [common options] COMMAND [arguments]\n"));
}

TEST_F(CliFrame, FolderOptionsMustNameAnExistingFolder)
{
    const QString missing = dir.filePath(QStringLiteral("fehlt"));
    const QString file = path("Lok.ini");
    // Both ways of giving a value are covered, with a blank and with "=". An empty value is
    // reported as a missing value and not as a folder that does not exist.
    const struct {
        QStringList extra;
        QString problem;
    } cases[] = {
        {{"--resbase", missing},
         QStringLiteral("--resbase needs an existing folder, but '%1' does not exist").arg(missing)},
        {{"--db-folder=" + missing},
         QStringLiteral("--db-folder needs an existing folder, but '%1' does not exist").arg(missing)},
        {{"--resbase", file}, QStringLiteral("--resbase needs an existing folder, but '%1' is not a folder").arg(file)},
        {{"--db-folder", file},
         QStringLiteral("--db-folder needs an existing folder, but '%1' is not a folder").arg(file)},
        {{"--resbase="}, QStringLiteral("--resbase needs a value")},
    };
    for (const auto& [name, call] : validCalls()) {
        for (const auto& c : cases) {
            // For calls that already name a --resbase folder, the added one is a second; it is
            // checked all the same.
            const ProcessResult result = cli(call + c.extra);
            EXPECT_EQ(result.exitCode, 2) << qPrintable(call.join(' '));
            EXPECT_TRUE(result.err.startsWith(QStringLiteral("trassomat-cli %1: %2\n").arg(name, c.problem)))
                << qPrintable(result.err);
        }
        // Before the command's name the same (in place of a folder the call names itself).
        QStringList own = call;
        // Removes the option together with its value. If the call's own, existing folder stayed
        // behind the command's name, it would stand after the missing one and could take its
        // place.
        if (const qsizetype at = own.indexOf(QStringLiteral("--resbase")); at >= 0)
            own.remove(at, 2);
        const ProcessResult before = cli(QStringList{QStringLiteral("--resbase"), missing} + own);
        EXPECT_EQ(before.exitCode, 2);
        EXPECT_TRUE(before.err.contains(QStringLiteral("does not exist"))) << qPrintable(before.err);
    }
    // An existing folder is taken.
    const ProcessResult good = cli(
        {QStringLiteral("eep"), QStringLiteral("--resbase"), dir.path(), QStringLiteral("--db-folder"), dir.path()});
    EXPECT_EQ(good.exitCode, 0) << qPrintable(good.err);
    EXPECT_TRUE(good.out.contains(QStringLiteral("respfad: ") + QDir::toNativeSeparators(dir.path())));
}

TEST_F(CliFrame, DoubleDashEndsTheOptions)
{
    // After "--" even the common options are arguments.
    for (const auto& [name, call] : validCalls()) {
        for (const char* option : {"--help", "--resbase", "--version"}) {
            // As the call has its full number of arguments, the word after "--" is one too many.
            // The message "unexpected argument" proves that it was read as an argument; as an
            // option it would have printed help or asked for a value.
            const ProcessResult result = cli(call + QStringList{QStringLiteral("--"), QString::fromLatin1(option)});
            EXPECT_EQ(result.exitCode, 2) << qPrintable(call.join(' '));
            EXPECT_TRUE(result.err.startsWith(
                QStringLiteral("trassomat-cli %1: unexpected argument '%2'\n").arg(name, QString::fromLatin1(option))))
                << qPrintable(result.err);
        }
    }
    // "--" may also stand before the command: the word after it is then still the command's name,
    // and that is why --help is reported as an unknown command below.
    EXPECT_EQ(cli({QStringLiteral("--"), QStringLiteral("eep")}).exitCode, 0);
    const ProcessResult noCommand = cli({QStringLiteral("--"), QStringLiteral("--help")});
    EXPECT_EQ(noCommand.exitCode, 2);
    EXPECT_TRUE(noCommand.err.startsWith(QStringLiteral("trassomat-cli: unknown command '--help'\n")));

    // Options before "--" still count.
    const ProcessResult json = cli({"overland", "--json", "--", "180", "8", "10"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.out.startsWith(QLatin1Char('{'))) << qPrintable(json.out);

    // File names that begin with "-", relative to the working folder.
    ASSERT_TRUE(QFile::copy(path("Signal.gsb"), path("--Signal.gsb")));
    ASSERT_TRUE(writeFile(path("-leer"), QByteArray()));
    // The file names have to be given relative to this folder: a full path begins with the folder
    // and not with "-", so it would not test anything here.
    const auto inFolder = [this](QProcess& process) { process.setWorkingDirectory(dir.path()); };
    const ProcessResult model = runPrepared({"gsb", "--", "--Signal.gsb"}, inFolder);
    EXPECT_EQ(model.exitCode, 0) << qPrintable(model.err);
    EXPECT_EQ(model.out, QStringLiteral("mesh\tSignale\\Mast\naxis\tMast\n"));
    const ProcessResult empty = runPrepared({"md5", "--", "-leer"}, inFolder);
    EXPECT_EQ(empty.exitCode, 0) << qPrintable(empty.err);
    // "-leer" holds no bytes, so this is the MD5 digest of empty input.
    EXPECT_EQ(empty.out, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E\n"));
    // Without "--" the name is an option.
    EXPECT_EQ(runPrepared({"md5", "-leer"}, inFolder).err.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("trassomat-cli md5: unknown option '-leer'"));
}

TEST_F(CliFrame, NegativeNumbersArePositionalArguments)
{
    // The language is fixed so that the numbers in the output do not depend on the machine the
    // test runs on. LC_ALL takes precedence over LANG.
    const QStringList english{QStringLiteral("LC_ALL=en_US.UTF-8"), QStringLiteral("LANG=en_US.UTF-8")};
    const ProcessResult plain = cli({"overland", "--json", "100", "-5", "10"}, english);
    ASSERT_EQ(plain.exitCode, 0) << qPrintable(plain.err);
    const QJsonObject object = QJsonDocument::fromJson(plain.out.toUtf8()).object();
    // The doubles can be compared exactly, because the program's value is read back from a number
    // with the same four decimals.
    EXPECT_EQ(object.value("middleHeight"), QJsonValue(-0.3288)) << qPrintable(plain.out);
    // Neither "--" before the numbers nor --json behind them may change the result, so "-5" is
    // taken as a number in each position.
    EXPECT_EQ(cli({"overland", "--json", "--", "100", "-5", "10"}, english).out, plain.out);
    EXPECT_EQ(cli({"overland", "100", "-5", "10", "--json"}, english).out, plain.out);

    // A minus sign may also begin the first argument, a number with a decimal comma, accepted
    // under an English locale too, and one with no digit before the point.
    for (const QStringList& values :
         {QStringList{"-100", "8", "10"}, QStringList{"100", "-0,5", "10"}, QStringList{"100", "8", "-.5"}}) {
        const ProcessResult result = cli(QStringList{"overland"} + values, english);
        EXPECT_EQ(result.exitCode, 0) << qPrintable(values.join(' ')) << qPrintable(result.err);
    }
    // What decides is whether a number follows the minus sign: "-x" remains an option.
    const ProcessResult letter = cli({"overland", "100", "-x", "10"}, english);
    EXPECT_EQ(letter.exitCode, 2);
    EXPECT_TRUE(letter.err.startsWith(QStringLiteral("trassomat-cli overland: unknown option '-x'\n")));
}

TEST_F(CliFrame, AStandardOutputThatCannotBeWrittenFailsEveryCommand)
{
    // /dev/full is a Linux device that can be opened but answers each write with "No space left on
    // device", which gives a repeatable write error without filling a disk.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    // Has to be read before the loop, because the valid calls include terrain, which works on this
    // map.
    const QByteArray mapBefore = readFile(path("HafenH.bmp"));
    std::vector<QStringList> calls;
    for (const auto& [name, call] : validCalls())
        calls.push_back(call);
    // Help and version are written to standard output too and must report the error like a
    // command's result.
    calls.push_back({"--help"});
    calls.push_back({"--version"});
    calls.push_back({"eep", "--help"});
    for (const QStringList& call : calls) {
        const ProcessResult result = cliWithOutputTo(QStringLiteral("/dev/full"), call);
        EXPECT_EQ(result.exitCode, 1) << qPrintable(call.join(' '));
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("trassomat-cli: cannot write to standard output: No space left on device\n")))
            << qPrintable(call.join(' ')) << "\n"
            << qPrintable(result.err);
    }
    // terrain stops when its seed cannot be reported: the map stays as it was.
    EXPECT_EQ(readFile(path("HafenH.bmp")), mapBefore);
    // No backup copy either, so the run ended before it began to replace the map.
    EXPECT_FALSE(QFileInfo::exists(path("HafenH.bak")));

#ifndef Q_OS_WIN
    // A closed standard output fails in the same way.
    for (const QStringList& call : {validCalls().at("gsb"), validCalls().at("overland")}) {
        // The modifier runs in the child process just before the program is started, so descriptor
        // 1 is closed there and the test's own output stays open.
        const ProcessResult closed =
            runPrepared(call, [](QProcess& process) { process.setChildProcessModifier([] { ::close(1); }); });
        EXPECT_EQ(closed.exitCode, 1) << qPrintable(call.join(' '));
        // The reason after the message is left out of the comparison, as a closed descriptor gives
        // a different one from a full device.
        EXPECT_TRUE(closed.err.contains(QStringLiteral("cannot write to standard output"))) << qPrintable(closed.err);
    }
#endif
}

TEST_F(CliFrame, InstallationWarningsOnlyForCommandsThatUseIt)
{
    // The test sandbox points WINEPREFIX at a folder that does not exist.
    const QString warning = QStringLiteral("trassomat-cli: warning: no Wine prefix at ");
    // A missing prefix is a warning on standard error and not a failure: the exit code stays 0.
    const ProcessResult eep = cli({QStringLiteral("eep")});
    EXPECT_EQ(eep.exitCode, 0);
    EXPECT_TRUE(eep.err.startsWith(warning)) << qPrintable(eep.err);
    // Without --eep the fields command has to ask the installation for the version, so it warns.
    // The valid call used in the loop below gives --eep 5 and stays silent.
    const ProcessResult fields = cli({QStringLiteral("fields"), QStringLiteral("track")});
    EXPECT_TRUE(fields.err.startsWith(warning)) << qPrintable(fields.err);
    for (const auto& [name, call] : validCalls()) {
        if (name == QLatin1String("eep"))
            continue;
        // fields with --eep, the calculators and the file readers do not look at the installation.
        EXPECT_TRUE(cli(call).err.isEmpty()) << qPrintable(call.join(' '));
    }

    QTemporaryDir prefix;
    // Now the prefix exists and has a registry file, but its content is not one. The warning has
    // to change from "no Wine prefix" to "cannot read the Wine registry", and the command still
    // succeeds.
    ASSERT_TRUE(writeFile(QDir(prefix.path()).filePath(QStringLiteral("system.reg")), "kaputt\n"));
    const ProcessResult damaged = cli({QStringLiteral("eep")}, {QStringLiteral("WINEPREFIX=") + prefix.path()});
    EXPECT_EQ(damaged.exitCode, 0);
    EXPECT_TRUE(damaged.err.startsWith(QStringLiteral("trassomat-cli: warning: cannot read the Wine registry: ")))
        << qPrintable(damaged.err);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("not a Wine registry file")));
    // A calculator must stay silent with the damaged registry as well, which shows that it does
    // not read it.
    EXPECT_TRUE(cli({QStringLiteral("overland"), "1", "2", "3"}, {QStringLiteral("WINEPREFIX=") + prefix.path()})
                    .err.isEmpty());
}

#ifndef Q_OS_WIN
TEST_F(CliFrame, TheProgressBarOnATerminalSpeaksEnglish)
{
    // The bar appears just on a terminal, so a pseudo-terminal is needed. What it shows comes back
    // in `terminal`, apart from the command's regular output in `result.out`.
    const std::optional<TerminalRun> run =
        runCliOnTerminal({"terrain", path("Hafen.anl3"), "--seed", "7", "--smooth", "2"});
    if (!run)
        GTEST_SKIP() << "no pseudo-terminal";
    const ProcessResult& result = run->result;
    const QByteArray& shown = run->terminal;
    ASSERT_EQ(result.exitCode, 0) << shown.toStdString();
    // Seed and result go to standard output as plain lines, without parts of the bar between them.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("seed: 7\nsaved "))) << qPrintable(result.out);

    const QString bar = QString::fromUtf8(shown);
    for (const char* phase : {"Raising mountains...", "Smoothing mountains, pass 2...", "Adding the mountains...",
                              "Adding unevenness...", "Finding the lowest height...", "Levelling the border...",
                              "Smoothing the terrain, pass 1...", "Drawing...", "Done"})
        EXPECT_TRUE(bar.contains(QString::fromLatin1(phase))) << phase << "\n" << shown.toStdString();
    EXPECT_TRUE(bar.contains(QStringLiteral("] 100%")));
    // The same phases have German names, as the program's window shows German; none of them may
    // get through to the command line.
    for (const char* german : {"Erstelle", "Glätten", "Zeichnen", "Fertig"})
        EXPECT_FALSE(bar.contains(QString::fromUtf8(german))) << german;
}
#endif

#ifndef Q_OS_WIN
// The bar is redrawn in place: whatever the terminal's width, it never wraps,
// a shorter phase leaves nothing of a longer one, and the run ends with one
// clean line.
TEST_F(CliFrame, TheProgressBarStaysOnOneLineOfTheTerminal)
{
    // From a usual width down to one that holds little more than the percentage.
    for (const int columns : {80, 50, 30, 12}) {
        const std::optional<TerminalRun> run =
            runCliOnTerminal({"terrain", path("Hafen.anl3"), "--seed", "7", "--smooth", "2"}, 120000, columns);
        if (!run)
            GTEST_SKIP() << "no pseudo-terminal";
        ASSERT_EQ(run->result.exitCode, 0) << run->terminal.toStdString();
        // Plays back the recorded bytes as a terminal of this width would show them, so wrapped
        // lines and remains of longer texts become visible. The width has to be the one the
        // program was run with.
        const TerminalScreen screen = terminalScreen(run->terminal, columns);
        // A control sequence that was not understood would make the reconstructed lines
        // unreliable, so it counts as a failure.
        EXPECT_TRUE(screen.unknown.isEmpty()) << qPrintable(screen.unknown.join(", "));
        // The bar's line and the empty line after it.
        ASSERT_EQ(screen.lines.size(), 2) << columns << "\n" << qPrintable(screen.lines.join('\n'));
        EXPECT_EQ(screen.lines[1], QString());
        const QString last = screen.lines[0];
        // Strictly less than the width: the last column has to stay free, as a terminal may go to
        // the next line when it is filled.
        EXPECT_LT(last.size(), columns) << qPrintable(last);
        EXPECT_TRUE(last.endsWith(QStringLiteral(" 100%"))) << columns << ": " << qPrintable(last);
        // The narrower the terminal, the less is asked for: the percentage at each width, the
        // phase name from 30 columns on and the drawn bar from 50.
        if (columns >= 30) {
            EXPECT_TRUE(last.startsWith(QStringLiteral("Done "))) << qPrintable(last);
        }
        if (columns >= 50) {
            EXPECT_TRUE(last.contains(QStringLiteral("[##########"))) << qPrintable(last);
        }
    }
}
#endif
