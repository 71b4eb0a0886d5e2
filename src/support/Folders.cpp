#include "support/Folders.h"

#include "support/UserDialogs.h"
#include "support/EepPath.h"

#include <QDir>
#include <QFileInfo>

bool CreateFolderPath(const QString& base, const QString& sub, QString* error)
{
    QString relative = sub;
    if (!relative.startsWith(QLatin1Char('\\')))
        relative.prepend(QLatin1Char('\\'));
    const QString path = EepPath::toNative(base, relative);
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

QString BrowseForFolder(UserDialogs& dialogs, const QString& title)
{
    return dialogs.browseForFolder(title);
}
