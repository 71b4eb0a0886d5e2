// trassomat-cli fields, run as a process.

#include "TestEnvironment.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The tests below start the program through this helper, so what they can check is the exit code,
// standard output and standard error of a real process. Entries of environment have the form
// NAME=value; the registry test uses one to set WINEPREFIX, the others pass none.
TestEnvironment::ProcessResult cli(const QStringList& arguments, const QStringList& environment = {})
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 30000, environment);
}

// A Wine prefix whose registry says EEP's "Version" is `version` (as stored, main version in the upper half).
bool writeEepPrefix(const QString& prefix, const char* version)
{
    // The file goes straight into prefix, which must already exist, because QFile creates no
    // directories.
    QFile file(QDir(prefix).filePath(QStringLiteral("system.reg")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The digits of version must follow "dword:" without a gap, so it is passed as eight hex
    // digits, without 0x. "00070000" gives the line "Version"=dword:00070000, with 7 in the upper
    // half and 0 in the lower.
    const QByteArray text = QByteArrayLiteral(
                                "WINE REGISTRY Version 2\n\n"
                                "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1702998400\n"
                                "\"Version\"=dword:") +
                            version + "\n";
    // Comparing the byte count makes a short write count as failure. The QFile closes on return,
    // so the text is on disk before the caller starts the program.
    return file.write(text) == text.size();
}

// The output ends in a newline, which would leave an empty last piece after splitting; skipping
// empty parts makes the size equal the number of printed rows. Blank lines between rows are
// dropped as well.
QStringList outputLines(const TestEnvironment::ProcessResult& result)
{
    return result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(FieldsCommand, PrintsTheTrackTableOfTheChosenVersion)
{
    const auto eep4 =
        cli({QStringLiteral("fields"), QStringLiteral("track"), QStringLiteral("--eep"), QStringLiteral("4")});
    ASSERT_EQ(eep4.exitCode, 0) << eep4.err.toStdString();
    const QStringList rows = outputLines(eep4);
    // The count is asserted, not just expected, because the checks below index into rows and would
    // read out of range on a shorter table.
    ASSERT_EQ(rows.size(), 9);
    // A row is three fields separated by tabs: the control, a number for its kind and the name of
    // the value. Edit fields show 0 here and the ok button 2.
    EXPECT_EQ(rows.first(), QStringLiteral("Edit1\t0\tx"));
    EXPECT_EQ(rows[2], QStringLiteral("Edit3\t0\thöhe abs"));
    EXPECT_EQ(rows.last(), QStringLiteral("Button1\t2\tok"));

    // The options stand before the command word here and after it in the call above; both orders
    // have to work.
    const auto plugin = cli({QStringLiteral("--eep"), QStringLiteral("5"), QStringLiteral("--plugin"),
                             QStringLiteral("4"), QStringLiteral("fields"), QStringLiteral("track")});
    ASSERT_EQ(plugin.exitCode, 0);
    EXPECT_EQ(outputLines(plugin).size(), 12);
    EXPECT_TRUE(outputLines(plugin).contains(QStringLiteral("Edit5\t0\twinkel")));
}

// --plugin names the plugin as the version list and the manual do ("EEP5
// Plugin3"), not its bits: each gives the table of the list's entry.
TEST(FieldsCommand, ThePluginIsNamedAsInTheVersionList)
{
    // Each pair holds a --plugin value and the version list entry that has to select the same
    // table. "0", "none" and "None" all stand for EEP5 without a plugin, so the word is accepted
    // in either case.
    const struct {
        QString plugin;
        QString entry;
    } cases[] = {
        {"3", "EEP5 Plugin3"}, {"4", "EEP5 Plugin4"}, {"5", "EEP5 Plugin5"},
        {"0", "EEP5"},         {"none", "EEP5"},      {"None", "EEP5"},
    };
    for (const auto& [plugin, entry] : cases) {
        const auto chosen = cli({"fields", "track", "--eep", "5", "--plugin", plugin});
        ASSERT_EQ(chosen.exitCode, 0) << qPrintable(plugin) << qPrintable(chosen.err);
        // The window's choice of the entry, stored as the setting the command reads without --eep.
        SettingsStore().SettingWrite(QStringLiteral("Settings"), QStringLiteral("EEPversion"), entry);
        // Without --eep the version comes from the setting written just above, so equal output
        // shows that both ways lead to the same table.
        const auto stored = cli({"fields", "track"});
        // The setting is deleted before anything is checked, and no ASSERT stands between writing
        // and deleting. A failing check therefore can't leave the entry behind for the next pair
        // or another test.
        SettingsStore().SettingDelete(QStringLiteral("Settings"), QStringLiteral("EEPversion"));
        EXPECT_EQ(stored.exitCode, 0) << qPrintable(entry);
        EXPECT_EQ(stored.out, chosen.out) << qPrintable(plugin) << " and " << qPrintable(entry);
        // The same choice once more, written with = and placed before the command.
        EXPECT_EQ(cli({"--eep=5", "--plugin=" + plugin, "fields", "track"}).out, chosen.out) << qPrintable(plugin);
    }
    // EEP5 and Plugin3/4 have tables of 12 rows that differ in their controls; Plugin5 has EEP6's.
    const auto tableOf = [](const QStringList& options) {
        // The braces build the fixed part of the line and options is appended, so an empty list
        // asks for EEP5 with no --plugin at all.
        return outputLines(cli(QStringList{"fields", "track", "--eep", "5"} + options));
    };
    const QStringList plain = tableOf({});
    ASSERT_EQ(plain.size(), 12);
    // The row count can't tell the two tables apart, as both have 12. The control of "winkel" can:
    // Edit10 for plain EEP5, Edit5 for Plugin3.
    EXPECT_TRUE(plain.contains(QStringLiteral("Edit10\t0\twinkel")));
    EXPECT_EQ(tableOf({"--plugin", "none"}), plain);
    const QStringList plugin3 = tableOf({"--plugin", "3"});
    ASSERT_EQ(plugin3.size(), 12);
    EXPECT_TRUE(plugin3.contains(QStringLiteral("Edit5\t0\twinkel")));
    EXPECT_EQ(tableOf({"--plugin", "4"}), plugin3);
    EXPECT_EQ(tableOf({"--plugin", "5"}), outputLines(cli({"fields", "track", "--eep", "6"})));
    // EEP6 has no plugins; naming none is still right.
    EXPECT_EQ(cli({"fields", "track", "--eep", "6", "--plugin", "0"}).exitCode, 0);

    // Everything else is a usage error: bits, other numbers, other versions.
    const struct {
        // The arguments added after "fields track", and the exact message expected for them. A bad
        // value is quoted as typed, so an empty one shows as ''. A valid plugin number with
        // another version gets a different message from an invalid number.
        QStringList line;
        QString problem;
    } refused[] = {
        {{"--eep", "5", "--plugin", "8"}, "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '8'"},
        {{"--eep", "5", "--plugin", "16"},
         "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '16'"},
        {{"--eep", "5", "--plugin", "99"},
         "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '99'"},
        {{"--eep", "5", "--plugin", "2"}, "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '2'"},
        {{"--eep", "5", "--plugin", "-3"},
         "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '-3'"},
        {{"--eep", "5", "--plugin", "drei"},
         "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not 'drei'"},
        {{"--eep", "5", "--plugin="}, "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not ''"},
        {{"--eep", "6", "--plugin", "3"}, "--plugin 3 needs --eep 5: only EEP5 has plugins"},
        {{"--eep", "4", "--plugin", "5"}, "--plugin 5 needs --eep 5: only EEP5 has plugins"},
        {{"--eep", "9"}, "--eep needs 4, 5 or 6, not '9'"},
        {{"--eep", "0"}, "--eep needs 4, 5 or 6, not '0'"},
        {{"--eep", "3"}, "--eep needs 4, 5 or 6, not '3'"},
        {{"--eep", "7"}, "--eep needs 4, 5 or 6, not '7'"},
        {{"--eep", "5.0"}, "--eep needs 4, 5 or 6, not '5.0'"},
        {{"--plugin", "3"}, "--plugin needs --eep"},
    };
    for (const auto& [line, problem] : refused) {
        const auto result = cli(QStringList{"fields", "track"} + line);
        // Exit code 2 marks a wrong command line; a version without a table ends with 1 instead,
        // as a later test checks.
        EXPECT_EQ(result.exitCode, 2) << qPrintable(line.join(' '));
        EXPECT_TRUE(result.out.isEmpty()) << qPrintable(line.join(' '));
        // The problem has to be the first line of standard error, with the usage directly after
        // it. Matching the start also rules out any other output before the message.
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("trassomat-cli fields: ") + problem +
                                          QStringLiteral("\nusage: trassomat-cli fields")))
            << qPrintable(result.err);
    }
}

TEST(FieldsCommand, PrintsTheContactPointTableOfAType)
{
    const auto result =
        cli({QStringLiteral("fields"), QStringLiteral("contact"), QStringLiteral("Kontaktpunkt für Immobilien"),
             QStringLiteral("--eep"), QStringLiteral("5"), QStringLiteral("--plugin"), QStringLiteral("3")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList rows = outputLines(result);
    ASSERT_EQ(rows.size(), 19);
    EXPECT_EQ(rows[3], QStringLiteral("Button4\t3\tLichter"));
    EXPECT_EQ(rows[6], QStringLiteral("Edit3\t0\tVerzögerung"));
    EXPECT_TRUE(rows.contains(QStringLiteral("msctls_trackbar322\t4\tWert_Rauch")));

    // An unknown contact point type is not an error: the command still succeeds and prints a
    // table, here with 7 rows.
    const auto unknown = cli({QStringLiteral("fields"), QStringLiteral("contact"), QStringLiteral("Irgendwas"),
                              QStringLiteral("--eep"), QStringLiteral("6")});
    ASSERT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(outputLines(unknown).size(), 7);
}

// A version the command line cannot name can still be detected: the
// registry's EEP is one without a table.
TEST(FieldsCommand, WithoutATableForTheVersionItFails)
{
    // The upper halves are 7, 3 and 6. The last value shows that the lower half counts too: main
    // version 6 with a 1 below it is still refused.
    for (const char* stored : {"00070000", "00030000", "00060001"}) {
        // The directory is removed when prefix goes out of scope, so it has to live until both
        // commands have run.
        QTemporaryDir prefix;
        ASSERT_TRUE(writeEepPrefix(prefix.path(), stored));
        const QStringList wine{QStringLiteral("WINEPREFIX=") + prefix.path()};
        for (const QStringList& line :
             {QStringList{"fields", "track"}, QStringList{"fields", "contact", "Kontaktpunkt für Signal"}}) {
            const auto result = cli(line, wine);
            // The command line itself is well formed, hence 1 and not the 2 of a usage error.
            // Standard error must carry both the German message and the English reason.
            EXPECT_EQ(result.exitCode, 1) << stored;
            EXPECT_TRUE(result.out.isEmpty());
            EXPECT_TRUE(result.err.contains(QStringLiteral(
                "Ihre EEP-Version konnte leider nicht automatisch erkannt werden oder wird nicht unterstützt")))
                << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(QStringLiteral("which is not 4, 5 or 6; choose one with --eep N")))
                << result.err.toStdString();
        }
    }
}

TEST(FieldsCommand, MalformedCallsAreUsageErrors)
{
    // In order: no table named, an unknown table, a contact table without its type, one argument
    // too many, and a type split into two arguments because its blank was not kept together.
    const QList<QStringList> calls = {
        {QStringLiteral("fields")},
        {QStringLiteral("fields"), QStringLiteral("weiche")},
        {QStringLiteral("fields"), QStringLiteral("contact")},
        {QStringLiteral("fields"), QStringLiteral("track"), QStringLiteral("extra")},
        {QStringLiteral("fields"), QStringLiteral("contact"), QStringLiteral("Kontaktpunkt"), QStringLiteral("für")},
    };
    for (const QStringList& call : calls) {
        // A valid version is added to each call, so the failure can only come from the arguments
        // before it.
        const auto result = cli(call + QStringList{QStringLiteral("--eep"), QStringLiteral("6")});
        EXPECT_EQ(result.exitCode, 2) << call.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("usage: trassomat-cli fields"))) << result.err.toStdString();
    }
}

}  // namespace
