// The window program's command line: --help and --version answer in a
// terminal without a display, the help names everything the program reads,
// and unknown arguments are told apart from the program's own.

#include "EepTreeGenerator.h"
#include "LocalServerWait.h"
#include "TestEnvironment.h"
#include "app/GuiCommandLine.h"
#include "app/SingleInstanceGui.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using TestEnvironment::ProcessResult;

namespace {

// No display at all: the xcb platform would fail to connect, so an answer
// proves the program never asked for one.
ProcessResult gui(const QStringList& arguments)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_GUI"), arguments, 30000,
                                {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY="),
                                 QStringLiteral("WAYLAND_DISPLAY=")});
}

// What the window program says on standard error from its start until it
// runs (a second start has reached it), started with `arguments` in the
// Wine prefix `prefix`.
QByteArray startupMessages(const QStringList& arguments, const QString& prefix)
{
    const QString program = qEnvironmentVariable("TRASSOMAT_GUI");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, arguments);
    QByteArray err;
    if (first.waitForStarted(10000) &&
        waitForServer(SingleInstanceGui::serverNameFor(SettingsStore().location()), 60000)) {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(program, {});
        second.waitForFinished(60000);
        QElapsedTimer timer;
        timer.start();
        while (!err.contains("brought this window to the front") && timer.elapsed() < 20000) {
            first.waitForReadyRead(200);
            err += first.readAllStandardError();
        }
    }
    first.kill();
    first.waitForFinished(10000);
    return err + first.readAllStandardError();
}

}  // namespace

TEST(GuiCommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    const ProcessResult help = gui({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << qPrintable(help.err);
    EXPECT_TRUE(help.err.isEmpty()) << qPrintable(help.err);
    EXPECT_EQ(help.out, GuiCommandLine::help());
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: trassomat [--resbase DIR]\n")));
    // Everything main() reads from its line.
    for (const char* item : {"--resbase DIR", "--preview MODEL.gsb", "uninstall", "-h, --help", "--version",
                             "WINEPREFIX", "Exit codes:", "trassomat.pdf", "--eep N", "--plugin N"})
        EXPECT_TRUE(help.out.contains(QLatin1String(item))) << item;

    // Wherever it stands, and for -h; not after "--".
    EXPECT_EQ(gui({QStringLiteral("--resbase"), QStringLiteral("/x"), QStringLiteral("-h")}).out, help.out);

    const ProcessResult version = gui({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("trassomat ")));
    EXPECT_TRUE(version.out.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(version.out.count(QLatin1Char('.')), 2) << qPrintable(version.out);
}

TEST(GuiCommandLine, RequestsAndUnknownArguments)
{
    using GuiCommandLine::Request;
    const struct {
        QStringList line;
        Request request;
        QStringList unknown;
    } cases[] = {
        {{}, Request::Run, {}},
        {{"--resbase", "/eep"}, Request::Run, {}},
        {{"--preview", "Haus.gsb", "--resbase", "/eep"}, Request::Run, {}},
        {{"uninstall"}, Request::Run, {}},
        // "uninstall" only alone; elsewhere it is a stray word.
        {{"uninstall", "--resbase", "/eep"}, Request::Run, {"uninstall"}},
        {{"--resbase", "/eep", "--bogus", "x"}, Request::Run, {"--bogus", "x"}},
        // Help wins over the version, wherever each stands.
        {{"--version", "--resbase", "/eep", "--help"}, Request::Help, {}},
        {{"--resbase", "/eep", "--version"}, Request::Version, {}},
        {{"--", "--help"}, Request::Run, {"--", "--help"}},
        // The EEP version, as trassomat-cli takes it.
        {{"--resbase", "/eep", "--eep", "6"}, Request::Run, {}},
        {{"--eep=5", "--plugin=3", "--resbase=/eep"}, Request::Run, {}},
        {{"--eep", "5", "--plugin", "4", "--bogus"}, Request::Run, {"--bogus"}},
    };
    for (const auto& c : cases) {
        const GuiCommandLine::Line line = GuiCommandLine::read(c.line);
        EXPECT_EQ(line.request, c.request) << qPrintable(c.line.join(' '));
        // Only a line that starts the window is checked further.
        if (c.request == Request::Run) {
            EXPECT_EQ(line.unknown, c.unknown) << qPrintable(c.line.join(' '));
        }
    }
}

// The layout a desktop's "open with" passes: the first word naming an .anl3.
TEST(GuiCommandLine, TheFirstLayoutOnTheLineIsOpened)
{
    const struct {
        QStringList line;
        QString layout;
        QStringList unknown;
    } cases[] = {
        {{"/eep/Anlagen/Bahnhof.anl3"}, "/eep/Anlagen/Bahnhof.anl3", {}},
        {{"--resbase", "/eep", "C:\\EEP\\Anlagen\\GROSS.ANL3"}, "C:\\EEP\\Anlagen\\GROSS.ANL3", {}},
        {{"a.anl3", "b.anl3"}, "a.anl3", {"b.anl3"}},
        {{"Notiz.txt", "a.anl3"}, "a.anl3", {"Notiz.txt"}},
        // The value of an option, an option itself and "uninstall" are no layouts.
        {{"--resbase", "x.anl3"}, "", {}},
        {{"--x.anl3"}, "", {"--x.anl3"}},
        {{"Anlage.anl3.bak"}, "", {"Anlage.anl3.bak"}},
        {{"uninstall"}, "", {}},
    };
    for (const auto& c : cases) {
        GuiCommandLine::Line line = GuiCommandLine::read(c.line);
        line.leaveToQt(c.line);
        EXPECT_EQ(line.layout, c.layout) << qPrintable(c.line.join(' '));
        EXPECT_EQ(line.unknown, c.unknown) << qPrintable(c.line.join(' '));
    }
    // A layout that was the value of one of Qt's options is Qt's.
    GuiCommandLine::Line line = GuiCommandLine::read({"-stylesheet", "s.anl3"});
    line.leaveToQt({});
    EXPECT_EQ(line.layout, QString());
}

namespace {

QString storedTab()
{
    return SettingsStore().SettingRead(QStringLiteral("Settings"), QStringLiteral("Tab"), QString());
}

// Whether the running window shows "Landschaft generieren" (the fourth tab)
// within `timeoutMs`, as the tab it stores tells.
bool landscapeShown(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (storedTab() == QLatin1String("4"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

}  // namespace

// "trassomat X.anl3", as the desktop file's %f starts it, opens the layout on
// "Landschaft generieren"; with the window running, a second such start hands
// its layout to the running window.
TEST(GuiCommandLine, ALayoutOnTheLineOpensOnLandschaftGenerierenAlsoFromASecondStart)
{
    QTemporaryDir resources;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(resources.path(), EepTreeGenerator::Options(), summary));
    ASSERT_FALSE(summary.layoutFiles.isEmpty());
    const QString layout = resources.path() + QString(summary.layoutFiles.first()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    ASSERT_TRUE(QFileInfo(layout).isFile()) << qPrintable(layout);
    const QString program = qEnvironmentVariable("TRASSOMAT_GUI");
    const QString server = SingleInstanceGui::serverNameFor(SettingsStore().location());
    const QStringList resbase{QStringLiteral("--resbase"), resources.path()};

    for (const bool secondStart : {false, true}) {
        SCOPED_TRACE(secondStart ? "second start" : "first start");
        SettingsStore().SettingsDeleteAll();
        SettingsStore().SettingWrite(QStringLiteral("Settings"), QStringLiteral("Tab"), QStringLiteral("1"));
        QProcess first;
        first.start(program, secondStart ? resbase : resbase + QStringList{layout});
        ASSERT_TRUE(first.waitForStarted(10000));
        ASSERT_TRUE(waitForServer(server, 60000)) << "the window never listened";
        if (secondStart) {
            QThread::msleep(1500);  // the window's own start is over
            EXPECT_EQ(storedTab(), QStringLiteral("1"));
            QProcess second;
            // Named relative to the second start's folder, as a file manager may.
            second.setWorkingDirectory(QFileInfo(layout).absolutePath());
            second.start(program, resbase + QStringList{QFileInfo(layout).fileName()});
            ASSERT_TRUE(second.waitForFinished(60000));
            EXPECT_EQ(second.exitCode(), 0);
        }
        EXPECT_TRUE(landscapeShown(20000)) << "stored tab " << qPrintable(storedTab());
        first.kill();
        first.waitForFinished(10000);
        const QByteArray err = first.readAllStandardError();
        EXPECT_FALSE(err.contains("ignoring the argument")) << err.constData();
        if (secondStart) {
            EXPECT_TRUE(err.contains("a second start asked to open " + QFile::encodeName(layout))) << err.constData();
        }
    }
}

TEST(GuiCommandLine, EepAndPluginChooseAnEntryOfTheVersionList)
{
    const struct {
        QStringList line;
        const char* entry;
        const char* error;  // a part of it
    } cases[] = {
        {{}, "", ""},
        {{"--resbase", "/eep"}, "", ""},
        {{"--eep", "4"}, "EEP4", ""},
        {{"--eep", "5"}, "EEP5", ""},
        {{"--eep", "5", "--plugin", "0"}, "EEP5", ""},
        {{"--plugin", "3", "--eep", "5"}, "EEP5 Plugin3", ""},
        {{"--eep=5", "--plugin=4"}, "EEP5 Plugin4", ""},
        {{"--eep", "5", "--plugin", "5"}, "EEP5 Plugin5", ""},
        {{"--resbase", "/eep", "--eep", "6"}, "EEP6", ""},
        {{"--eep", "6", "--plugin", "0"}, "EEP6", ""},
        // The last one given counts, as on trassomat-cli's line.
        {{"--eep", "4", "--eep", "6"}, "EEP6", ""},
        // Everything else is a usage error.
        {{"--eep", "9"}, "", "--eep needs 4, 5 or 6, not '9'"},
        {{"--eep", "0"}, "", "--eep needs 4, 5 or 6"},
        {{"--eep", "sechs"}, "", "--eep needs 4, 5 or 6, not 'sechs'"},
        {{"--eep"}, "", "--eep needs a number"},
        {{"--eep", "5", "--plugin"}, "", "--plugin needs a number"},
        {{"--plugin", "3"}, "", "--plugin needs --eep"},
        {{"--eep", "5", "--plugin", "99"}, "", "--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '99'"},
        {{"--eep", "5", "--plugin", "8"}, "", "--plugin needs 3, 4 or 5"},
        {{"--eep", "6", "--plugin", "3"}, "", "--plugin 3 needs --eep 5"},
        // After "--" nothing is an option.
        {{"--", "--eep", "9"}, "", ""},
    };
    for (const auto& c : cases) {
        const GuiCommandLine::Line choice = GuiCommandLine::read(c.line);
        EXPECT_EQ(choice.versionEntry, QLatin1String(c.entry)) << qPrintable(c.line.join(' '));
        if (*c.error)
            EXPECT_TRUE(choice.usageError.contains(QLatin1String(c.error))) << qPrintable(choice.usageError);
        else
            EXPECT_EQ(choice.usageError, QString()) << qPrintable(c.line.join(' '));
    }
}

// A version outside the list ends the program before it needs a display.
TEST(GuiCommandLine, AnEepVersionOutsideTheListIsAUsageError)
{
    const ProcessResult nine =
        gui({QStringLiteral("--resbase"), QStringLiteral("/eep"), QStringLiteral("--eep"), QStringLiteral("9")});
    EXPECT_EQ(nine.exitCode, 2);
    EXPECT_EQ(nine.out, QString());
    EXPECT_EQ(nine.err, QStringLiteral("Trassomat: --eep needs 4, 5 or 6, not '9' (trassomat --help lists the "
                                       "options)\n"));
    const ProcessResult plugin = gui({QStringLiteral("--plugin"), QStringLiteral("3")});
    EXPECT_EQ(plugin.exitCode, 2);
    EXPECT_TRUE(plugin.err.contains(QStringLiteral("--plugin needs --eep"))) << qPrintable(plugin.err);
}

TEST(GuiCommandLine, OnlyTheExactWordUninstallAloneCounts)
{
    EXPECT_TRUE(GuiCommandLine::read({QStringLiteral("uninstall")}).uninstall);
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"Uninstall"}, QStringList{"UNINSTALL"}, QStringList{"uninstall "},
          QStringList{" uninstall"}, QStringList{"uninstall", "x"}, QStringList{"/uninstall"},
          QStringList{"--resbase", "/eep", "uninstall"}})
        EXPECT_FALSE(GuiCommandLine::read(arguments).uninstall) << qPrintable(arguments.join('|'));
}

// Every option of the window is read in both forms, and a value that is
// missing is a usage error whichever option lacks it.
TEST(GuiCommandLine, OptionsTakeTheirValueAloneOrJoined)
{
    const struct {
        QStringList line;
        const char* resbase;
        const char* preview;
        const char* error;
    } cases[] = {
        {{"--resbase", "/eep"}, "/eep", "", ""},
        {{"--resbase=/eep", "--preview=Haus.gsb"}, "/eep", "Haus.gsb", ""},
        {{"--preview", "Haus.gsb", "--resbase", "/a", "--resbase", "/b"}, "/b", "Haus.gsb", ""},
        // After "--" nothing is an option.
        {{"--", "--resbase", "/eep"}, "", "", ""},
        {{"--resbase"}, "", "", "--resbase needs a folder: trassomat --resbase DIR"},
        {{"--resbase="}, "", "", "--resbase needs a folder: trassomat --resbase DIR"},
        {{"--resbase", "/eep", "--preview"}, "/eep", "", "--preview needs a model file: trassomat --preview MODEL.gsb"},
        // The version is named first, as before the display.
        {{"--eep", "9", "--resbase"}, "", "", "--eep needs 4, 5 or 6, not '9' (trassomat --help lists the options)"},
        {{"--version=2"}, "", "", "--version takes no value (trassomat --help lists the options)"},
    };
    for (const auto& c : cases) {
        const GuiCommandLine::Line line = GuiCommandLine::read(c.line);
        EXPECT_EQ(line.resbase, QLatin1String(c.resbase)) << qPrintable(c.line.join(' '));
        EXPECT_EQ(line.previewModel, QLatin1String(c.preview)) << qPrintable(c.line.join(' '));
        EXPECT_EQ(line.usageError, QLatin1String(c.error)) << qPrintable(c.line.join(' '));
    }
}

// What Qt's application took from the line is no stray word of the program's.
TEST(GuiCommandLine, QtsOwnOptionsAreLeftToQt)
{
    GuiCommandLine::Line line =
        GuiCommandLine::read({"-platform", "offscreen", "--resbase", "/eep", "--bogus", "-style", "fusion"});
    EXPECT_EQ(line.unknown, (QStringList{"-platform", "offscreen", "--bogus", "-style", "fusion"}));
    line.leaveToQt({"--resbase", "/eep", "--bogus"});
    EXPECT_EQ(line.unknown, QStringList{"--bogus"});
    EXPECT_FALSE(line.uninstall);
    EXPECT_EQ(line.resbase, QStringLiteral("/eep"));

    GuiCommandLine::Line uninstall = GuiCommandLine::read({"-platform", "offscreen", "uninstall"});
    EXPECT_FALSE(uninstall.uninstall);
    uninstall.leaveToQt({"uninstall"});
    EXPECT_TRUE(uninstall.uninstall);
    EXPECT_EQ(uninstall.unknown, QStringList());
}

// A line the window refuses ends before a display is needed, whichever option is wrong.
TEST(GuiCommandLine, AMissingValueIsAUsageErrorWithoutADisplay)
{
    for (const char* option : {"--resbase", "--preview"}) {
        const ProcessResult result = gui({QLatin1String(option)});
        EXPECT_EQ(result.exitCode, 2) << option << qPrintable(result.err);
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("Trassomat: %1 needs a").arg(QLatin1String(option))))
            << qPrintable(result.err);
    }
}

// A Wine prefix whose registry has no EEP: the program tells that it cannot
// detect the version, unless the line chose one.
TEST(GuiCommandLine, AVersionOnTheLineSilencesTheMissingRegistryKey)
{
    QTemporaryDir prefix;
    QTemporaryDir resources;
    for (const char* name : {"system.reg", "user.reg"}) {
        QFile file(QDir(prefix.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("WINE REGISTRY Version 2\n");
    }
    const struct {
        QStringList options;
        bool warned;
    } cases[] = {
        {{}, true},
        {{"--eep", "6"}, false},
        {{"--eep=5", "--plugin", "3"}, false},
    };
    for (const auto& c : cases) {
        SettingsStore().SettingsDeleteAll();
        const QByteArray err = startupMessages(QStringList{"--resbase", resources.path()} + c.options, prefix.path());
        ASSERT_TRUE(err.contains("brought this window to the front")) << err.constData();
        EXPECT_EQ(err.contains("choose one with --eep N"), c.warned) << err.constData();
        EXPECT_EQ(err.contains("the EEP version is unknown"), c.warned) << err.constData();
    }
}
