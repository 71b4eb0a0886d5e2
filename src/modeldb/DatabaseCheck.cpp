#include "modeldb/DatabaseCheck.h"

#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"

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

QString unreadableText()
{
    return QStringLiteral("Datenbank nicht lesbar");
}

QString faultyText()
{
    return QStringLiteral("Datenbank ist fehlerhaft");
}

QString db_pruefen(clsADO& database, const QString& password)
{
    if (!database.openDB(password))
        return cannotOpenText();
    for (const DatabaseSchema::StatusRow& status : DatabaseSchema::statusRows()) {
        const qint64 count = DatabaseSchema::rowCount(database, status.table);
        if (count < 0)
            return unreadableText();
        const QString digest = DatabaseSchema::countDigest(count);
        if (!database.execute(QStringLiteral("SELECT * FROM status WHERE typ=?"), {status.typ}))
            return unreadableText();
        if (database.GetField(1, 2) != digest)
            return faultyText();
    }
    // Complete, but in the layout of another version: its answers would be
    // wrong (an older one has no case keys), so it must be built anew.
    const std::optional<bool> current = DatabaseSchema::hasCurrentLayout(database);
    if (!current)
        return unreadableText();
    if (!*current)
        return faultyText();
    return QString();
}

QString check(const QString& databaseFolder, const QString& password)
{
    const QString path = databaseFile(databaseFolder);
    if (!QFileInfo(path).isFile())
        return missingText();
    clsADO database;
    database.file = path;
    const QString result = db_pruefen(database, password);
    database.closeDB();
    return result;
}

}  // namespace DatabaseCheck
