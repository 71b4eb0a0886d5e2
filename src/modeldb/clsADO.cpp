#include "modeldb/clsADO.h"

#include "support/Failure.h"
#include "support/FileSwap.h"
#include "support/Folders.h"
#include "support/TextCompare.h"

#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using SqliteAccess::reasonOf;
using SqliteAccess::whyNotWritable;

namespace {

// A reader that finds the file locked by a writer waits this long before it gives up.
constexpr int kBusyTimeoutMs = 2000;
// Room for the rows of a whole batch of the build, so that its transaction
// never has to spill to the file (and lock out readers) before it commits.
constexpr int kCacheKiB = 32768;

// Once, before SQLite first runs: no counting of its memory, which would take
// a lock on every allocation.
void configureSqlite()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

// The collation GERMAN: TextCompare's German order, equal exactly when the
// case keys are.
int compareGerman(void*, int leftBytes, const void* left, int rightBytes, const void* right)
{
    return TextCompare::compareGerman(QStringView(static_cast<const char16_t*>(left), leftBytes / 2),
                                      QStringView(static_cast<const char16_t*>(right), rightBytes / 2));
}

QByteArray passwordDigest(const QByteArray& salt, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password.toUtf8());
    return hash.result();
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// The files SQLite keeps beside a database while it writes to it.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

// A journal left beside a file that is no longer there belongs to nothing: it
// must go before a new database takes that name, or SQLite would play it back
// into the new file.
void removeWithCompanions(const QString& path)
{
    QFile::remove(path);
    for (const char* suffix : kCompanions)
        QFile::remove(path + QLatin1String(suffix));
}

// Makes the written bytes of a file durable before it replaces another.
void syncFile(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

QByteArray blobOf(sqlite3_stmt* statement, int column)
{
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                      sqlite3_column_bytes(statement, column));
}

// Whether the database on `db` keeps the digest of `password`; else why not.
// The check is also the first read: a file that is no database of ours, or a
// damaged one, fails here.
QString passwordRefusal(sqlite3* db, const QString& password)
{
    const QByteArray query = QStringLiteral("SELECT salt, digest FROM %1").arg(clsADO::passwordTable()).toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, query.constData(), -1, &raw, nullptr);
    const SqliteAccess::Statement statement(raw);
    if (prepared != SQLITE_OK || sqlite3_step(statement.get()) != SQLITE_ROW)
        return QStringLiteral("not a model database: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    const QByteArray salt = blobOf(statement.get(), 0);
    if (salt.isEmpty() || passwordDigest(salt, password) != blobOf(statement.get(), 1))
        return QStringLiteral("wrong password");
    return QString();
}

// The password table of a new database, with the salted digest of `password`.
bool writePassword(sqlite3* db, const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray digest = passwordDigest(salt, password);
    const QByteArray create =
        QStringLiteral("BEGIN; CREATE TABLE %1 (salt BLOB, digest BLOB);").arg(clsADO::passwordTable()).toUtf8();
    if (sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(clsADO::passwordTable()).toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr);
    const SqliteAccess::Statement insert(raw);
    return prepared == SQLITE_OK &&
           sqlite3_bind_blob(insert.get(), 1, salt.constData(), int(salt.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_bind_blob(insert.get(), 2, digest.constData(), int(digest.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_step(insert.get()) == SQLITE_DONE &&
           sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

bool clsADO::deleteFile(const QString& path)
{
    const QString native = QDir::fromNativeSeparators(path);
    removeWithCompanions(native);
    return !QFileInfo::exists(native);
}

bool clsADO::replaceFile(const QString& from, const QString& to, QString* error)
{
    configureSqlite();
    const QString source = QDir::fromNativeSeparators(from);
    const QString target = QDir::fromNativeSeparators(to);
    if (QFileInfo::exists(target + QLatin1String(kCompanions[0]))) {
        // The first read of a database with a hot journal rolls it back.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
    }
    for (const char* suffix : kCompanions)
        QFile::remove(target + QLatin1String(suffix));
    // On the disk before it takes the place of the old one; with the old
    // file's permissions, as another user may share the database.
    FileSwap swap({target, source, QString(), QString(), true});
    if (swap.commit())
        return true;
    if (error)
        *error = swap.report().why.english;
    return false;
}

clsADO::~clsADO()
{
    closeDB();
}

qint16 clsADO::TransStatus() const
{
    return m_db && !sqlite3_get_autocommit(m_db.get()) ? -1 : 0;
}

qint32 clsADO::RowsCount() const
{
    return m_result.open ? qint32(m_result.rows.size()) : 0;
}

qint32 clsADO::FieldCount() const
{
    return m_result.open ? qint32(m_result.fieldNames.size()) : 0;
}

QString clsADO::FieldName(qint32 Index) const
{
    if (Index < 1 || Index > FieldCount())
        return QString();
    return m_result.fieldNames[Index - 1];
}

QList<QVariantList> clsADO::GetRows() const
{
    QList<QVariantList> columns;
    if (!m_result.open)
        return columns;
    for (qint32 column = 0; column < FieldCount(); ++column) {
        QVariantList values;
        values.reserve(m_result.rows.size());
        for (const QVariantList& row : m_result.rows)
            values.append(row[column]);
        columns.append(values);
    }
    return columns;
}

QString clsADO::GetField(qint32 Row, qint32 col) const
{
    if (Row < 1 || Row > RowsCount() || col < 1 || col > FieldCount())
        return QString();
    return SqliteAccess::fieldText(m_result.rows[Row - 1][col - 1]);
}

QString clsADO::GetString(const QString& ColumnDelimeter, const QString& RowDelimeter) const
{
    QString text;
    if (!m_result.open)
        return text;
    for (const QVariantList& row : m_result.rows) {
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (column > 0)
                text += ColumnDelimeter;
            text += SqliteAccess::fieldText(row[column]);
        }
        text += RowDelimeter;
    }
    return text;
}

bool clsADO::transaction(const char* sql)
{
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqliteError());
    m_failure = Failure();
    return true;
}

bool clsADO::BeginTrans()
{
    return transaction("BEGIN");
}

bool clsADO::CommitTrans()
{
    // A commit that found the file busy leaves the transaction open; one that
    // failed for a full disk has rolled it back.
    return transaction("COMMIT");
}

bool clsADO::RollbackTrans()
{
    return transaction("ROLLBACK");
}

bool clsADO::openDB(const QString& password)
{
    configureSqlite();
    closeDB();
    m_failure = Failure();
    const QString path = QDir::fromNativeSeparators(file);
    if (path.isEmpty())
        return failToOpen(QStringLiteral("no database file given"));
    const QFileInfo info(path);
    if (!info.exists()) {
        const Failure folder = CreateFolderPath(QDir::toNativeSeparators(info.absolutePath()), QString());
        if (folder.failed())
            return failToOpen(folder.english());
        if (!createDatabase(path, password))
            return false;
    } else if (!info.isFile()) {
        return failToOpen(QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(path)));
    }
    return open(path, password);
}

bool clsADO::open(const QString& path, const QString& password)
{
    SqliteAccess::Connection db;
    // Without SQLITE_OPEN_CREATE: a file that vanished since it was checked is not made anew here.
    if (!SqliteAccess::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, db))
        return failToOpen(
            QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), reasonOf(db.get(), path, false)));
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_extended_result_codes(db.get(), 1);
    // Known to this connection only: no index or column of the file names it.
    sqlite3_create_collation_v2(db.get(), "GERMAN", SQLITE_UTF16_ALIGNED, nullptr, compareGerman, nullptr);
    const QString refusal = passwordRefusal(db.get(), password);
    if (!refusal.isEmpty())
        return failToOpen(QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), refusal));
    // Statement journals and the sorter of CREATE INDEX in memory, not in temporary files.
    sqlite3_exec(db.get(), "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    sqlite3_exec(db.get(), QStringLiteral("PRAGMA cache_size=-%1").arg(kCacheKiB).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
    m_db = std::move(db);
    m_password = password;
    return true;
}

bool clsADO::createDatabase(const QString& path, const QString& password)
{
    // Made under another name and renamed when complete, so that the file at
    // `path` is never a half-made database without its password.
    const QString partial = path + QStringLiteral(".neu");
    removeWithCompanions(partial);
    removeWithCompanions(path);

    QString reason;
    bool done = false;
    {
        SqliteAccess::Connection db;
        done = SqliteAccess::open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, db) &&
               writePassword(db.get(), password);
        if (!done)
            reason = reasonOf(db.get(), partial, true);
    }
    if (!done) {
        removeWithCompanions(partial);
        return failToOpen(QStringLiteral("cannot create %1: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    if (!QFile::rename(partial, path)) {
        removeWithCompanions(partial);
        return failToOpen(QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(path)));
    }
    return true;
}

void clsADO::closeDB()
{
    closeResult();
    m_prepared.clear();
    m_db.reset();
}

bool clsADO::execute(const QString& sql)
{
    closeResult();
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    sqlite3_stmt* raw = nullptr;
    const void* tail = nullptr;
    const int prepared = sqlite3_prepare16_v2(m_db.get(), sql.utf16(), int(sql.size() * 2), &raw, &tail);
    const SqliteAccess::Statement statement(raw);
    if (prepared != SQLITE_OK)
        return fail(sqliteError());
    if (!statement)
        return fail(QStringLiteral("no statement"));
    const auto* rest = static_cast<const char16_t*>(tail);
    const auto* end = reinterpret_cast<const char16_t*>(sql.utf16()) + sql.size();
    const QStringView after = QStringView(rest, end).trimmed();
    if (!after.isEmpty() && after != u";")
        return fail(QStringLiteral("more than one statement"));
    return run(statement.get(), fieldNamesOf(statement.get()));
}

clsADO::Prepared* clsADO::prepared(const QString& sql)
{
    auto found = m_prepared.find(sql);
    if (found != m_prepared.end())
        return &found->second;
    sqlite3_stmt* raw = nullptr;
    const int result =
        sqlite3_prepare16_v3(m_db.get(), sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    SqliteAccess::Statement statement(raw);
    if (result != SQLITE_OK || !statement) {
        fail(sqliteError());
        return nullptr;
    }
    QStringList names = fieldNamesOf(statement.get());
    found = m_prepared.emplace(sql, Prepared{std::move(statement), std::move(names)}).first;
    return &found->second;
}

bool clsADO::execute(const QString& sql, const QVariantList& parameters)
{
    closeResult();
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    const Prepared* found = prepared(sql);
    if (!found)
        return false;
    sqlite3_stmt* statement = found->statement.get();
    if (sqlite3_bind_parameter_count(statement) != parameters.size())
        return fail(QStringLiteral("the statement takes %1 parameters, %2 given")
                        .arg(sqlite3_bind_parameter_count(statement))
                        .arg(parameters.size()));
    // The bytes of the bound texts, until the bindings are cleared.
    m_bound.clear();
    m_bound.reserve(size_t(parameters.size()));
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (SqliteAccess::bindValue(statement, int(i + 1), parameters[i], m_bound) != SQLITE_OK) {
            const QString error = sqliteError();
            sqlite3_clear_bindings(statement);
            m_bound.clear();
            return fail(error);
        }
    }
    const bool done = run(statement, found->fieldNames);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_bound.clear();
    return done;
}

bool clsADO::execute(const QString& sql, std::span<const BoundValue> parameters, const char* bytes)
{
    closeResult();
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    const Prepared* found = prepared(sql);
    if (!found)
        return false;
    sqlite3_stmt* statement = found->statement.get();
    if (sqlite3_bind_parameter_count(statement) != qsizetype(parameters.size()))
        return fail(QStringLiteral("the statement takes %1 parameters, %2 given")
                        .arg(sqlite3_bind_parameter_count(statement))
                        .arg(parameters.size()));
    int index = 0;
    for (const BoundValue& value : parameters) {
        ++index;
        int bound = SQLITE_OK;
        switch (value.kind) {
            case BoundValue::Kind::Null:
                bound = sqlite3_bind_null(statement, index);
                break;
            case BoundValue::Kind::Integer:
                bound = sqlite3_bind_int64(statement, index, value.integer);
                break;
            case BoundValue::Kind::Real:
                bound = sqlite3_bind_double(statement, index, value.real);
                break;
            case BoundValue::Kind::Text:
                bound = sqlite3_bind_text64(statement, index, bytes + value.offset, sqlite3_uint64(value.size),
                                            SQLITE_STATIC, SQLITE_UTF8);
                break;
            case BoundValue::Kind::Blob:
                bound = sqlite3_bind_blob64(statement, index, bytes + value.offset, sqlite3_uint64(value.size),
                                            SQLITE_STATIC);
                break;
        }
        if (bound != SQLITE_OK) {
            const QString error = sqliteError();
            sqlite3_clear_bindings(statement);
            return fail(error);
        }
    }
    const bool done = run(statement, found->fieldNames);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

QStringList clsADO::fieldNamesOf(sqlite3_stmt* statement)
{
    QStringList names;
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column)
        names.append(QString::fromUtf8(sqlite3_column_name(statement, column)));
    return names;
}

qint64 clsADO::lastInsertId() const
{
    return m_db ? qint64(sqlite3_last_insert_rowid(m_db.get())) : 0;
}

bool clsADO::run(sqlite3_stmt* statement, const QStringList& preparedNames)
{
    // A statement that SQLite prepared again after a change of the schema may have other columns.
    const int columns = sqlite3_column_count(statement);
    const QStringList fieldNames = columns == preparedNames.size() ? preparedNames : fieldNamesOf(statement);
    Recordset result;
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            return fail(sqliteError());
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.append(SqliteAccess::columnValue(statement, column));
        result.rows.append(std::move(row));
    }
    if (columns > 0) {
        result.fieldNames = fieldNames;
        result.open = true;
        m_result = std::move(result);
    }
    m_failure = Failure();
    return true;
}

bool clsADO::Compact()
{
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    if (TransStatus() != 0)
        return fail(QStringLiteral("a transaction is open"));
    // A file without free pages has nothing to reclaim: it stays as it is.
    if (execute(QStringLiteral("PRAGMA freelist_count")) && RowsCount() == 1 && GetField(1, 1) == QLatin1String("0")) {
        closeResult();
        return true;
    }
    const QString path = QDir::fromNativeSeparators(file);
    const QString compacted = path + QStringLiteral(".compacted");
    const QString password = m_password;
    removeWithCompanions(compacted);
    if (!execute(QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(compacted)})) {
        const QString error = m_failure.english();
        removeWithCompanions(compacted);
        return fail(QStringLiteral("cannot compact: %1").arg(error));
    }
    closeDB();
    syncFile(compacted);
    // Renamed over the old file in one step: at every moment one complete
    // database stands at the path.
    std::error_code renameError;
    std::filesystem::rename(fsPath(compacted), fsPath(path), renameError);
    if (renameError) {
        removeWithCompanions(compacted);
        open(path, password);
        return fail(QStringLiteral("cannot replace the database by its compacted copy: %1")
                        .arg(QString::fromStdString(renameError.message())));
    }
    return open(path, password);
}

bool clsADO::fail(const QString& english)
{
    closeResult();
    m_failure = Failure(accessFailedText(), english);
    return false;
}

bool clsADO::failToOpen(const QString& english)
{
    closeResult();
    m_failure = Failure(cannotOpenText(), english);
    return false;
}

void clsADO::closeResult()
{
    if (m_result.open)
        m_result = Recordset();
}

QString clsADO::sqliteError() const
{
    if (!m_db)
        return QStringLiteral("the database is not open");
    const QString path = QDir::fromNativeSeparators(file);
    // A file this user may only read is opened read-only without a word, and
    // a folder where the journal cannot be made turns a writable file
    // read-only: the first write says so, and the system tells why.
    const int code = sqlite3_extended_errcode(m_db.get());
    if ((code & 0xFF) == SQLITE_READONLY) {
        const bool folder = code == SQLITE_READONLY_DIRECTORY || sqlite3_db_readonly(m_db.get(), "main") != 1;
        const QString refused = folder ? path + QStringLiteral("-journal") : path;
        const QString why = whyNotWritable(refused, folder);
        if (!why.isEmpty())
            return QStringLiteral("%1 (%2: %3)")
                .arg(QString::fromUtf8(sqlite3_errmsg(m_db.get())), QDir::toNativeSeparators(refused), why);
    }
    return reasonOf(m_db.get(), path, false);
}
