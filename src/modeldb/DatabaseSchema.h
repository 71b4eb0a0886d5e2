#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class clsADO;

// The tables of the model database and the six status rows by which a reader
// proves that a build ran to its end.
namespace DatabaseSchema {

// The 21 statements that create the eight tables and their indexes, in
// order, for a new, empty database. Text columns compare without case (paths
// as Windows compares them) and keep the lengths of the original columns.
QStringList createStatements();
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
