// The window program's command line: --help and --version answer in a
// terminal without a display, the help names everything the program reads,
// and unknown arguments are told apart from the program's own.

#include "TestEnvironment.h"
#include "app/GuiCommandLine.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(GuiCommandLine::request(c.line), c.request) << qPrintable(c.line.join(' '));
        // Only a line that starts the window is checked further.
        if (c.request == Request::Run) {
            EXPECT_EQ(GuiCommandLine::unknownArguments(c.line), c.unknown) << qPrintable(c.line.join(' '));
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
        const GuiCommandLine::VersionChoice choice = GuiCommandLine::versionChoice(c.line);
        EXPECT_EQ(choice.entry, QLatin1String(c.entry)) << qPrintable(c.line.join(' '));
        if (*c.error)
            EXPECT_TRUE(choice.error.contains(QLatin1String(c.error))) << qPrintable(choice.error);
        else
            EXPECT_EQ(choice.error, QString()) << qPrintable(c.line.join(' '));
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
