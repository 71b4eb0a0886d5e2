/*
 * Collects the program paths fixed at build time, the variables in session.env and the wine found
 * on the PATH. An obstacle ends up in skipReason, and an early return leaves later fields empty,
 * so callers check skipReason first.
 */
#include "WineSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

WineSession WineSession::load()
{
    WineSession session;
    session.bridgeExe = QStringLiteral(TRASSOMAT_BRIDGE_EXE);
    session.fakeEepExe = QStringLiteral(TRASSOMAT_FAKE_EEP_EXE);
    session.smokeExe = QStringLiteral(TRASSOMAT_SMOKE_EXE);
    if (session.bridgeExe.isEmpty() || session.fakeEepExe.isEmpty()) {
        session.skipReason = QStringLiteral(
            "the Windows programs were not built: x86_64-w64-mingw32-g++ is missing (scripts/deps installs it)");
        return session;
    }

    const QString envFile = QDir(QStringLiteral(TRASSOMAT_WINE_SESSION_DIR)).filePath(QStringLiteral("session.env"));
    QFile file(envFile);
    if (!file.open(QIODevice::ReadOnly)) {
        session.skipReason = QStringLiteral(
                                 "no Wine session at %1: run the tests through ctest, whose fixture "
                                 "starts it, or tests/wine/wine-session start %2")
                                 .arg(envFile, QStringLiteral(TRASSOMAT_WINE_SESSION_DIR));
        return session;
    }
    // The inherited environment is the base; a line of the file replaces a variable of the same
    // name.
    session.environment = QProcessEnvironment::systemEnvironment();
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Skips blank lines and lines without a name. Only the first '=' separates, so "A=b=c"
        // sets A to "b=c".
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == QLatin1String("TRASSOMAT_WINE_SKIP"))
            session.skipReason = value;
        else
            session.environment.insert(key, value);
    }
    // Read after the loop, so that the file's prefix wins over an inherited one.
    session.prefix = session.environment.value(QStringLiteral("WINEPREFIX"));
    session.wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    // A reason given by the session is kept.
    if (session.skipReason.isEmpty() && session.wine.isEmpty())
        session.skipReason = QStringLiteral("wine is not installed");
    return session;
}

QString WineSession::windowsPath(const QString& path)
{
    // "/tmp/a.txt" becomes "Z:\tmp\a.txt"; a relative path is first resolved against the current
    // directory.
    return QStringLiteral("Z:") + QFileInfo(path).absoluteFilePath().replace(QLatin1Char('/'), QLatin1Char('\\'));
}
