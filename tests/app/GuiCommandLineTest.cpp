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
                             "WINEPREFIX", "Exit codes:", "trassomat.pdf"})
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuiCommandLine::request(c.line), c.request) << qPrintable(c.line.join(' '));
        // Only a line that starts the window is checked further.
        if (c.request == Request::Run) {
            EXPECT_EQ(GuiCommandLine::unknownArguments(c.line), c.unknown) << qPrintable(c.line.join(' '));
        }
    }
}
