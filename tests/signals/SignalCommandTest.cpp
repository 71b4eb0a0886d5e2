// trassomat-cli signal run as a process on a generated EEP folder.

#include "EepTreeGenerator.h"
#include "SignalFixtures.h"
#include "SignalReplacementReference.h"
#include "TerminalProcess.h"
#include "TestEnvironment.h"
#include "signals/SignalReplacement.h"
#include "support/EepPath.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using signalfixtures::entries;
using signalfixtures::readFile;
using signalfixtures::writeFile;

namespace {

// Gives each test a freshly generated resource folder, so a replaced signal in one test cannot
// reach another. In summary, signalNames[i] and signalFiles[i] belong to the same signal; layout
// is the first generated layout, and tests that need other content write their own file beside it.
class SignalCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.isValid());
        EepTreeGenerator::Options options;
        options.models = 45;
        QString error;
        ASSERT_TRUE(EepTreeGenerator::generate(resources.path(), options, summary, &error)) << error.toStdString();
        layout = EepPath::toNative(resources.path(), summary.layoutFiles[0]);
    }

    // Puts "signal" in front and, unless told otherwise, --resbase at the end. withResbase is
    // false where a command must work without a resource folder or must complain about its
    // absence; environment takes entries of the form NAME=value.
    TestEnvironment::ProcessResult cli(QStringList arguments, bool withResbase = true,
                                       const QStringList& environment = {})
    {
        arguments.prepend(QStringLiteral("signal"));
        if (withResbase)
            arguments << QStringLiteral("--resbase") << resources.path();
        return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 30000, environment);
    }

    QTemporaryDir resources;
    EepTreeGenerator::Summary summary;
    QString layout;
};

}  // namespace

// The whole output is compared, so a heading, a missing line or another order fails as well. The
// paths are expected in native form, with the separators of the platform.
TEST_F(SignalCommand, ListPrintsNameAndModelFileInListOrder)
{
    const auto result = cli({"list"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QString expected;
    for (qsizetype i = 0; i < summary.signalNames.size(); ++i)
        expected += summary.signalNames[i] + QLatin1Char('\t') +
                    QDir::toNativeSeparators(EepPath::toNative(resources.path(), summary.signalFiles[i])) +
                    QLatin1Char('\n');
    EXPECT_EQ(result.out, expected);
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
}

TEST_F(SignalCommand, ReplaceWritesTheLayoutAsTheTabDoes)
{
    // Taken before the run, because the command rewrites this file; it serves as input of the
    // reference and as the expected backup.
    const QByteArray before = readFile(layout);
    // Leading zeros do not matter: "0002" must give what the reference gives for "2". With --eep
    // the result does not depend on an EEP version found on the machine.
    const auto result = cli({"replace", layout, "--number", "0002", "--model", summary.signalNames[2], "--eep", "6"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("Signal erfolgreich getauscht\n"));
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    EXPECT_EQ(readFile(layout),
              SignalReplacementReference::copy(before, QStringLiteral("2"), summary.signalNames[2]).output);
    EXPECT_EQ(readFile(layout + QStringLiteral(".bak")), before);
}

#ifndef Q_OS_WIN
// At a terminal the progress line tells each phase in English.
TEST_F(SignalCommand, TheProgressLineTellsThePhasesInEnglish)
{
    // Started without cli(), so "signal" and --resbase are spelled out here.
    const std::optional<TerminalRun> run =
        runCliOnTerminal({"signal", "replace", layout, "--number", "2", "--model", summary.signalNames[2], "--eep", "6",
                          "--resbase", resources.path()},
                         30000, 100);
    // A machine that offers no pseudo-terminal skips the test instead of failing it.
    if (!run)
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(run->result.exitCode, 0) << run->terminal.toStdString();
    EXPECT_TRUE(run->terminal.contains("reading signals")) << run->terminal.toStdString();
    EXPECT_TRUE(run->terminal.contains("replacing signal")) << run->terminal.toStdString();
    // The command's closing message is German, so the German phase texts are ruled out explicitly
    // and not just the English ones looked for.
    EXPECT_FALSE(run->terminal.contains("Lese Signale")) << run->terminal.toStdString();
    EXPECT_FALSE(run->terminal.contains("Ersetze Signal")) << run->terminal.toStdString();
}
#endif

TEST_F(SignalCommand, ANumberThatIsNotThereExitsWithOne)
{
    const QByteArray before = readFile(layout);
    const auto result = cli({"replace", layout, "--number", "7", "--model", summary.signalNames[0], "--eep", "5"});
    EXPECT_EQ(result.exitCode, 1);
    // The message comes on standard output although the exit code is 1; real failures, as tested
    // further down, leave standard output empty and write to standard error.
    EXPECT_EQ(result.out, QStringLiteral("Signal konnte nicht gefunden werden\n"));
    EXPECT_EQ(readFile(layout), before);
    // The folder may hold nothing new that carries the layout's name, so neither a backup nor a
    // temporary file is left behind.
    EXPECT_EQ(entries(QFileInfo(layout).absolutePath()).filter(QStringLiteral("Anlage_1")),
              QStringList({"Anlage_1.anl3", "Anlage_1H.bmp"}));
}

// On a layout as EEP writes it, a switch's number is not found and leaves the
// layout byte for byte; a signal's number changes that signal.
TEST_F(SignalCommand, OnAnEepLayoutASwitchsNumberIsNotFound)
{
    const signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    const QString station = QFileInfo(layout).absolutePath() + QStringLiteral("/Bahnhof.anl3");
    const QByteArray before = eep.bytes();
    ASSERT_TRUE(writeFile(station, before));
    // All rounds use the same file. That works because each one must leave it untouched, which is
    // checked before the next begins.
    for (const QString& number : eep.switchNumbers) {
        const auto result =
            cli({"replace", station, "--number", number, "--model", summary.signalNames[1], "--eep", "6"});
        EXPECT_EQ(result.exitCode, 1) << number.toStdString();
        EXPECT_EQ(result.out, QStringLiteral("Signal konnte nicht gefunden werden\n")) << number.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_EQ(readFile(station), before) << number.toStdString();
    }
    // A search that finds nothing must not create a backup either.
    EXPECT_EQ(entries(QFileInfo(station).absolutePath()).filter(QStringLiteral("Bahnhof")),
              QStringList({"Bahnhof.anl3"}));

    // The file still equals before at this point, so the reference can start from the same bytes.
    // 104 is a signal's number in this layout.
    const auto result = cli({"replace", station, "--number", "104", "--model", summary.signalNames[1], "--eep", "6"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("Signal erfolgreich getauscht\n"));
    EXPECT_EQ(readFile(station),
              SignalReplacementReference::copy(before, QStringLiteral("104"), summary.signalNames[1]).output);
    EXPECT_EQ(readFile(station + QStringLiteral(".bak")), before);
}

TEST_F(SignalCommand, FailuresExitWithOneAndChangeNothing)
{
    const QByteArray before = readFile(layout);
    struct Case {
        const char* name;
        QStringList arguments;
        QString err;
    };
    // Occupies the temporary file's name with a folder. The folder inside it keeps it from being
    // empty, so it could not be cleared away by a plain removal of an empty folder.
    ASSERT_TRUE(QDir().mkpath(layout + QStringLiteral(".tmp/darin")));
    // Each case fails at another step: looking up the model, writing the temporary file, opening
    // the layout. chopped(5) cuts off ".anl3", so Anlage_1.anl3 becomes Anlage_1x.anl3, which does
    // not exist.
    const Case cases[] = {
        {"a model that is not listed",
         {"replace", layout, "--number", "2", "--model", "Unbekannt", "--eep", "6"},
         QStringLiteral("trassomat-cli signal: no signal is listed as \"Unbekannt\"; 'trassomat-cli signal list' "
                        "shows the names\n")},
        {"a folder in the way",
         {"replace", layout, "--number", "2", "--model", summary.signalNames[0], "--eep", "6"},
         QStringLiteral("trassomat-cli signal: cannot replace the signal in %1: %1.tmp is in the way: Is a "
                        "directory; the layout is unchanged\n")
             .arg(QDir::toNativeSeparators(layout))},
        {"no layout",
         {"replace", layout.chopped(5) + QStringLiteral("x.anl3"), "--number", "2", "--model", summary.signalNames[0],
          "--eep", "6"},
         QStringLiteral("trassomat-cli signal: %1x.anl3: file not found\n")
             .arg(QDir::toNativeSeparators(layout.chopped(5)))},
    };
    for (const Case& c : cases) {
        const auto result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
        EXPECT_TRUE(result.out.isEmpty()) << c.name;
        EXPECT_EQ(readFile(layout), before) << c.name;
    }
    // Checked once after all cases: none of the failures may have got as far as leaving a backup.
    EXPECT_FALSE(QFileInfo::exists(layout + QStringLiteral(".bak")));

    // An EEP the registry names but the command does not support (the line cannot name it).
    QTemporaryDir prefix;
    // Stands in for a Wine installation. The key's backslashes are doubled in the file itself, so
    // the literal needs four for each; the version value written here is the one the command
    // reports as 7.
    ASSERT_TRUE(writeFile(QDir(prefix.path()).filePath(QStringLiteral("system.reg")),
                          "WINE REGISTRY Version 2\n\n"
                          "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1702998400\n"
                          "\"Version\"=dword:00070000\n"));
    // Without --eep the version has to come from the registry, which WINEPREFIX directs to the
    // folder just written.
    const auto eep7 = cli({"replace", layout, "--number", "2", "--model", summary.signalNames[0]}, true,
                          {QStringLiteral("WINEPREFIX=") + prefix.path()});
    EXPECT_EQ(eep7.exitCode, 1);
    // Only the end is compared, which leaves room for other lines before it.
    EXPECT_TRUE(eep7.err.endsWith(
        QStringLiteral("trassomat-cli signal: EEP version 7 is not supported, only 4, 5 and 6 are: Ihre EEP-Version "
                       "konnte leider nicht automatisch erkannt werden oder wird nicht unterstützt\n")))
        << eep7.err.toStdString();
    EXPECT_EQ(readFile(layout), before);
}

// Only a layout is rewritten: any other file would be taken apart at its
// angle brackets and written anew, as terrain refuses it too.
TEST_F(SignalCommand, AFileThatIsNoLayoutIsRefused)
{
    const QDir folder = QFileInfo(layout).dir();
    // Close misses are among the names: a layout's ending followed by another one, and an ending
    // one character short.
    for (const char* name : {"Anlage.txt", "AnlageH.bmp", "Anlage.anl3.bak", "Anlage.anl"}) {
        const QString file = folder.filePath(QString::fromLatin1(name));
        // The content has a tag with number 2 that could be replaced, so the refusal can rest only
        // on the file's name.
        const QByteArray bytes = QByteArrayLiteral("<sutrackp><Gleis key_id=\"2\" name=\"alt\"/></sutrackp>");
        ASSERT_TRUE(writeFile(file, bytes));
        // Listed after the test file is written, so that file belongs to the expected state.
        // Hidden files are included because one beginning with a dot would otherwise go unnoticed.
        const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
        const auto result = cli({"replace", file, "--number", "2", "--model", summary.signalNames[0], "--eep", "6"});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_EQ(result.err, QStringLiteral("trassomat-cli signal: %1 is not a layout file (*.anl3)\n")
                                  .arg(QDir::toNativeSeparators(file)))
            << name;
        EXPECT_TRUE(result.out.isEmpty()) << name;
        EXPECT_EQ(readFile(file), bytes) << name;
        // Nothing beside it either: no lock, no backup, no temporary file.
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), before) << name;
        ASSERT_TRUE(QFile::remove(file));
    }
    // The ending in any case is a layout's.
    const QString upper = folder.filePath(QStringLiteral("GROSS.ANL3"));
    // A copy of the generated layout is used because this run has to succeed and therefore needs a
    // signal with number 2.
    ASSERT_TRUE(QFile::copy(layout, upper));
    const auto taken = cli({"replace", upper, "--number", "2", "--model", summary.signalNames[0], "--eep", "6"});
    EXPECT_EQ(taken.exitCode, 0) << taken.err.toStdString();
}

TEST_F(SignalCommand, WithoutAResourceFolderItSaysSo)
{
    // The missing folder counts as a failure with exit code 1, not as a usage error with 2, since
    // the line itself is well formed.
    const auto result = cli({"list"}, false);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.endsWith(
        QStringLiteral("trassomat-cli signal: no EEP resource folder; name one with --resbase DIR\n")))
        << result.err.toStdString();
}

TEST_F(SignalCommand, MalformedLinesAreUsageErrors)
{
    // The layout a.anl3 is not created by this test and "x" is not meant as a listed model. Exit
    // code 2 with these messages shows that the line is judged before files or models are looked
    // up. 1e999 is beyond the range of a double and is refused as too large.
    const struct {
        QStringList arguments;
        QString problem;
    } cases[] = {
        {{"tausche"}, "unknown action 'tausche': list, replace or inventory"},
        {{"list", "extra"}, "unexpected argument 'extra'"},
        {{"list", "--model", "x"}, "--model belongs to replace, not to list"},
        {{"replace", "--number", "1", "--model", "x"}, "missing argument LAYOUT.anl3"},
        {{"replace", "a.anl3", "--model", "x"}, "replace needs --number or --from-model"},
        {{"replace", "a.anl3", "--number", "1", "--from-model", "y", "--model", "x"},
         "replace takes --number or --from-model, not both"},
        {{"replace", "a.anl3", "--number", "1", "--model", "x", "--dry-run"},
         "--dry-run belongs to replace --from-model"},
        {{"inventory"}, "missing argument LAYOUT.anl3"},
        {{"inventory", "a.anl3", "--model", "x"}, "--model belongs to replace, not to inventory"},
        {{"list", "--json"}, "--json belongs to inventory, not to list"},
        {{"replace", "a.anl3", "--number", "1"}, "replace needs --model"},
        {{"replace", "a.anl3", "--number", "1e999", "--model", "x"}, "--number '1e999' is too large"},
        {{"replace", "a.anl3", "--number", "1", "--model", "x", "--eep", "7"}, "--eep needs 4, 5 or 6, not '7'"},
    };
    for (const auto& c : cases) {
        const auto result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.problem.toStdString();
        // The problem must fill the first line exactly; whatever follows it is left open.
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("trassomat-cli signal: ") + c.problem + QLatin1Char('\n')))
            << result.err.toStdString();
    }
}

// The inventory needs no installation: the signals in the order of the
// layout, then the switches, as lines and as JSON.
TEST_F(SignalCommand, InventoryListsSignalsThenSwitches)
{
    const QString station = QFileInfo(layout).absolutePath() + QStringLiteral("/Bahnhof.anl3");
    ASSERT_TRUE(writeFile(station, signalfixtures::eepLayout().bytes()));
    const auto lines = cli({"inventory", station}, false);
    ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    // The fields are kind, number, model, track system, track and position. A switch has no model
    // and no position, but its tabs stay, so each line has six fields. Neither group is sorted by
    // number: 130 comes before 13, and 31 before 3.
    EXPECT_EQ(lines.out, QStringLiteral("signal\t103\t3erNormalAuslegerFG_JS2\t1\t175\t177.9536\n"
                                        "signal\t104\tAusfahrsignal Hp2 rechts\t1\t177\t48.2\n"
                                        "signal\t130\tBlocksignal älter\t1\t178\t12.5\n"
                                        "signal\t13\tZwergsignal\t1\t178\t2.25\n"
                                        "switch\t30\t\t1\t176\t\n"
                                        "switch\t31\t\t1\t177\t\n"
                                        "switch\t3\t\t1\t178\t\n"));
    EXPECT_TRUE(lines.err.isEmpty()) << lines.err.toStdString();

    const auto json = cli({"inventory", station, "--json"}, false);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    const QJsonArray array = document.array();
    ASSERT_EQ(array.size(), 7);
    // Comparing the whole object also proves that a signal carries no "switch" key. Numbers and
    // tracks are strings, while the position is a JSON number.
    EXPECT_EQ(array[2].toObject(), QJsonObject({{"number", "130"},
                                                {"model", QStringLiteral("Blocksignal älter")},
                                                {"track_system", "1"},
                                                {"track", "178"},
                                                {"position", 12.5}}));
    // Index 4 is the first entry after the four signals. What the line output leaves empty is null
    // here, so the keys are there for switches too.
    EXPECT_EQ(array[4].toObject(), QJsonObject({{"number", "30"},
                                                {"model", QJsonValue()},
                                                {"track_system", "1"},
                                                {"track", "176"},
                                                {"position", QJsonValue()},
                                                {"switch", true}}));

    // A layout without numbered tags is an empty array; a missing one fails.
    const QString empty = QFileInfo(layout).absolutePath() + QStringLiteral("/Leer.anl3");
    // The root element has no children, so there is nothing to list; that is a success with an
    // empty array, unlike the missing file below.
    ASSERT_TRUE(writeFile(empty, "<?xml version=\"1.0\"?>\r\n<sutrackp/>\r\n"));
    const auto none = cli({"inventory", empty, "--json"}, false);
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, QStringLiteral("[]\n"));
    const auto missing = cli({"inventory", empty + QStringLiteral("x.anl3")}, false);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("trassomat-cli signal: "))) << missing.err.toStdString();
}

// A layout with more switches than the command keeps in memory: they wait
// in a temporary file and still come after the signals, in file order.
TEST_F(SignalCommand, InventoryOfALayoutWithManySwitchesKeepsTheirOrder)
{
    const int kSwitches = 120000;
    // The first track is a switch with number 1 and also contains a signal with a number of its
    // own. The two must come out as separate entries, the signal in front.
    QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<sutrackp>\r\n"
        "<Gleissystem GleissystemID=\"4\">\r\n"
        "<Gleis GleisID=\"1\" Key_Id=\"1\">\r\n<Meldung name=\"Erstes \xC4\" Key_Id=\"900001\" "
        "Position=\"1.5\"/>\r\n</Gleis>\r\n";
    QString switches = QStringLiteral("switch\t1\t\t4\t1\t\n");
    for (int i = 2; i <= kSwitches; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Number and track differ by 7, so mixing up the two columns would show: i = 2 gives
        // number 9 on track 2, and the last switch has number 120007 on track 120000.
        bytes += "<Gleis GleisID=\"" + n + "\" Key_Id=\"" + QByteArray::number(i + 7) + "\"/>\r\n";
        switches += QStringLiteral("switch\t%1\t\t4\t%2\t\n").arg(i + 7).arg(i);
    }
    // This signal stands behind all the switches and must still be printed before them, so no
    // switch may be written until the whole layout has been read. The track "x" shows that the
    // identifier is passed on as text; without a Position its last field is empty.
    bytes +=
        "<Gleis GleisID=\"x\">\r\n<Meldung name=\"Letztes\" Key_Id=\"900002\"/>\r\n</Gleis>\r\n"
        "</Gleissystem>\r\n</sutrackp>\r\n";
    const QString station = QFileInfo(layout).absolutePath() + QStringLiteral("/Gross.anl3");
    ASSERT_TRUE(writeFile(station, bytes));

    const auto lines = cli({"inventory", station}, false);
    ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    // Compared inside EXPECT_TRUE, a mismatch reports just false; EXPECT_EQ would print both texts
    // with more than 120000 lines each.
    EXPECT_TRUE(lines.out == QStringLiteral("signal\t900001\tErstes \u00C4\t4\t1\t1.5\n"
                                            "signal\t900002\tLetztes\t4\tx\t\n") +
                                 switches);
    EXPECT_TRUE(lines.err.isEmpty()) << lines.err.toStdString();

    const auto json = cli({"inventory", station, "--json"}, false);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // The two signals come on top of the 120000 switches, so the switches start at index 2 and the
    // last one is at 120001.
    ASSERT_EQ(array.size(), kSwitches + 2);
    EXPECT_EQ(array[1].toObject().value(QStringLiteral("model")), QStringLiteral("Letztes"));
    EXPECT_EQ(array[2].toObject(), QJsonObject({{"number", "1"},
                                                {"model", QJsonValue()},
                                                {"track_system", "4"},
                                                {"track", "1"},
                                                {"position", QJsonValue()},
                                                {"switch", true}}));
    EXPECT_EQ(array[kSwitches + 1].toObject().value(QStringLiteral("number")), QString::number(kSwitches + 7));
}

// Every signal of one model at once; --dry-run tells which and changes nothing.
TEST_F(SignalCommand, ReplaceFromModelChangesEverySignalOfThatModel)
{
    // Two signals get the same model name in different spelling, and the search below uses a third
    // one, so the match must ignore case. Signal 104 keeps its name and shows that others are left
    // alone.
    signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    eep.signalNames["13"] = "ZWERGSIGNAL";
    eep.signalNames["103"] = "Zwergsignal";
    const QString station = QFileInfo(layout).absolutePath() + QStringLiteral("/Bahnhof.anl3");
    const QByteArray before = eep.bytes();
    ASSERT_TRUE(writeFile(station, before));

    const auto dry = cli({"replace", station, "--from-model", "zwergsignal", "--model", summary.signalNames[1], "--eep",
                          "6", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    // The dry run lists the hits as the inventory would, in the order of the layout and with each
    // name spelled as in the file, then adds the count.
    EXPECT_EQ(dry.out, QStringLiteral("signal\t103\tZwergsignal\t1\t175\t177.9536\n"
                                      "signal\t13\tZWERGSIGNAL\t1\t178\t2.25\n"
                                      "2 signals would change; nothing was changed (--dry-run)\n"));
    EXPECT_EQ(readFile(station), before);
    EXPECT_EQ(entries(QFileInfo(station).absolutePath()).filter(QStringLiteral("Bahnhof")),
              QStringList({"Bahnhof.anl3"}));

    // The same line without --dry-run must change exactly the two signals announced above.
    const auto result =
        cli({"replace", station, "--from-model", "zwergsignal", "--model", summary.signalNames[1], "--eep", "6"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("2 Signale erfolgreich getauscht\n"));
    // One backup covers both replacements: it holds the layout from before the first of them.
    EXPECT_EQ(readFile(station + QStringLiteral(".bak")), before);
    const auto after = cli({"inventory", station}, false);
    // The new name is written to the layout in capitals, so the expected text goes through the
    // same conversion.
    const QString upper = SignalReplacement::capitals(summary.signalNames[1]);
    EXPECT_TRUE(after.out.startsWith(QStringLiteral("signal\t103\t%1\t").arg(upper))) << after.out.toStdString();
    EXPECT_TRUE(after.out.contains(QStringLiteral("signal\t13\t%1\t").arg(upper))) << after.out.toStdString();
    EXPECT_TRUE(after.out.contains(QStringLiteral("signal\t104\tAusfahrsignal Hp2 rechts\t")));

    // No signal of that model: the tab's message, exit 1, nothing changed.
    const QByteArray now = readFile(station);
    // A successful run would have replaced the backup with the current state. That it still equals
    // before shows that a search without a hit leaves an older backup alone.
    const auto none =
        cli({"replace", station, "--from-model", "Gibt es nicht", "--model", summary.signalNames[1], "--eep", "6"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, QStringLiteral("Signal konnte nicht gefunden werden\n"));
    EXPECT_EQ(readFile(station), now);
    EXPECT_EQ(readFile(station + QStringLiteral(".bak")), before);
}
