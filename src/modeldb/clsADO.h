#pragma once

#include "modeldb/SqliteAccess.h"
#include "support/Failure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <unordered_map>
#include <vector>

// The rows of the last statement that returned rows, fetched completely, so
// that its row count is known at once.
struct Recordset {
    bool open = false;
    QStringList fieldNames;
    QList<QVariantList> rows;  // each row holds one value per field; a null value is an invalid QVariant
};

// The one door to the model database, "Trassomat.mdb": an SQLite file behind
// the operations the build, the check, the queries and the catalogue use. One
// instance holds one connection and one current result.
//
// Every value that comes from a file, a path or the user goes in as a bound
// parameter ("?" in the statement), never pasted into the text. Statements run
// with parameters are prepared once per connection and reused.
//
// An operation that fails returns false and leaves why in failure(): in
// German for the window, precisely in English for the command line.
//
// The database password: the file keeps a salted digest of the password it
// was created with, and `openDB` with any other password fails.
//
// Statements may sort with the collation GERMAN (TextCompare::compareGerman):
// "ORDER BY gsbfile COLLATE GERMAN". It lives in the connection, not in the
// file, which any SQLite reads without it.
class clsADO {
public:
    clsADO() = default;
    clsADO(const clsADO&) = delete;
    clsADO& operator=(const clsADO&) = delete;
    // Closes what is still open (the users close it themselves on their normal paths).
    ~clsADO();

    // Full path of the database file, set before `openDB`.
    QString file;

    // The current result; no caller in the program needs more than the operations below.
    const Recordset& RecordS() const { return m_result; }
    // -1 while a transaction is open (between BeginTrans and the next
    // CommitTrans or RollbackTrans), else 0. Read from the connection, so a
    // transaction that SQLite had to roll back itself (a full disk) reads 0.
    qint16 TransStatus() const;

    // Of the current result; 0 when none is open.
    qint32 RowsCount() const;
    qint32 FieldCount() const;
    // The name of column `Index` (from 1); "" outside 1 to FieldCount.
    QString FieldName(qint32 Index) const;
    // All values, indexed by column (from 0) and then by row (from 0); empty when no result is open.
    QList<QVariantList> GetRows() const;
    // The value in row `Row` and column `col` (both from 1) as text; "" outside the result.
    QString GetField(qint32 Row, qint32 col) const;
    // The whole result as text: a row's values joined by `ColumnDelimeter`,
    // each row followed by `RowDelimeter`, null values as "".
    QString GetString(const QString& ColumnDelimeter, const QString& RowDelimeter) const;

    // False when the connection refused (no connection, a transaction already open or none open).
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    // Opens the database at `file`. A missing file is created, with its
    // folders, as an empty database that keeps `password`. False on any failure.
    bool openDB(const QString& password);
    // Closes the current result and the connection, where open.
    void closeDB();
    // Runs one statement; a statement that returns rows becomes the current
    // result (also with no rows). False on any failure, which closes the result.
    bool execute(const QString& sql);
    // The same with `parameters` bound in order to the statement's "?".
    bool execute(const QString& sql, const QVariantList& parameters);
    // The same with values bound as they are; their texts and blobs lie in
    // `bytes`, which is read only until this returns.
    bool execute(const QString& sql, std::span<const BoundValue> parameters, const char* bytes);
    // Writes a compacted copy of the open database beside it, puts it in the
    // file's place and opens it again; a file without free pages is already
    // compact and stays as it is. False when that failed; the database then
    // stays usable at its path (open again when it could be opened).
    bool Compact();

    bool isOpen() const { return m_db != nullptr; }
    // The ID the last successful INSERT gave its row (the largest ID of an
    // AUTOINCREMENT table right after the insert); 0 when none.
    qint64 lastInsertId() const;
    // Why the last operation failed; no failure after one that succeeded.
    const Failure& failure() const { return m_failure; }
    // The German texts of failure(): a database that did not open, and a
    // statement that failed on an open one.
    static QString cannotOpenText() { return QStringLiteral("Datenbank lässt sich nicht öffnen"); }
    static QString accessFailedText() { return QStringLiteral("Fehler beim Zugriff auf die Datenbank"); }

    // Deletes the database file at `path` with the journal SQLite may have
    // left beside it. False when the file is still there.
    static bool deleteFile(const QString& path);
    // Puts the closed, complete database `from` in the place of `to` in one
    // rename (over the file there, on Windows too), so that at every moment
    // one whole database stands at `to`. A journal that an interrupted
    // writer left beside `to` is played back into that file first and then
    // removed: beside the new file it would be played into the wrong one.
    // False with `error` set when `to` is unchanged.
    static bool replaceFile(const QString& from, const QString& to, QString* error);

    // The table that keeps the password digest; not one of the model tables.
    static QString passwordTable() { return QStringLiteral("zugang"); }

private:
    bool open(const QString& path, const QString& password);
    bool createDatabase(const QString& path, const QString& password);
    struct Prepared {
        SqliteAccess::Statement statement;
        QStringList fieldNames;
    };
    Prepared* prepared(const QString& sql);
    bool run(sqlite3_stmt* statement, const QStringList& preparedNames);
    static QStringList fieldNamesOf(sqlite3_stmt* statement);
    bool transaction(const char* sql);
    // Each records the failure and returns false: of a statement or of opening the file.
    bool fail(const QString& english);
    bool failToOpen(const QString& english);
    void closeResult();
    QString sqliteError() const;

    // Declared before the statements prepared on it, so that they go first.
    SqliteAccess::Connection m_db;
    QString m_password;
    Recordset m_result;
    std::unordered_map<QString, Prepared> m_prepared;
    std::vector<QByteArray> m_bound;  // bound to the statement that runs
    Failure m_failure;
};
