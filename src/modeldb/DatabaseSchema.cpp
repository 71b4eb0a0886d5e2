/*
 * Holds one description of the tables, columns and indexes of the model database and derives from
 * it the SQL that creates, fills, empties and checks them. Statements written by hand go through
 * sql, which checks the names in braces against the same description. A finished file carries two
 * marks: status rows with digests of row counts, and a layout number in user_version. The
 * functions that take a clsADO read their answer from its current result, so each one uses it up
 * before the next execute.
 */
#include "modeldb/DatabaseSchema.h"

#include "modeldb/clsADO.h"
#include "modeldb/clsHash.h"

#include <QtGlobal>
#include <algorithm>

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

// Each index covers a single column; a unique one also makes SQLite refuse a second row with the
// same value.
Index index(const char* name, const char* column, bool unique = false)
{
    return {QString::fromLatin1(name), QString::fromLatin1(column), unique};
}

// The entries must stand in the order of the Table values, because describe uses the value as the
// position in this list. The order of the columns is also the order in which insertStatement
// expects its values. A table whose rows belong to a file names the file table and its own ID
// column at the end; the others have std::nullopt there. The spelling "achsen" for the indexes
// still meets the table Achsen, since SQLite compares table names without case.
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
            // SQLite does not enforce a length given with the type, so the CHECK does it. The
            // column hash becomes "hash TEXT COLLATE NOCASE CHECK (length(hash) <= 32)".
            return QStringLiteral("%1 TEXT COLLATE NOCASE CHECK (length(%1) <= %2)")
                .arg(column.name)
                .arg(column.length);
        // A unique index in SQLite admits several NULLs, so only NOT NULL makes the keys truly
        // unique. Without a COLLATE the column compares byte by byte.
        case Type::CaseKey:
            return column.name + QStringLiteral(" TEXT NOT NULL");
        // SQLite numbers the row itself when NULL is inserted here. AUTOINCREMENT keeps it from
        // giving the ID of a deleted row to a new one, so rows left with an old ID cannot come to
        // belong to another file.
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
    // There is no search: the value of the enum is the index, which holds only while makeTables
    // keeps the same order.
    return tables()[int(table)];
}

// Copies the text and replaces each {table} or {table.column} by the bare name once it is found in
// tables(). The comparison heeds case, although SQLite would not: {Textur} passes, {textur} is
// refused. Aliases cannot stand in braces, since the part before the dot must be a table. The
// first wrong name ends the work with a Failure and no partial statement.
Expected<QString> statement(QStringView text)
{
    QString made;
    made.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        // Text outside braces is taken over unchecked, and so is a "}" that has no "{" before it.
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            made += text.mid(at);
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            return Failure(QStringLiteral("Interner Fehler: In der Anweisung „%1“ fehlt eine „}“.").arg(text),
                           QStringLiteral("the statement \"%1\" lacks a \"}\"").arg(text));
        made += text.mid(at, open - at);
        // In "FROM {gsb}" open is 5 and close is 9, so the name is the 3 characters from 6 on, and
        // the search goes on at 10.
        const QStringView name = text.mid(open + 1, close - open - 1);
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        const QStringView tableName = dot < 0 ? name : name.left(dot);
        const auto table = std::find_if(tables().cbegin(), tables().cend(),
                                        [&](const TableDescription& described) { return described.name == tableName; });
        if (table == tables().cend())
            return Failure(QStringLiteral("Interner Fehler: Die Datenbank hat keine Tabelle „%1“.").arg(tableName),
                           QStringLiteral("the database has no table %1 (in \"%2\")").arg(tableName, text));
        if (dot >= 0) {
            const QStringView columnName = name.mid(dot + 1);
            if (std::none_of(table->columns.cbegin(), table->columns.cend(),
                             [&](const Column& column) { return column.name == columnName; }))
                return Failure(
                    QStringLiteral("Interner Fehler: Die Tabelle „%1“ hat keine Spalte „%2“.")
                        .arg(table->name, columnName),
                    QStringLiteral("the table %1 has no column %2 (in \"%3\")").arg(table->name, columnName, text));
        }
        made += name;
        at = close + 1;
    }
    return made;
}

// For statements fixed in the program, where a wrong name is a programming error: qFatal ends the
// program, so the last line is reached only with a value. A caller that wants to handle the error
// uses statement instead.
QString sql(const char* text)
{
    const Expected<QString> made = statement(QString::fromUtf8(text));
    if (!made)
        qFatal("DatabaseSchema: %s", qPrintable(made.failure().english()));
    return *made;
}

// Each table comes before its own indexes, because SQLite cannot index a table that does not exist
// yet.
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

// Together with indexStatements this makes the same schema as createStatements, but in two steps
// with room for work between them. These statements lack IF NOT EXISTS and fail on a table that is
// already there.
QStringList tableStatements()
{
    QStringList statements;
    for (const TableDescription& table : tables())
        statements.append(tableStatement(table));
    return statements;
}

// With IF NOT EXISTS these can run again on a file that has some or all of the indexes. The tables
// must exist by then.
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
        // An empty fileTable equals no table, so the file tables and the status table are never
        // listed. Table::GsbFiles yields Gsb, Achsen and GsbInfo; Table::Mod2Files yields
        // Beleuchtung and Textur.
        if (table.fileTable == fileTable)
            owned.append(table.table);
    }
    return owned;
}

// For Table::Textur and 2 rows this gives "INSERT INTO Textur (mod2file_ID, textur) VALUES (?, ?),
// (?, ?)", which takes four values, row by row. The caller must pass at least 1 row, as nothing
// would follow VALUES otherwise, and keep rows times columns within SQLite's limit for parameters.
// The ID column of the file tables is listed too and needs a value, NULL for a new number.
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

// Each statement takes the ID of the file as its one parameter. The dependent rows go first and
// the file row last, so that a stop in between leaves no rows whose file is already gone. Deleting
// a mesh does not touch gsb, which refers to meshes by mod2file_key and not by ID.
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

// Callers read the fields by position: path, hash, ID. There is no ORDER BY, so the order of the
// rows is not fixed.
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

namespace {

// The names of the columns of `table` in the open database; none when it has no such table.
std::optional<QStringList> columnsInFile(clsADO& database, const TableDescription& table)
{
    if (!database.execute(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table.name}))
        return std::nullopt;
    QStringList names;
    for (const QVariantList& row : database.RecordS().rows)
        names.append(row.value(0).toString());
    return names;
}

}  // namespace

// Has three outcomes: no value when a query fails, a fault with an English text when something
// does not fit, and an empty LayoutFault when all is there. Only the names of tables and columns
// are compared; additional columns, types and indexes are not looked at.
std::optional<LayoutFault> layoutFault(clsADO& database)
{
    if (!database.execute(QStringLiteral("PRAGMA user_version")) || database.RowsCount() != 1)
        return std::nullopt;
    // The number is compared before the tables, so that a file of another layout is reported as
    // such and not by the first column it happens to lack. The true marks this case apart from the
    // damaged ones below.
    if (database.GetField(1, 1) != QString::number(kLayoutVersion))
        return LayoutFault{true, QStringLiteral("its tables have the layout of another version of Trassomat")};
    for (const TableDescription& table : tables()) {
        const std::optional<QStringList> columns = columnsInFile(database, table);
        if (!columns)
            return std::nullopt;
        if (columns->isEmpty())
            return LayoutFault{false, QStringLiteral("the table %1 is missing").arg(table.name)};
        // Names in SQL compare without case.
        for (const Column& column : table.columns) {
            if (!columns->contains(column.name, Qt::CaseInsensitive))
                return LayoutFault{false, QStringLiteral("the table %1 has no column %2").arg(table.name, column.name)};
        }
    }
    return LayoutFault{};
}

// One described table is enough for true. A query that fails counts like a missing table, so false
// can also mean that the file could not be read.
bool hasTables(clsADO& database)
{
    for (const TableDescription& table : tables()) {
        const std::optional<QStringList> columns = columnsInFile(database, table);
        if (columns && !columns->isEmpty())
            return true;
    }
    return false;
}

// The pairs of table and name are part of the file: status4 belongs to Achsen, and swapping two
// names would make existing databases fail the check. GsbInfo has no status row, so its row count
// is not checked; layoutFault still notices when the table is missing.
const QList<StatusRow>& statusRows()
{
    static const QList<StatusRow> rows = {
        {Table::Gsb, QStringLiteral("status1")},         {Table::GsbFiles, QStringLiteral("status2")},
        {Table::Mod2Files, QStringLiteral("status3")},   {Table::Achsen, QStringLiteral("status4")},
        {Table::Beleuchtung, QStringLiteral("status5")}, {Table::Textur, QStringLiteral("status6")},
    };
    return rows;
}

// Returns -1 when the query fails, which keeps that apart from the 0 of an empty table.
qint64 rowCount(clsADO& database, Table table)
{
    // The count itself rather than every row fetched to be counted.
    if (!database.execute(QStringLiteral("SELECT COUNT(*) FROM ") + describe(table).name) || database.RowsCount() != 1)
        return -1;
    return database.RecordS().rows[0][0].toLongLong();
}

// Writing and checking both go through this function. Another algorithm or another text form of
// the number would make the digests already stored look wrong.
QString countDigest(qint64 count)
{
    return clsHash().StringHash(QString::number(count), kMd5, QString());
}

// Without status rows DatabaseCheck::examine reports the file as faulty. Cleared before a change
// and written again after it, they mark a run that broke off in between.
bool clearStatusRows(clsADO& database)
{
    return database.execute(QStringLiteral("DELETE FROM ") + describe(Table::Status).name);
}

// Must run after the last change to the counted tables, since it takes the counts as they are now.
// It only adds rows, and nothing in the table prevents duplicates, so clearStatusRows has to come
// first in a file that already has them. After false, some of the rows may already be written.
bool writeStatusRows(clsADO& database)
{
    for (const StatusRow& status : statusRows()) {
        const qint64 count = rowCount(database, status.table);
        // The count is tested first, so that no digest of -1 is ever stored. The two values follow
        // the column order typ, wert.
        if (count < 0 || !database.execute(insertStatement(Table::Status), {status.typ, countDigest(count)}))
            return false;
    }
    return true;
}

// No value means that the query failed. GetField counts rows and columns from 1, so this is the
// first field of the first row.
std::optional<QString> storedStatus(clsADO& database, const QString& typ)
{
    if (!database.execute(QStringLiteral("SELECT wert FROM %1 WHERE typ=?").arg(describe(Table::Status).name), {typ}))
        return std::nullopt;
    return database.GetField(1, 1);
}

}  // namespace DatabaseSchema
