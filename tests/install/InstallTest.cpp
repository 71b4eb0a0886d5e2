// "cmake --install" of this build into a folder of its own, and what a user
// then finds there: the programs beside their bridge, the manual with the
// licence in the documentation folder, working links on the search path, a
// valid menu entry with its icon, and "Hilfe" opening the installed manual.

#include "shell/Documents.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runProgram(const QString& program, const QStringList& arguments, const QStringList& environment = {},
               int timeoutMs = 120000)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Outcome run;
    if (!process.waitForStarted(30000) || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("%1 did not run to its end: %2").arg(program, process.errorString());
        return run;
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(prefix->isValid());
        const Outcome install = runProgram(QStringLiteral(TRASSOMAT_CMAKE),
                                       {QStringLiteral("--install"), QStringLiteral(TRASSOMAT_BUILD_DIR),
                                        QStringLiteral("--prefix"), prefix->path()});
        installed = install.exitCode == 0;
        installLog = install.out + install.err;
    }
    static void TearDownTestSuite() { prefix.reset(); }

    void SetUp() override { ASSERT_TRUE(installed) << qPrintable(installLog); }

    static QString path(const QString& relative) { return QDir(prefix->path()).filePath(relative); }
    static QString appFolder() { return path(QStringLiteral(TRASSOMAT_APPDIR)); }
    static QString docFolder() { return path(QStringLiteral(TRASSOMAT_DOCDIR)); }

    static std::unique_ptr<QTemporaryDir> prefix;
    static bool installed;
    static QString installLog;
};

std::unique_ptr<QTemporaryDir> Install::prefix;
bool Install::installed = false;
QString Install::installLog;

}  // namespace

TEST_F(Install, TheProgramsLieBesideTheirBridgeWithLinksOnThePath)
{
    for (const QString& name : {QStringLiteral("trassomat"), QStringLiteral("trassomat-cli")}) {
        const QFileInfo program(QDir(appFolder()).filePath(name));
        EXPECT_TRUE(program.isFile() && program.isExecutable()) << qPrintable(program.filePath());
        // bin/ holds relative links, so the tree can be moved (a package's
        // staging folder) and they still hold.
        const QFileInfo link(path(QStringLiteral("bin/") + name));
        ASSERT_TRUE(link.isSymLink()) << qPrintable(link.filePath());
        char target[4096] = {};
        ASSERT_GT(::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1), 0);
        EXPECT_TRUE(QDir::isRelativePath(QFile::decodeName(target))) << target;
        EXPECT_EQ(link.canonicalFilePath(), program.canonicalFilePath());
    }

    // The manual as the build made it, a PDF, where a distribution keeps a
    // package's documents, and only there.
    const QByteArray manual = readFile(QDir(docFolder()).filePath(QStringLiteral("trassomat.pdf")));
    EXPECT_TRUE(manual.startsWith("%PDF-"));
    EXPECT_EQ(manual, readFile(QStringLiteral(TRASSOMAT_BUILD_DIR "/src/trassomat.pdf")));
    EXPECT_FALSE(QFileInfo::exists(QDir(appFolder()).filePath(QStringLiteral("trassomat.pdf"))));
    // The licence beside it, as Debian's copyright file names it.
    const QByteArray copyright = readFile(QDir(docFolder()).filePath(QStringLiteral("copyright")));
    EXPECT_TRUE(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    EXPECT_TRUE(copyright.contains("License: GPL-3.0-or-later"));

    // The bridge for EEP under Wine, where the build made one.
    const QString bridge = QStringLiteral(TRASSOMAT_BRIDGE_EXE);
    if (!bridge.isEmpty()) {
        EXPECT_EQ(readFile(QDir(appFolder()).filePath(QStringLiteral("trassomat-bridge.exe"))), readFile(bridge));
    }
}

TEST_F(Install, BothProgramsAnswerFromThePath)
{
    // By name only, as a user types them after installing.
    const QString searchPath = QStringLiteral("PATH=") + path(QStringLiteral("bin")) + QLatin1Char(':') +
                               qEnvironmentVariable("PATH");
    const Outcome version = runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trassomat-cli --version")},
                                   {searchPath});
    EXPECT_EQ(version.exitCode, 0) << qPrintable(version.err);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("trassomat-cli "))) << qPrintable(version.out);
    // A drawing command runs in the program beside the one the link leads to;
    // that program itself stays off the path.
    const Outcome drawing =
        runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trassomat-cli preview --help")},
                   {searchPath});
    EXPECT_EQ(drawing.exitCode, 0) << qPrintable(drawing.err);
    EXPECT_TRUE(drawing.out.startsWith(QStringLiteral("usage: trassomat-cli preview "))) << qPrintable(drawing.out);
    EXPECT_TRUE(QFileInfo(QDir(appFolder()).filePath(QStringLiteral("trassomat-cli-draw"))).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bin/trassomat-cli-draw"))));
    const Outcome help = runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trassomat --help")},
                                {searchPath, QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=")});
    EXPECT_EQ(help.exitCode, 0) << qPrintable(help.err);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: trassomat "))) << qPrintable(help.out);
}

TEST_F(Install, TheMenuEntryValidatesAndItsIconIsThereInEverySize)
{
    const QString desktop = path(QStringLiteral("share/applications/trassomat.desktop"));
    ASSERT_TRUE(QFileInfo(desktop).isFile());
    const Outcome validate = runProgram(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(validate.exitCode, 0) << qPrintable(validate.err);
    // Hints count too: a clean file gives no output at all.
    EXPECT_EQ(validate.out + validate.err, QString());

    const QByteArray entry = readFile(desktop);
    EXPECT_TRUE(entry.contains("\nExec=trassomat %f\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-eep-anlage;\n"));
    EXPECT_TRUE(entry.contains("\nIcon=trassomat\n"));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(path(QStringLiteral("share/icons/hicolor/%1x%1/apps/trassomat.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_TRUE(icon.hasAlphaChannel()) << size;
    }
}

// What a desktop and a software centre read of the installed tree: the type
// of EEP layouts the menu entry opens, known by its extension once
// shared-mime-info has read the tree, and the AppStream metadata, valid.
TEST_F(Install, TheLayoutTypeIsKnownAndTheMetadataValidates)
{
    const QString mime = path(QStringLiteral("share/mime"));
    ASSERT_TRUE(QFileInfo(mime + QStringLiteral("/packages/trassomat.xml")).isFile());
    const Outcome update = runProgram(QStringLiteral("update-mime-database"), {mime});
    ASSERT_EQ(update.exitCode, 0) << qPrintable(update.err);
    EXPECT_TRUE(readFile(mime + QStringLiteral("/globs2")).contains(":application/x-eep-anlage:*.anl3"))
        << readFile(mime + QStringLiteral("/globs2")).constData();

    const QString metainfo = path(QStringLiteral("share/metainfo/io.github.trassomat.trassomat.metainfo.xml"));
    ASSERT_TRUE(QFileInfo(metainfo).isFile());
    const Outcome validate =
        runProgram(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), metainfo});
    EXPECT_EQ(validate.exitCode, 0) << qPrintable(validate.out + validate.err);
    // Not even a pedantic remark: the only line is the verdict.
    EXPECT_EQ(validate.out.trimmed().split(QLatin1Char('\n')).size(), 1) << qPrintable(validate.out);
    const QByteArray component = readFile(metainfo);
    EXPECT_TRUE(component.contains("<launchable type=\"desktop-id\">trassomat.desktop</launchable>"));
    EXPECT_TRUE(component.contains("<summary xml:lang=\"de\">"));
    EXPECT_TRUE(component.contains("<project_license>GPL-3.0-or-later</project_license>"));
}

// The installed window program, started through its link in bin/, on a real
// (virtual) display: a click on "Hilfe" hands the desktop the installed
// manual in the documentation folder, the file OpenDocument was given.
TEST_F(Install, HilfeOpensTheInstalledManual)
{
    QTemporaryDir work;
    const QString record = work.filePath(QStringLiteral("opened"));
    const Outcome click = runProgram(QStringLiteral(TRASSOMAT_CLICK_HELP),
                                 {path(QStringLiteral("bin/trassomat")), record, QStringLiteral("--resbase"), work.path()});
    ASSERT_EQ(click.exitCode, 0) << qPrintable(click.err);
    const QString manual = QFileInfo(QDir(docFolder()).filePath(QStringLiteral("trassomat.pdf"))).canonicalFilePath();
    ASSERT_FALSE(manual.isEmpty());
    EXPECT_EQ(QString::fromUtf8(readFile(record)),
              QString::fromUtf8(QUrl::fromLocalFile(manual).toEncoded()) + QLatin1Char('\n'));
    // The rule the program follows: from its own folder, links resolved.
    EXPECT_EQ(
        QFileInfo(helpDocumentPathIn(AppFolderOf(QFileInfo(path(QStringLiteral("bin/trassomat"))).canonicalFilePath())))
            .canonicalFilePath(),
        manual);
}

// The manual pages and completions made from the programs' declarations, where
// man, bash-completion and zsh look for them; the page of trassomat-cli
// names every command the installed program lists.
TEST_F(Install, ManualPagesAndCompletionsAreInstalledForTheInstalledCommands)
{
    for (const char* page : {"trassomat", "trassomat-cli"}) {
        const QString file = path(QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(page)));
        ASSERT_TRUE(QFileInfo(file).isFile()) << page;
        const Outcome shown = runProgram(
            QStringLiteral("man"), {QStringLiteral("-l"), file},
            {QStringLiteral("MANPAGER=cat"), QStringLiteral("MANWIDTH=100"), QStringLiteral("LANG=C.UTF-8")});
        EXPECT_EQ(shown.exitCode, 0) << page << qPrintable(shown.err);
        EXPECT_TRUE(shown.out.contains(QStringLiteral("--resbase DIR"))) << page;
    }
    const Outcome help = runProgram(path(QStringLiteral("bin/trassomat-cli")), {QStringLiteral("--help")});
    const QString commandsList =
        help.out.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList commands;
    for (const QString& line : commandsList.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
            commands << line.simplified().section(QLatin1Char(' '), 0, 0);
    }
    EXPECT_GE(commands.size(), 10) << qPrintable(help.out);
    const Outcome page = runProgram(
        QStringLiteral("man"), {QStringLiteral("-l"), path(QStringLiteral("share/man/man1/trassomat-cli.1.gz"))},
        {QStringLiteral("MANPAGER=cat"), QStringLiteral("MANWIDTH=200"), QStringLiteral("LANG=C.UTF-8")});
    for (const QString& command : commands)
        EXPECT_TRUE(page.out.contains(QStringLiteral("trassomat-cli ") + command)) << qPrintable(command);

    const QString bash = path(QStringLiteral("share/bash-completion/completions/trassomat-cli"));
    ASSERT_TRUE(QFileInfo(bash).isFile());
    const Outcome completed =
        runProgram(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("source '%1'; COMP_WORDS=(trassomat-cli ''); COMP_CWORD=1; "
                                                         "_trassomat_cli; echo \"${COMPREPLY[*]}\"")
                                              .arg(bash)});
    EXPECT_EQ(completed.out.simplified(), commands.join(QLatin1Char(' '))) << qPrintable(completed.err);
    const QByteArray zsh = readFile(path(QStringLiteral("share/zsh/vendor-completions/_trassomat-cli")));
    EXPECT_TRUE(zsh.startsWith("#compdef trassomat-cli\n"));
}
