#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class clsADO;

// The tables of the model database and the six status rows by which a reader
// proves that a build ran to its end.
namespace DatabaseSchema {

// The 21 statements that create the eight tables and their indexes, in
// order, for a new, empty database. Text columns keep the lengths of the
// original columns. Paths compare without case as Windows compares them, for
// every letter: gsbfiles, mod2files and gsb carry the case key of their path
// (gsbfile_key, mod2file_key, made by TextCompare::caseKey), by which paths
// are kept unique, looked up and joined. Nothing in the file needs more than
// SQLite itself to be read (the sqlite3 shell opens and queries it); German
// order is the collation GERMAN that clsADO gives its connections, named in
// the statements that sort.
QStringList createStatements();

// The layout of the tables: the database's user_version, set by the build
// that creates the tables (layoutStatement). A database of another layout
// (an older one has no case keys) must be built anew.
constexpr int kLayoutVersion = 1;
QString layoutStatement();
// Whether the open database has the current layout; nullopt when that cannot be read.
std::optional<bool> hasCurrentLayout(clsADO& database);
// Whether the open database has the model tables at all (a new, empty file has none).
bool hasTables(clsADO& database);
// The same split in two: the eight tables, and the indexes, each created
// only when missing. A build fills the tables first and indexes them at the
// end, which is much faster than keeping thirteen indexes up to date row by row.
QStringList tableStatements();
QStringList indexStatements();
// The index statements of some of the tables (names compared without case).
QStringList indexStatements(const QStringList& tables);

// A status row: "status1" to "status6", each the digest of one table's row count.
struct StatusRow {
    QString table;
    QString typ;
};
const QList<StatusRow>& statusRows();

// The number of rows of `table`; -1 when it cannot be counted.
qint64 rowCount(clsADO& database, const QString& table);

// The stored form of a row count: the MD5 digest of its decimal text.
QString countDigest(qint64 count);

}  // namespace DatabaseSchema
