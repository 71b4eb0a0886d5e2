#include "shell/DatabaseCheck.h"

#include <QDir>
#include <QFileInfo>

namespace DatabaseCheck {

QString databaseFile(const QString& databaseFolder)
{
    return QDir(QDir::fromNativeSeparators(databaseFolder)).filePath(QStringLiteral("Trassomat.mdb"));
}

QString missingText()
{
    return QStringLiteral("Datenbank existiert nicht");
}

QString cannotOpenText()
{
    return QStringLiteral("Datenbank lässt sich nicht öffnen");
}

QString check(const QString& databaseFolder)
{
    if (!QFileInfo(databaseFile(databaseFolder)).isFile())
        return missingText();
    // The model database reader is not part of the program yet, so no file can
    // be proved sound: the query stays locked rather than trusting an unknown file.
    return cannotOpenText();
}

}  // namespace DatabaseCheck
