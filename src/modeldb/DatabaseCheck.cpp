/*
 * Decides whether a model database can be used and puts the verdict into a Failure with a German
 * and an English text. The examination opens the database, compares each counted table with its
 * stored digest, then compares the layout, and stops at the first step that fails. The folder
 * variants build the path, work on a connection of their own and close it again; the QString
 * variants return only the German half of the same result.
 */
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

// Takes its detail from the failure the connection holds at that moment, so examine returns it
// directly after the read that failed.
Failure unreadable(const clsADO& database)
{
    return Failure(unreadableText(), QStringLiteral("cannot read %1: %2")
                                         .arg(QDir::toNativeSeparators(database.file), database.failure().english()));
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
    // The digest is made anew from the present count: a table with 5 rows needs a status text
    // equal to countDigest(5). Only the number of rows is compared, not their contents.
    for (const DatabaseSchema::StatusRow& status : DatabaseSchema::statusRows()) {
        const qint64 count = DatabaseSchema::rowCount(database, status.table);
        // Only a negative count means a failed read; 0 is the valid count of an empty table.
        if (count < 0)
            return unreadable(database);
        const std::optional<QString> stored = DatabaseSchema::storedStatus(database, status.typ);
        // No value means that the query failed, while an empty text is reported below as a missing
        // status row.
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
    // Complete by its counts, yet without a table or column of this
    // version's (or in another version's layout: an older one has no case
    // keys): it would answer wrongly or fail half-way through an update, so
    // it must be built anew. The counted tables and the status table were
    // read above; one of them missing leaves the file unreadable.
    const std::optional<DatabaseSchema::LayoutFault> layout = DatabaseSchema::layoutFault(database);
    // No value means that the layout could not be read; a value with an empty English text means
    // that it fits.
    if (!layout)
        return unreadable(database);
    if (!layout->english.isEmpty())
        return faulty(database, layout->english);
    return Failure();
}

QString db_pruefen(clsADO& database, const QString& password)
{
    return examine(database, password).german();
}

Failure examineFolder(const QString& databaseFolder, const QString& password)
{
    const QString path = databaseFile(databaseFolder);
    // A folder of that name is no file either and is reported as missing.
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
