/*
 * Runs the command-line program as a separate process and checks its exit code, output and error
 * text, mostly for the eep command. The version and folders that eep reports come from three
 * sources, which the tests set up one by one: options on the line, the settings store, and the
 * registry text of a made-up Wine prefix named by WINEPREFIX. The store is shared between the test
 * process and the program, so a value written here takes effect in the next run. Each test
 * therefore starts with an empty store, and Wine files must be complete before the program starts.
 */
#include "TestEnvironment.h"
#include "shell/EepInstallation.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TestEnvironment::ProcessResult cli(const QStringList& arguments, const QStringList& environment = {})
{
    // The first argument is the name of the environment variable that holds the program's path,
    // not the path itself.
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 60000, environment);
}

// "name: value" lines of the eep command.
QMap<QString, QString> fields(const QString& out)
{
    QMap<QString, QString> result;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the first ": " separates, so a value may contain further ones.
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        // A name that occurs twice keeps its last value, so the map cannot show that a line was
        // printed twice.
        result.insert(line.left(colon), line.mid(colon + 2));
    }
    return result;
}

// Creates the parent folders first. The file is closed on return, so its bytes are on disk before
// a command is run. A failed ASSERT leaves only this helper: the failure is recorded, but the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class Cli : public ::testing::Test {
protected:
    // A version or database path left over from an earlier test would otherwise take the place of
    // the defaults and of the registry.
    void SetUp() override { SettingsStore().SettingsDeleteAll(); }
};

}  // namespace

TEST_F(Cli, HelpVersionAndUsageErrors)
{
    const auto help = cli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("usage: trassomat-cli")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("  eep ")));

    const auto version = cli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("trassomat-cli 0.")));

    // Every misuse must exit with 2, unlike a plain failure. The messages are matched as parts of
    // the error text, which may hold more than them.
    const struct {
        QStringList arguments;
        const char* message;
    } usage[] = {
        {{}, "usage: trassomat-cli"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"eep", "--eep"}, "--eep needs a value"},
        {{"eep", "--eep", "sechs"}, "--eep needs 4, 5 or 6, not 'sechs'"},
        {{"eep", "--plugin", "8"}, "--plugin needs --eep"},
        {{"eep", "extra"}, "unexpected argument 'extra'"},
    };
    for (const auto& c : usage) {
        const auto result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.message))) << qPrintable(result.err);
    }
}

TEST_F(Cli, EepReportsTheOptionsAndTheStoredChoice)
{
    QTemporaryDir resources;
    // Both spellings of an option are covered, "--eep=5" in one argument and "--plugin 3" in two.
    const auto given =
        fields(cli({QStringLiteral("eep"), QStringLiteral("--resbase"), resources.path(), QStringLiteral("--eep=5"),
                    QStringLiteral("--plugin"), QStringLiteral("3"), QStringLiteral("--db-folder"), resources.path()})
                   .out);
    EXPECT_EQ(given.value("version"), QStringLiteral("5"));
    EXPECT_EQ(given.value("plugin"), QStringLiteral("4"));  // Plugin3, as the version list sets it
    EXPECT_EQ(given.value("respfad"), resources.path());
    EXPECT_EQ(given.value("database folder"), resources.path());

    // Without --eep the window's stored choice applies; the data folder is the default database folder.
    SettingsStore().SettingWrite(QStringLiteral("Settings"), QStringLiteral("EEPversion"), QStringLiteral("EEP5 Plugin3"));
    const auto result = cli({QStringLiteral("eep")});
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.err);
    const auto stored = fields(result.out);
    EXPECT_EQ(stored.value("version"), QStringLiteral("5"));
    EXPECT_EQ(stored.value("plugin"), QStringLiteral("4"));
    // Worked out in the test process, so the comparison holds only while the program sees the same
    // data location.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(stored.value("COMMON_APPDATA"), dataHome);
    EXPECT_EQ(stored.value("database folder"), dataHome + QStringLiteral("/Tannwald/Trassomat"));
    EXPECT_EQ(stored.value("respfad"), QString());  // no Wine prefix, no --resbase

    // A stored path replaces the default folder. Only the printed text is compared; the test does
    // not create the folder.
    SettingsStore().SettingWrite(QStringLiteral("DB"), QStringLiteral("path"), QStringLiteral("/srv/eep-db"));
    EXPECT_EQ(fields(cli({QStringLiteral("eep")}).out).value("database folder"), QStringLiteral("/srv/eep-db"));
}

TEST_F(Cli, EepFindsAnInstallationInAWinePrefix)
{
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    // Backslashes are escaped twice, once for C++ and once for the registry format: four here are
    // two in the file and one in the value. The dwords are hexadecimal, so Plugin 00000010 is
    // reported as 16, and Version 00050000 as 5, its upper 16 bits.
    writeFile(root.filePath(QStringLiteral("system.reg")),
              "WINE REGISTRY Version 2\n"
              ";; All keys relative to \\\\Machine\n\n"
              "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1702998400\n"
              "\"Plugin\"=dword:00000010\n"
              "\"ResBase\"=\"C:\\\\Programme\\\\EEP5\\\\Resourcen\"\n"
              "\"Version\"=dword:00050000\n");
    ASSERT_TRUE(root.mkpath(QStringLiteral("drive_c/Programme/EEP5/Resourcen")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dosdevices")));
    // The link stands for drive C: and its target is relative to dosdevices, so it leads to
    // drive_c in the prefix.
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:"))));

    const auto result = cli({QStringLiteral("eep")}, {QStringLiteral("WINEPREFIX=") + prefix.path()});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    const auto values = fields(result.out);
    EXPECT_EQ(values.value("version"), QStringLiteral("5"));
    EXPECT_EQ(values.value("plugin"), QStringLiteral("16"));
    // The expected path is canonical because the reported one has the links resolved, both
    // dosdevices/c: and any in the temporary folder's own path.
    EXPECT_EQ(values.value("respfad"), QFileInfo(root.filePath(QStringLiteral("drive_c"))).canonicalFilePath() +
                                           QStringLiteral("/Programme/EEP5/Resourcen"));

    // --resbase wins over the registry.
    QTemporaryDir copy;
    const auto overridden = cli({QStringLiteral("eep"), QStringLiteral("--resbase"), copy.path()},
                                {QStringLiteral("WINEPREFIX=") + prefix.path()});
    EXPECT_EQ(fields(overridden.out).value("respfad"), copy.path());
}

// A FIFO where Wine keeps system.reg must not hold the command.
TEST_F(Cli, EepDoesNotWaitOnAFifoInTheWinePrefix)
{
    QTemporaryDir prefix;
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(prefix.path()).filePath(QStringLiteral("system.reg"))).constData(), 0600),
              0);
    // Calls run directly to pass a smaller limit than cli() does, so that a hang shows sooner.
    const auto result = TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), {QStringLiteral("eep")}, 10000,
                                             {QStringLiteral("WINEPREFIX=") + prefix.path()});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    EXPECT_EQ(fields(result.out).value("respfad"), QString());
    // The whole error text is compared: the unreadable file is reported once, without a second
    // warning that the version is unknown.
    EXPECT_EQ(result.err, QStringLiteral("trassomat-cli: warning: cannot read the Wine registry: %1: not a regular "
                                         "file (a FIFO); the rest of it is used\n")
                              .arg(QDir(prefix.path()).filePath(QStringLiteral("system.reg"))));
}

// What EEP's key holds is printed as gsb prints names: a control character
// as \xHH, so that it can neither forge a line nor drive the terminal.
TEST_F(Cli, EepEscapesControlCharactersFromTheRegistry)
{
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    // In the file the value reads C:\\EEP\e[2J\nversion: 6, where \e and \n are registry escapes.
    // Decoded, it holds a real escape character and a real line feed, followed by text that looks
    // like a line of the output.
    writeFile(root.filePath(QStringLiteral("system.reg")),
              "WINE REGISTRY Version 2\n\n"
              "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1702998400\n"
              "\"ResBase\"=\"C:\\\\EEP\\e[2J\\nversion: 6\"\n"
              "\"Version\"=dword:00060000\n");
    // Only the drive is created, not the folder the value names, so that the warning about a
    // missing folder is printed too.
    ASSERT_TRUE(root.mkpath(QStringLiteral("drive_c")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dosdevices")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:"))));

    const auto result = cli({QStringLiteral("eep")}, {QStringLiteral("WINEPREFIX=") + prefix.path()});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    const QString driveC = QFileInfo(root.filePath(QStringLiteral("drive_c"))).canonicalFilePath();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Lines are counted and taken by position instead of through fields(): a forged "version: 6"
    // would be a sixth line, but in the map it would just overwrite the equal, genuine entry.
    ASSERT_EQ(lines.size(), 5) << qPrintable(result.out);
    EXPECT_EQ(lines[0], QStringLiteral("version: 6"));
    EXPECT_EQ(lines[2], QStringLiteral("respfad: %1/EEP\\x1B[2J\\x0Aversion: 6").arg(driveC));
    // The warning that the folder does not exist names it the same way.
    EXPECT_FALSE(result.err.contains(QChar(0x1B))) << qPrintable(result.err);
    // A raw line feed in the value would start a line with "version: 6", without the prefix.
    for (const QString& line : result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QStringLiteral("trassomat-cli: warning: "))) << qPrintable(line);
    // The warning keeps the Windows spelling of the path, while the respfad line shows it
    // translated to the drive's folder.
    EXPECT_TRUE(result.err.contains(QStringLiteral("C:\\EEP\\x1B[2J\\x0Aversion: 6"))) << qPrintable(result.err);
}

// Where "Auto" finds no EEP version the command says why, for each way it can
// be missing; a version found says nothing.
TEST_F(Cli, EepSaysWhyTheVersionIsUnknown)
{
    const QByteArray head = "WINE REGISTRY Version 2\n\n";
    const QByteArray key = "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1702998400\n";
    // Common start of the warnings for a key that exists but has no usable Version.
    const QString value = QStringLiteral(
        "EEP's registry value \"Version\" (HKEY_CLASSES_ROOT\\Software\\Software "
        "Untergrund\\EEXP) ");
    // An empty warning marks the case in which the version is found. The "hex" bytes 00,00,06,00
    // are the little-endian form of the dword 00060000 in the last case, so it is the value's type
    // that is refused, not its content.
    const struct {
        const char* what;
        QByteArray registry;
        QString warning;
    } cases[] = {
        {"no EEP key", head + "[Software\\\\Wine] 1702998400\n\"Version\"=\"win10\"\n",
         QStringLiteral("EEP's registry key HKEY_CLASSES_ROOT\\Software\\Software Untergrund\\EEXP does not exist (is "
                        "EEP installed?): EEP version 0, unknown; choose one with --eep N")},
        {"a key without values", head + key,
         value + QStringLiteral("does not exist: EEP version 0, unknown; choose one with --eep N")},
        {"a string", head + key + "\"Version\"=\"6\"\n",
         value + QStringLiteral("is a string (REG_SZ), not a 32-bit number: EEP version 0, unknown; choose one with "
                                "--eep N")},
        {"hex", head + key + "\"Version\"=hex:00,00,06,00\n",
         value + QStringLiteral("is binary data (REG_BINARY), not a 32-bit number: EEP version 0, unknown; choose "
                                "one with --eep N")},
        {"found", head + key + "\"Version\"=dword:00060000\n", QString()},
    };
    for (const auto& c : cases) {
        QTemporaryDir prefix;
        writeFile(QDir(prefix.path()).filePath(QStringLiteral("system.reg")), c.registry);
        const QStringList wine{QStringLiteral("WINEPREFIX=") + prefix.path()};
        const auto result = cli({QStringLiteral("eep")}, wine);
        ASSERT_EQ(result.exitCode, 0) << c.what;
        EXPECT_EQ(fields(result.out).value("version"), QString::fromLatin1(c.warning.isEmpty() ? "6" : "0")) << c.what;
        // Compares the complete error text, so any additional warning fails the case as well.
        EXPECT_EQ(result.err,
                  c.warning.isEmpty() ? QString() : QStringLiteral("trassomat-cli: warning: ") + c.warning + '\n')
            << c.what;
        // A version chosen on the line or in the window reads nothing of it.
        EXPECT_TRUE(cli({QStringLiteral("eep"), QStringLiteral("--eep"), QStringLiteral("5")}, wine).err.isEmpty())
            << c.what;
        SettingsStore().SettingWrite(QStringLiteral("Settings"), QStringLiteral("EEPversion"), QStringLiteral("EEP4"));
        EXPECT_TRUE(cli({QStringLiteral("eep")}, wine).err.isEmpty()) << c.what;
        // SetUp runs once per test, not per case: if EEP4 stayed stored, the next case would not
        // look at its registry and its expected warning would be missing.
        SettingsStore().SettingDelete(QStringLiteral("Settings"), QStringLiteral("EEPversion"));
    }
}
