#include "support/Folders.h"

#include "support/UserDialogs.h"
#include "support/EepPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_WIN
#include <direct.h>
#else
#include <sys/stat.h>
#endif

bool MakeFolders(const QString& path, Failure::Reason* why)
{
    if (QDir().mkpath(path))
        return true;
    if (!why)
        return false;
    // QDir does not keep the system's reason: make the first missing folder
    // below the nearest one that exists again, and ask the system why not.
    QString existing = QFileInfo(path).absoluteFilePath();
    QString missing;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            break;
        missing = existing;
        existing = parent;
    }
    int error = 0;
    if (missing.isEmpty()) {
        error = EEXIST;  // a file of that name
    } else if (!QFileInfo(existing).isDir()) {
        error = ENOTDIR;
    } else {
#ifdef Q_OS_WIN
        const int made = _wmkdir(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(missing).utf16()));
#else
        const int made = ::mkdir(QFile::encodeName(missing).constData(), 0777);
#endif
        error = made == 0 ? 0 : errno;
    }
    // The folder was made after all (by another run in between): the next try may do.
    *why = Failure::systemReason(error != 0 ? error : EAGAIN);
    return false;
}

Failure CreateFolders(const QString& path)
{
    Failure::Reason why;
    if (MakeFolders(path, &why))
        return Failure();
    return Failure(
        QStringLiteral("Der Ordner %1 kann nicht angelegt werden (%2).").arg(Failure::quoted(path), why.german),
        QStringLiteral("cannot create the folder %1: %2").arg(Failure::plain(path), why.english));
}

Failure CreateFolderPath(const QString& base, const QString& sub)
{
    QString relative = sub;
    if (!relative.startsWith(QLatin1Char('\\')))
        relative.prepend(QLatin1Char('\\'));
    const QString path = EepPath::toNative(base, relative);
    if (QFileInfo(path).isDir())
        return Failure();
    return CreateFolders(path);
}

QString BrowseForFolder(UserDialogs& dialogs, const QString& title)
{
    return dialogs.browseForFolder(title);
}
