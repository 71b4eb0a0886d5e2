#include "modeldb/DatabaseSchema.h"

#include "modeldb/clsADO.h"
#include "modeldb/clsHash.h"

namespace DatabaseSchema {

namespace {

constexpr qint32 kMd5 = 3;

using Type = Column::Type;

Column number(const char* name)
{
    return {QString::fromLatin1(name), Type::Number, 0};
}

// A text column as the original database declared it: TEXT(n).
Column text(const char* name, int length)
{
    return {QString::fromLatin1(name), Type::Text, length};
}

// The case key of a path column (TextCompare::caseKey, made by the build):
// SQLite's NOCASE folds only A to Z, so paths are found, joined and kept
// unique by their keys, which compare byte for byte. Last in their tables,
// so that the columns of the original keep their places.
Column caseKey(const char* name)
{
    return {QString::fromLatin1(name), Type::CaseKey, 0};
}

Column autoNumber()
{
    return {QStringLiteral("ID"), Type::AutoNumber, 0};
}

Index index(const char* name, const char* column, bool unique = false)
{
    return {QString::fromLatin1(name), QString::fromLatin1(column), unique};
}

QList<TableDescription> makeTables()
{
    const auto gsbFiles = std::optional<Table>(Table::GsbFiles);
    const auto mod2Files = std::optional<Table>(Table::Mod2Files);
    const QString gsbFileId = QStringLiteral("gsbfile_ID");
    const QString mod2FileId = QStringLiteral("mod2file_ID");
    return {
        {Table::Gsb,
         QStringLiteral("gsb"),
         {number("gsbfile_ID"), text("mod2file", 255), caseKey("mod2file_key")},
         {index("igsb_ID", "gsbfile_ID"), index("igsb_file", "mod2file_key")},
         QStringLiteral("gsb"),
         gsbFiles,
         gsbFileId},
        {Table::GsbFiles,
         QStringLiteral("gsbfiles"),
         {text("gsbfile", 255), text("hash", 32), autoNumber(), caseKey("gsbfile_key")},
         {index("igsbfiles_file", "gsbfile_key", true), index("igsbfiles_ID", "ID", true)},
         QStringLiteral("gsbfiles"),
         std::nullopt,
         QString()},
        {Table::Mod2Files,
         QStringLiteral("mod2files"),
         {text("mod2file", 255), text("hash", 32), autoNumber(), caseKey("mod2file_key")},
         {index("imod2files_file", "mod2file_key", true), index("imod2files_ID", "ID", true)},
         QStringLiteral("mod2files"),
         std::nullopt,
         QString()},
        {Table::Beleuchtung,
         QStringLiteral("Beleuchtung"),
         {number("mod2file_ID"), number("beleuchtung")},
         {index("ibeleuchtung_file", "mod2file_ID"), index("ibeleuchtung_ID", "beleuchtung")},
         QStringLiteral("Beleuchtung"),
         mod2Files,
         mod2FileId},
        {Table::Textur,
         QStringLiteral("Textur"),
         {number("mod2file_ID"), number("textur")},
         {index("itextur_file", "mod2file_ID"), index("itextur_ID", "textur")},
         QStringLiteral("Textur"),
         mod2Files,
         mod2FileId},
        {Table::Achsen,
         QStringLiteral("Achsen"),
         {number("gsbfile_ID"), text("Achse", 255)},
         {index("iachsen_file", "gsbfile_ID"), index("iachsen_Name", "Achse")},
         QStringLiteral("achsen"),
         gsbFiles,
         gsbFileId},
        {Table::GsbInfo,
         QStringLiteral("gsbinfo"),
         {number("gsbfile_ID"), text("Info", 255)},
         {index("igsbinfo_file", "gsbfile_ID", true)},
         QStringLiteral("gsbinfo"),
         gsbFiles,
         gsbFileId},
        {Table::Status,
         QStringLiteral("status"),
         {text("typ", 25), text("wert", 40)},
         {},
         QStringLiteral("status"),
         std::nullopt,
         QString()},
    };
}

QString declaration(const Column& column)
{
    switch (column.type) {
        case Type::Number:
            return column.name + QStringLiteral(" NUMERIC");
        case Type::Text:
            return QStringLiteral("%1 TEXT COLLATE NOCASE CHECK (length(%1) <= %2)")
                .arg(column.name)
                .arg(column.length);
        case Type::CaseKey:
            return column.name + QStringLiteral(" TEXT NOT NULL");
        case Type::AutoNumber:
            return column.name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return column.name;
}

QString tableStatement(const TableDescription& table)
{
    QStringList columns;
    for (const Column& column : table.columns)
        columns.append(declaration(column));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}

// "CREATE [UNIQUE] INDEX [IF NOT EXISTS] name ON table(column)"
QString indexStatement(const TableDescription& table, const Index& index, bool ifMissing)
{
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4(%5)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
             ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(), index.name, table.indexedName, index.column);
}

QString columnNames(const TableDescription& table)
{
    QStringList names;
    for (const Column& column : table.columns)
        names.append(column.name);
    return names.join(QStringLiteral(", "));
}

}  // namespace

const QList<TableDescription>& tables()
{
    static const QList<TableDescription> all = makeTables();
    return all;
}

const TableDescription& describe(Table table)
{
    return tables()[int(table)];
}

QStringList createStatements()
{
    QStringList statements;
    for (const TableDescription& table : tables()) {
        statements.append(tableStatement(table));
        for (const Index& index : table.indexes)
            statements.append(indexStatement(table, index, false));
    }
    return statements;
}

QStringList tableStatements()
{
    QStringList statements;
    for (const TableDescription& table : tables())
        statements.append(tableStatement(table));
    return statements;
}

QStringList indexStatements()
{
    QStringList statements;
    for (const TableDescription& table : tables()) {
        for (const Index& index : table.indexes)
            statements.append(indexStatement(table, index, true));
    }
    return statements;
}

QList<Table> tablesOfFiles(Table fileTable)
{
    QList<Table> owned;
    for (const TableDescription& table : tables()) {
        if (table.fileTable == fileTable)
            owned.append(table.table);
    }
    return owned;
}

QString insertStatement(Table table, int rows)
{
    const TableDescription& described = describe(table);
    QString row = QStringLiteral("(?");
    for (qsizetype column = 1; column < described.columns.size(); ++column)
        row += QStringLiteral(", ?");
    row += QLatin1Char(')');
    QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(described.name, columnNames(described));
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            statement += QStringLiteral(", ");
        statement += row;
    }
    return statement;
}

QStringList deleteFileStatements(Table fileTable)
{
    QStringList statements;
    for (const Table table : tablesOfFiles(fileTable)) {
        const TableDescription& described = describe(table);
        statements.append(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(described.name, described.fileColumn));
    }
    statements.append(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(describe(fileTable).name));
    return statements;
}

QString fileRowsQuery(Table fileTable)
{
    const TableDescription& described = describe(fileTable);
    // The path is the table's first column.
    return QStringLiteral("SELECT %1, hash, ID FROM %2").arg(described.columns.first().name, described.name);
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
                            {describe(Table::GsbFiles).name}) &&
           database.RowsCount() > 0;
}

const QList<StatusRow>& statusRows()
{
    static const QList<StatusRow> rows = {
        {Table::Gsb, QStringLiteral("status1")},         {Table::GsbFiles, QStringLiteral("status2")},
        {Table::Mod2Files, QStringLiteral("status3")},   {Table::Achsen, QStringLiteral("status4")},
        {Table::Beleuchtung, QStringLiteral("status5")}, {Table::Textur, QStringLiteral("status6")},
    };
    return rows;
}

qint64 rowCount(clsADO& database, Table table)
{
    // The count itself rather than every row fetched to be counted.
    if (!database.execute(QStringLiteral("SELECT COUNT(*) FROM ") + describe(table).name) || database.RowsCount() != 1)
        return -1;
    return database.RecordS().rows[0][0].toLongLong();
}

QString countDigest(qint64 count)
{
    return clsHash().StringHash(QString::number(count), kMd5, QString());
}

bool clearStatusRows(clsADO& database)
{
    return database.execute(QStringLiteral("DELETE FROM ") + describe(Table::Status).name);
}

bool writeStatusRows(clsADO& database)
{
    for (const StatusRow& status : statusRows()) {
        const qint64 count = rowCount(database, status.table);
        if (count < 0 || !database.execute(insertStatement(Table::Status), {status.typ, countDigest(count)}))
            return false;
    }
    return true;
}

std::optional<QString> storedStatus(clsADO& database, const QString& typ)
{
    if (!database.execute(QStringLiteral("SELECT wert FROM %1 WHERE typ=?").arg(describe(Table::Status).name), {typ}))
        return std::nullopt;
    return database.GetField(1, 1);
}

}  // namespace DatabaseSchema
