#pragma once

#include "support/Expected.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class clsADO;

// The tables of the model database and the six status rows by which a reader
// proves that a build ran to its end. Every statement that creates a table or
// an index, enters rows, deletes the rows of a file or reads and writes the
// status rows is made here from the descriptions below; to add a column, add
// it to its table in DatabaseSchema.cpp (and raise kLayoutVersion). The
// queries elsewhere take their table and column names from the descriptions
// through sql() below.
//
// Text columns keep the lengths of the original columns. Paths compare
// without case as Windows compares them, for every letter: gsbfiles,
// mod2files and gsb carry the case key of their path (gsbfile_key,
// mod2file_key, made by TextCompare::caseKey), by which paths are kept
// unique, looked up and joined. Nothing in the file needs more than SQLite
// itself to be read (the sqlite3 shell opens and queries it); German order is
// the collation GERMAN that clsADO gives its connections, named in the
// statements that sort.
namespace DatabaseSchema {

// The eight tables, in the order in which a new database creates them.
enum class Table { Gsb, GsbFiles, Mod2Files, Beleuchtung, Textur, Achsen, GsbInfo, Status };
constexpr int kTableCount = 8;

struct Column {
    enum class Type {
        Number,      // NUMERIC
        Text,        // TEXT(length), compared without case as the original's columns
        CaseKey,     // the case key of a path column, compared byte for byte
        AutoNumber,  // the file's ID, given in ascending order and never twice
    };
    QString name;
    Type type = Type::Number;
    int length = 0;  // of a Text column
};

struct Index {
    QString name;
    QString column;
    bool unique = false;
};

struct TableDescription {
    Table table;
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    // How the index statements name the table: files made so far keep
    // "achsen" in the texts of Achsen's indexes.
    QString indexedName;
    // The file table whose IDs the column `fileColumn` holds; the rows of a
    // file go with it. Empty for the file tables themselves and for status.
    std::optional<Table> fileTable;
    QString fileColumn;
};

const TableDescription& describe(Table table);
const QList<TableDescription>& tables();

// A statement whose table and column names come from the descriptions:
// "{gsbfiles}" stands for the table's name, "{gsbfiles.gsbfile}" for a
// column with its table ("gsbfiles.gsbfile"), named as the descriptions
// name them, case included. Every other character stays as it is. The
// failure names what the descriptions do not have.
Expected<QString> statement(QStringView text);
// The same for the statements of this program, each made once, when the
// program starts: a name the descriptions do not have (a column renamed
// here, not there) stops the program at once with the failure's English
// text, so that it fails every test, not a user's query.
QString sql(const char* text);

// The 21 statements that create the eight tables and their indexes, in
// order, for a new, empty database.
QStringList createStatements();
// The same split in two: the eight tables, and the indexes, each created
// only when missing (a database of an earlier build may lack some).
QStringList tableStatements();
QStringList indexStatements();
// The tables that hold rows of the files of `fileTable` (gsbfiles or
// mod2files), not counting that table itself.
QList<Table> tablesOfFiles(Table fileTable);

// An INSERT of `rows` rows into `table` that names every column in the
// table's order; it takes one parameter per column and row.
QString insertStatement(Table table, int rows = 1);
// The statements that delete a file (one parameter: its ID) with every row
// that belongs to it: the rows of the tables that hold its ID first, then
// its own row in `fileTable` (gsbfiles or mod2files).
QStringList deleteFileStatements(Table fileTable);
// Reads path, digest and ID of every row of `fileTable` (gsbfiles or mod2files).
QString fileRowsQuery(Table fileTable);

// The layout of the tables: the database's user_version, set by the build
// that creates the tables (layoutStatement). A database of another layout
// (an older one has no case keys), or one that lacks a table or a column of
// the descriptions, must be built anew.
constexpr int kLayoutVersion = 1;
QString layoutStatement();
// What keeps the open database from the current layout.
struct LayoutFault {
    bool otherVersion = false;  // its user_version is another's
    // In English: "its tables have the layout of another version of
    // Trassomat", "the table Textur is missing", "the table gsbinfo has no
    // column Info". Empty when the database has the current layout.
    QString english;
};
// Nullopt when the layout cannot be read.
std::optional<LayoutFault> layoutFault(clsADO& database);
// Whether the open database has any of the eight tables (a new, empty file has none).
bool hasTables(clsADO& database);

// A status row: "status1" to "status6", each the digest of one table's row count.
struct StatusRow {
    Table table;
    QString typ;
};
const QList<StatusRow>& statusRows();

// The number of rows of `table`; -1 when it cannot be counted.
qint64 rowCount(clsADO& database, Table table);

// The stored form of a row count: the MD5 digest of its decimal text.
QString countDigest(qint64 count);

// Deletes every status row: from then on the database counts as incomplete.
bool clearStatusRows(clsADO& database);
// Writes the six status rows for the tables as they are now.
bool writeStatusRows(clsADO& database);
// The stored digest of the status row `typ`: "" when there is none, nullopt
// when the status table cannot be read.
std::optional<QString> storedStatus(clsADO& database, const QString& typ);

}  // namespace DatabaseSchema
