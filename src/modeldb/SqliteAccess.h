#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A value bound as it is, without a QVariant: the build binds thousands of
// queued values a second. Texts (UTF-8) and blobs lie in a buffer of the
// caller's, at `offset`.
struct BoundValue {
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    qsizetype offset = 0;
    qsizetype size = 0;
};

// SQLite's C API as clsADO uses it: handles that close and finalize
// themselves, and the conversion of values between QVariant and SQLite.
namespace SqliteAccess {

struct CloseConnection {
    void operator()(sqlite3* db) const;
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
};
// Closed with sqlite3_close_v2, which waits for statements still prepared on
// it, so the order in which a connection and its statements go does not matter.
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Opens `path` (SQLITE_OPEN_* `flags`); the connection is set even when
// opening failed, for its error message. True on success.
bool open(const QString& path, int flags, Connection& connection);

// The value in `column` (from 0) of the current row; an invalid QVariant for null.
QVariant columnValue(sqlite3_stmt* statement, int column);
// Binds `value` to parameter `index` (from 1); SQLite's result code. Text
// and bytes are bound without another copy by SQLite: their bytes are kept in
// `keep`, which must hold them until the statement's bindings are cleared.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value, std::vector<QByteArray>& keep);
// How `value` is stored, the one rule of both ways of binding: its kind,
// with the number of an Integer or a Real (an unsigned 64-bit number too
// large for SQLite's integers goes as a Real). The bytes of a Text or a Blob
// are the caller's to take.
BoundValue storageOf(const QVariant& value);
// A value read by columnValue as text; "" for null.
QString fieldText(const QVariant& value);

// Why the system refuses to open `path` for writing (creating it with
// `create`), asked the way SQLite asks; empty when it does not refuse. A
// file made by asking is removed again.
QString whyNotWritable(const QString& path, bool create);
// SQLite's message for the last failure on `db`, with the system's reason
// where the system refused a file (`path`, made anew when `create`).
QString reasonOf(sqlite3* db, const QString& path, bool create);

}  // namespace SqliteAccess
