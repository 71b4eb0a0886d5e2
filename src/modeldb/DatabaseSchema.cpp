#include "modeldb/DatabaseSchema.h"

#include "modeldb/clsADO.h"
#include "modeldb/clsHash.h"

namespace DatabaseSchema {

namespace {

constexpr qint32 kMd5 = 3;

// A text column as the original database declared it: TEXT(n).
QString text(const QString& column, int length)
{
    return QStringLiteral("%1 TEXT COLLATE NOCASE CHECK (length(%1) <= %2)").arg(column).arg(length);
}

// The case key of a path column (TextCompare::caseKey, made by the build):
// SQLite's NOCASE folds only A to Z, so paths are found, joined and kept
// unique by their keys, which compare byte for byte. Last in their tables,
// so that the columns of the original keep their places.
QString key(const QString& column)
{
    return QStringLiteral("%1 TEXT NOT NULL").arg(column);
}

}  // namespace

QStringList createStatements()
{
    const QString autoNumber = QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
    return {
        QStringLiteral("CREATE TABLE gsb (gsbfile_ID NUMERIC, %1, %2)")
            .arg(text(QStringLiteral("mod2file"), 255), key(QStringLiteral("mod2file_key"))),
        QStringLiteral("CREATE INDEX igsb_ID ON gsb(gsbfile_ID)"),
        QStringLiteral("CREATE INDEX igsb_file ON gsb(mod2file_key)"),
        QStringLiteral("CREATE TABLE gsbfiles (%1, %2, %3, %4)")
            .arg(text(QStringLiteral("gsbfile"), 255), text(QStringLiteral("hash"), 32), autoNumber,
                 key(QStringLiteral("gsbfile_key"))),
        QStringLiteral("CREATE UNIQUE INDEX igsbfiles_file ON gsbfiles(gsbfile_key)"),
        QStringLiteral("CREATE UNIQUE INDEX igsbfiles_ID ON gsbfiles(ID)"),
        QStringLiteral("CREATE TABLE mod2files (%1, %2, %3, %4)")
            .arg(text(QStringLiteral("mod2file"), 255), text(QStringLiteral("hash"), 32), autoNumber,
                 key(QStringLiteral("mod2file_key"))),
        QStringLiteral("CREATE UNIQUE INDEX imod2files_file ON mod2files(mod2file_key)"),
        QStringLiteral("CREATE UNIQUE INDEX imod2files_ID ON mod2files(ID)"),
        QStringLiteral("CREATE TABLE Beleuchtung (mod2file_ID NUMERIC, beleuchtung NUMERIC)"),
        QStringLiteral("CREATE INDEX ibeleuchtung_file ON Beleuchtung(mod2file_ID)"),
        QStringLiteral("CREATE INDEX ibeleuchtung_ID ON Beleuchtung(beleuchtung)"),
        QStringLiteral("CREATE TABLE Textur (mod2file_ID NUMERIC, textur NUMERIC)"),
        QStringLiteral("CREATE INDEX itextur_file ON Textur(mod2file_ID)"),
        QStringLiteral("CREATE INDEX itextur_ID ON Textur(textur)"),
        QStringLiteral("CREATE TABLE Achsen (gsbfile_ID NUMERIC, %1)").arg(text(QStringLiteral("Achse"), 255)),
        QStringLiteral("CREATE INDEX iachsen_file ON achsen(gsbfile_ID)"),
        QStringLiteral("CREATE INDEX iachsen_Name ON achsen(Achse)"),
        QStringLiteral("CREATE TABLE gsbinfo (gsbfile_ID NUMERIC, %1)").arg(text(QStringLiteral("Info"), 255)),
        QStringLiteral("CREATE UNIQUE INDEX igsbinfo_file ON gsbinfo(gsbfile_ID)"),
        QStringLiteral("CREATE TABLE status (%1, %2)")
            .arg(text(QStringLiteral("typ"), 25), text(QStringLiteral("wert"), 40)),
    };
}

QStringList tableStatements()
{
    QStringList tables;
    for (const QString& statement : createStatements()) {
        if (statement.startsWith(QLatin1String("CREATE TABLE")))
            tables.append(statement);
    }
    return tables;
}

QStringList indexStatements()
{
    QStringList indexes;
    for (QString statement : createStatements()) {
        if (statement.startsWith(QLatin1String("CREATE TABLE")))
            continue;
        statement.replace(QLatin1String(" INDEX "), QLatin1String(" INDEX IF NOT EXISTS "));
        indexes.append(statement);
    }
    return indexes;
}

QStringList indexStatements(const QStringList& tables)
{
    QStringList indexes;
    for (const QString& statement : indexStatements()) {
        // "CREATE [UNIQUE] INDEX IF NOT EXISTS name ON table(column)"
        const QString table = statement.section(QLatin1String(" ON "), 1).section(QLatin1Char('('), 0, 0);
        if (tables.contains(table, Qt::CaseInsensitive))
            indexes.append(statement);
    }
    return indexes;
}

QString layoutStatement()
{
    return QStringLiteral("PRAGMA user_version=%1").arg(kLayoutVersion);
}

std::optional<bool> hasCurrentLayout(clsADO& database)
{
    if (!database.execute(QStringLiteral("PRAGMA user_version")) || database.RowsCount() != 1)
        return std::nullopt;
    return database.GetField(1, 1) == QString::number(kLayoutVersion);
}

bool hasTables(clsADO& database)
{
    return database.execute(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?"),
                            {QStringLiteral("gsbfiles")}) &&
           database.RowsCount() > 0;
}

const QList<StatusRow>& statusRows()
{
    static const QList<StatusRow> rows = {
        {QStringLiteral("gsb"), QStringLiteral("status1")},
        {QStringLiteral("gsbfiles"), QStringLiteral("status2")},
        {QStringLiteral("mod2files"), QStringLiteral("status3")},
        {QStringLiteral("Achsen"), QStringLiteral("status4")},
        {QStringLiteral("Beleuchtung"), QStringLiteral("status5")},
        {QStringLiteral("Textur"), QStringLiteral("status6")},
    };
    return rows;
}

qint64 rowCount(clsADO& database, const QString& table)
{
    // The count itself rather than every row fetched to be counted.
    if (!database.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table) || database.RowsCount() != 1)
        return -1;
    return database.RecordS().rows[0][0].toLongLong();
}

QString countDigest(qint64 count)
{
    return clsHash().StringHash(QString::number(count), kMd5, QString());
}

}  // namespace DatabaseSchema
