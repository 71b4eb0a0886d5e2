// What trassomat-cli loads: the commands that draw nothing run in a program
// without QtGui, and the drawing commands are handed, line and streams
// unchanged, to trassomat-cli-draw beside it.

#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#endif

using TestEnvironment::ProcessResult;

namespace {

ProcessResult cli(const QStringList& arguments, const QStringList& environment = {})
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 60000, environment);
}

#ifdef Q_OS_LINUX
// The shared objects the dynamic linker opened for the line, as LD_DEBUG=libs tells them.
bool loadsQtGui(const ProcessResult& result)
{
    return result.err.contains(QStringLiteral("libQt6Gui"));
}

TEST(CliLoading, CommandsThatDrawNothingLoadNoQtGui)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("small.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("hallo\n");
    }
    const QString ini = folder.filePath(QStringLiteral("a.ini"));
    {
        QFile out(ini);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[Abschnitt]\nSchluessel=Wert\n");
    }
    const QStringList debug{QStringLiteral("LD_DEBUG=libs")};
    const QList<QStringList> lines{
        {QStringLiteral("md5"), file},
        {QStringLiteral("md5"), QStringLiteral("--text"), QStringLiteral("Größe")},
        {QStringLiteral("ini"), ini, QStringLiteral("Abschnitt"), QStringLiteral("Schluessel")},
        {QStringLiteral("overland"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("connect"), QStringLiteral("--json")},
        {QStringLiteral("--version")},
        {QStringLiteral("md5"), QStringLiteral("--help")},
    };
    for (const QStringList& line : lines) {
        const ProcessResult result = cli(line, debug);
        const QString what = line.join(QLatin1Char(' '));
        EXPECT_FALSE(loadsQtGui(result)) << qPrintable(what);
        // The debug output shows that the libraries were listed at all.
        EXPECT_TRUE(result.err.contains(QStringLiteral("libQt6Core"))) << qPrintable(what);
    }
    // The md5 of a file is still printed as before.
    const ProcessResult md5 = cli({QStringLiteral("md5"), file});
    EXPECT_EQ(md5.exitCode, 0);
    EXPECT_EQ(md5.out.trimmed().toLower(), QStringLiteral("aee97cb3ad288ef0add6c6b5b5fae48a"));
}

TEST(CliLoading, DrawingCommandsAndTheListOfAllCommandsLoadQtGuiOnlyThen)
{
    const QStringList debug{QStringLiteral("LD_DEBUG=libs")};
    const ProcessResult preview = cli(
        {QStringLiteral("preview"), QStringLiteral("/nonexistent/a.gsb"), QStringLiteral("/nonexistent/a.png")}, debug);
    EXPECT_EQ(preview.exitCode, 1);
    EXPECT_TRUE(loadsQtGui(preview));
    const ProcessResult help = cli({QStringLiteral("--help")}, debug);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("  preview ")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("  catalogue ")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("  md5 ")));
}
#endif

// The line reaches the drawing commands as it was typed: spaces, umlauts and
// the exit code included.
TEST(CliLoading, DrawingCommandsGetTheLineUnchanged)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString model = folder.filePath(QStringLiteral("kein Modell äöü.gsb"));
    const ProcessResult missing = cli({QStringLiteral("preview"), model, folder.filePath(QStringLiteral("b.png"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QDir::toNativeSeparators(model)) || missing.err.contains(model))
        << qPrintable(missing.err);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("trassomat-cli preview: "))) << qPrintable(missing.err);

    const ProcessResult usage = cli({QStringLiteral("preview"), QStringLiteral("--size"), QStringLiteral("x")});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("usage: trassomat-cli preview "))) << qPrintable(usage.err);

    const ProcessResult unknown = cli({QStringLiteral("vorschau")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("trassomat-cli: unknown command 'vorschau'\n")))
        << qPrintable(unknown.err);
}

#ifndef Q_OS_WIN
// The commands that need nothing of the EEP installation do not read the
// registry of the Wine prefix (a fresh prefix holds megabytes of it, read at
// every start). A read is seen by the registry files' access times, set far
// back first; where the file system keeps no access times the test is skipped.
namespace {
bool setAccessedLongAgo(const QString& path)
{
    const timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};  // 2000-01-01, modification kept
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

time_t accessed(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_atim.tv_sec : 0;
}
}  // namespace

TEST(CliLoading, CommandsThatNeedNoInstallationLeaveTheRegistryUnread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList registry;
    for (const char* name : {"system.reg", "user.reg"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
            "[Software\\\\Wine] 1700000000\n\"Version\"=\"win10\"\n");
        registry << path;
    }
    {
        ASSERT_TRUE(setAccessedLongAgo(registry.first()));
        QFile probe(registry.first());
        ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
        probe.readAll();
        if (accessed(registry.first()) < 1000000000)
            GTEST_SKIP() << "the file system keeps no access times";
    }
    const QString file = folder.filePath(QStringLiteral("klein.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("hallo\n");
    }
    const QStringList prefix{QStringLiteral("WINEPREFIX=") + folder.path()};
    const QList<QStringList> lines{
        {QStringLiteral("md5"), file},
        {QStringLiteral("overland"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("connect")},
        {QStringLiteral("ini"), file, QStringLiteral("A"), QStringLiteral("B")},
    };
    for (const QStringList& line : lines) {
        for (const QString& path : registry)
            ASSERT_TRUE(setAccessedLongAgo(path));
        const ProcessResult result = TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), line, 60000, prefix);
        EXPECT_NE(result.exitCode, -1) << qPrintable(result.err);
        for (const QString& path : registry)
            EXPECT_LT(accessed(path), 1000000000)
                << qPrintable(line.join(QLatin1Char(' '))) << " read " << qPrintable(path);
    }
    // A command that works with the installation still reads it.
    for (const QString& path : registry)
        ASSERT_TRUE(setAccessedLongAgo(path));
    const ProcessResult eep =
        TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), {QStringLiteral("eep")}, 60000, prefix);
    EXPECT_NE(eep.exitCode, -1);
    EXPECT_GT(accessed(registry.first()), 1000000000);
}

// A broken installation without the drawing program says what is missing
// instead of crashing, and the commands that draw nothing still work.
TEST(CliLoading, AMissingDrawingProgramIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString alone = folder.filePath(QStringLiteral("trassomat-cli"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TRASSOMAT_CLI"), alone));
    qputenv("TRASSOMAT_CLI_ALONE", QFile::encodeName(alone));
    const ProcessResult preview =
        TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI_ALONE"),
                             {QStringLiteral("preview"), QStringLiteral("a.gsb"), QStringLiteral("b.png")}, 60000);
    EXPECT_EQ(preview.exitCode, 1);
    EXPECT_TRUE(preview.err.startsWith(QStringLiteral("trassomat-cli: cannot run ") +
                                       folder.filePath(QStringLiteral("trassomat-cli-draw: "))))
        << qPrintable(preview.err);
    const ProcessResult md5 =
        TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI_ALONE"), {QStringLiteral("md5"), alone}, 60000);
    EXPECT_EQ(md5.exitCode, 0);
    EXPECT_EQ(md5.out.trimmed().size(), 32);
}
#endif

}  // namespace
