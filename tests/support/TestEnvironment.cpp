/*
 * Gives tests a temporary folder for settings and data, and runs programs whose paths stand in
 * environment variables. isolate changes the environment of the test process itself, and started
 * programs inherit it, so it has to come before them. For tests of missing write access,
 * takeWriteAccess removes the write bits of a folder and withoutWriteAccess runs the program;
 * since permission bits do not stop root, a test running as root starts it under another user id.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <grp.h>
#include <unistd.h>
#endif

namespace TestEnvironment {

namespace {
// Returns a reference to the pointer, so that isolate can set it; it is null until then.
QTemporaryDir*& sandboxDir()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}
}  // namespace

void isolate()
{
    // Later calls keep the first folder, so paths already taken from it stay valid.
    if (sandboxDir())
        return;
    sandboxDir() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/trassomat-test-XXXXXX"));
    const QString root = sandboxDir()->path();
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(root).filePath(QStringLiteral("data")).toLocal8Bit());
    // This folder is named but not created, unlike config and data, so programs find no Wine
    // prefix there.
    qputenv("WINEPREFIX", QDir(root).filePath(QStringLiteral("no-wine")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", root.toLocal8Bit());
}

QString sandbox()
{
    return sandboxDir() ? sandboxDir()->path() : QString();
}

ProcessResult run(const QString& variable, const QStringList& arguments, int timeoutMs,
                  const QStringList& extraEnvironment)
{
    ProcessResult result;
    const QString program = qEnvironmentVariable(variable.toLatin1().constData());
    if (program.isEmpty()) {
        result.err = QStringLiteral("environment variable %1 is not set").arg(variable);
        return result;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment) {
        // Split at the first equals sign, so "A=b=c" sets A to "b=c". An entry replaces an
        // inherited variable of the same name.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        environment.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The limit applies to the start and to the run separately, so a call may take up to about
    // twice as long.
    if (!process.waitForStarted(timeoutMs)) {
        result.err = process.errorString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits until the killed process is really gone before its QProcess object is destroyed.
        process.waitForFinished();
        result.err = QStringLiteral("timed out");
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // After a crash the exit code has no meaning, so -1 stands for it.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

namespace {

#ifndef Q_OS_WIN
constexpr uid_t kNobody = 65534;

// Readable (and folders enterable) by others: `path`, what is below it, and
// the folders above it up to the root.
void openToOthers(const QString& path)
{
    const auto open = [](const QString& entry) {
        QFile::Permissions permissions = QFile::permissions(entry);
        // Bits are only added, so the owner's rights stay as they were. A folder also needs the
        // execute bit to be entered.
        permissions |= QFile::ReadOther | QFile::ReadGroup;
        if (QFileInfo(entry).isDir())
            permissions |= QFile::ExeOther | QFile::ExeGroup;
        QFile::setPermissions(entry, permissions);
    };
    QDirIterator below(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        open(below.next());
    // A file can be reached only if each folder above it can be entered, so the way up is opened
    // too, except the root itself.
    for (QDir up(path); !up.isRoot(); up.cdUp())
        open(up.path());
}
#endif

}  // namespace

bool takeWriteAccess(const QString& folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return false;
#else
    // Root's files may be closed to the other user id, which must still read them, so that a
    // failure comes from the missing write access alone.
    if (::geteuid() == 0) {
        openToOthers(sandbox());
        openToOthers(folder);
    }
    // Changes the folder only: files cannot be created or removed in it, but those already there
    // keep their own permissions.
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::ExeOther);
#endif
}

void giveWriteAccess(const QString& folder)
{
    // Gives back only the owner's write bit, enough for the owner to clean up; the read access
    // given to others remains.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOwner);
}

ProcessResult withoutWriteAccess(const QString& variable, const QStringList& arguments, int timeoutMs)
{
    ProcessResult result;
#ifdef Q_OS_WIN
    Q_UNUSED(variable);
    Q_UNUSED(arguments);
    Q_UNUSED(timeoutMs);
    result.err = QStringLiteral("not on Windows");
#else
    const QString program = qEnvironmentVariable(variable.toLatin1().constData());
    openToOthers(program);
    QProcess process;
    if (::geteuid() == 0) {
        process.setChildProcessModifier([] {
            // Groups go first, because after setuid the process no longer has the right to change
            // them. If a step fails, _exit ends the child at once with 125, without running the
            // parent's exit handlers, and the program never runs as root.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(125);
        });
    }
    process.start(program, arguments);
    // Failing to start and running too long are reported with the same message, and both end with
    // the process killed.
    if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not start or end");
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
#endif
    return result;
}

}  // namespace TestEnvironment
