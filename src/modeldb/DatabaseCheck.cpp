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
    return clsADO::cannotOpenText();
}

QString unreadableText()
{
    return QStringLiteral("Datenbank nicht lesbar");
}

QString faultyText()
{
    return QStringLiteral("Datenbank ist fehlerhaft");
}

namespace {

Failure unreadable(const clsADO& database)
{
    return Failure(
        unreadableText(),
        QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(database.file), database.lastError()));
}

Failure faulty(const clsADO& database, const QString& why)
{
    return Failure(faultyText(),
                   QStringLiteral("%1 is incomplete or damaged: %2").arg(QDir::toNativeSeparators(database.file), why));
}

}  // namespace

Failure examine(clsADO& database, const QString& password)
{
    if (!database.openDB(password))
        return database.failure();
    for (const DatabaseSchema::StatusRow& status : DatabaseSchema::statusRows()) {
        const qint64 count = DatabaseSchema::rowCount(database, status.table);
        if (count < 0)
            return unreadable(database);
        const std::optional<QString> stored = DatabaseSchema::storedStatus(database, status.typ);
        if (!stored)
            return unreadable(database);
        if (*stored != DatabaseSchema::countDigest(count)) {
            const QString table = DatabaseSchema::describe(status.table).name;
            return faulty(database, stored->isEmpty()
                                        ? QStringLiteral("the status row %1 is missing").arg(status.typ)
                                        : QStringLiteral("the status row %1 does not match the %2 rows of %3")
                                              .arg(status.typ)
                                              .arg(count)
                                              .arg(table));
        }
    }
    // Complete, but in the layout of another version: its answers would be
    // wrong (an older one has no case keys), so it must be built anew.
    const std::optional<bool> current = DatabaseSchema::hasCurrentLayout(database);
    if (!current)
        return unreadable(database);
    if (!*current)
        return faulty(database, QStringLiteral("its tables have the layout of another version of Trassomat"));
    return Failure();
}

QString db_pruefen(clsADO& database, const QString& password)
{
    return examine(database, password).german();
}

Failure examineFolder(const QString& databaseFolder, const QString& password)
{
    const QString path = databaseFile(databaseFolder);
    if (!QFileInfo(path).isFile())
        return Failure(missingText(), QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(path)));
    clsADO database;
    database.file = path;
    Failure result = examine(database, password);
    database.closeDB();
    return result;
}

QString check(const QString& databaseFolder, const QString& password)
{
    return examineFolder(databaseFolder, password).german();
}

}  // namespace DatabaseCheck
