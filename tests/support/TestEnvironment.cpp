#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace TestEnvironment {

namespace {
QTemporaryDir*& sandboxDir()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}
}  // namespace

void isolate()
{
    if (sandboxDir())
        return;
    sandboxDir() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/trassomat-test-XXXXXX"));
    const QString root = sandboxDir()->path();
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(root).filePath(QStringLiteral("data")).toLocal8Bit());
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
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        environment.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        result.err = process.errorString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("timed out");
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

}  // namespace TestEnvironment
