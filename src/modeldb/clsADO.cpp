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
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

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

// Why the system refuses to open `path` for writing (creating it with
// `create`), asked the way SQLite asks; empty when it does not refuse. A
// file made by asking is removed again.
QString whyNotWritable(const QString& path, bool create)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0)
        return Failure::systemReason(errno).english;
    ::close(fd);
    if (!existed)
        ::unlink(name.constData());
    return QString();
#else
    const bool existed = QFileInfo::exists(path);
    QFile probe(path);
    if (!(create || existed) || !probe.open(QIODevice::ReadWrite))
        return probe.errorString();
    probe.close();
    if (!existed)
        probe.remove();
    return QString();
#endif
}

// SQLite says "unable to open database file" or "disk I/O error" where the
// system refused a file (a folder without write access, a full disk): the
// system's own reason follows, as it says what to do about it. SQLite's
// errno is that of its last try, which for a file it may also open
// read-only is not the refusal that counts; the file is asked again.
QString reasonOf(sqlite3* db, const QString& path, bool create)
{
    if (!db)
        return QStringLiteral("out of memory");
    const QString sqlite = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db) & 0xFF;
    const int error = sqlite3_system_errno(db);
    QString why;
    if (code == SQLITE_CANTOPEN) {
        why = whyNotWritable(path, create);
        if (why.isEmpty() && error != 0)
            why = Failure::systemReason(error).english;  // its journal beside it
    } else if (code == SQLITE_IOERR && error != 0) {
        why = Failure::systemReason(error).english;
    }
    return why.isEmpty() ? sqlite : QStringLiteral("%1 (%2)").arg(sqlite, why);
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

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(statement, column));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
            return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
        }
        default:
            return QVariant();
    }
}

int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::UChar:
        case QMetaType::SChar:
            return sqlite3_bind_int64(statement, index, value.toLongLong());
        case QMetaType::ULongLong:
            return sqlite3_bind_double(statement, index, double(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(statement, index, value.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT);
        }
        default: {
            // The file keeps UTF-8: converted here in one go rather than by SQLite.
            const QByteArray text = value.toString().toUtf8();
            return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    }
}

QString fieldText(const QVariant& value)
{
    switch (value.typeId()) {
        case QMetaType::LongLong:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QString:
            return value.toString();
        case QMetaType::QByteArray:
            return QString::fromLatin1(value.toByteArray());
        default:
            return QString();
    }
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
    return m_db && !sqlite3_get_autocommit(m_db) ? -1 : 0;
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
    return fieldText(m_result.rows[Row - 1][col - 1]);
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
            text += fieldText(row[column]);
        }
        text += RowDelimeter;
    }
    return text;
}

bool clsADO::BeginTrans()
{
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    return sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK || fail(sqliteError());
}

bool clsADO::CommitTrans()
{
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    // A commit that found the file busy leaves the transaction open; one that
    // failed for a full disk has rolled it back.
    return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK || fail(sqliteError());
}

bool clsADO::RollbackTrans()
{
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    return sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK || fail(sqliteError());
}

bool clsADO::openDB(const QString& password)
{
    configureSqlite();
    closeDB();
    m_lastError.clear();
    const QString path = QDir::fromNativeSeparators(file);
    if (path.isEmpty())
        return fail(QStringLiteral("no database file given"));
    const QFileInfo info(path);
    if (!info.exists()) {
        QString folderError;
        if (!CreateFolderPath(QDir::toNativeSeparators(info.absolutePath()), QString(), &folderError))
            return fail(folderError);
        if (!createDatabase(path, password))
            return false;
    } else if (!info.isFile()) {
        return fail(QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(path)));
    }
    return open(path, password);
}

bool clsADO::open(const QString& path, const QString& password)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE: a file that vanished since it was checked is not made anew here.
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const QString reason = reasonOf(db, path, false);
        sqlite3_close_v2(db);
        return fail(QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // Known to this connection only: no index or column of the file names it.
    sqlite3_create_collation_v2(db, "GERMAN", SQLITE_UTF16_ALIGNED, nullptr, compareGerman, nullptr);

    // The password check is also the first read: a file that is no database
    // of ours, or a damaged one, fails here.
    sqlite3_stmt* statement = nullptr;
    const QByteArray query = QStringLiteral("SELECT salt, digest FROM %1").arg(passwordTable()).toUtf8();
    bool matches = false;
    QString reason = QStringLiteral("wrong password");
    if (sqlite3_prepare_v2(db, query.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        reason = QStringLiteral("not a model database: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    } else if (sqlite3_step(statement) == SQLITE_ROW) {
        const QByteArray salt(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                              sqlite3_column_bytes(statement, 0));
        const QByteArray digest(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                                sqlite3_column_bytes(statement, 1));
        matches = !salt.isEmpty() && passwordDigest(salt, password) == digest;
    } else {
        reason = QStringLiteral("not a model database: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(statement);
    if (!matches) {
        sqlite3_close_v2(db);
        return fail(QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    // Statement journals and the sorter of CREATE INDEX in memory, not in temporary files.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    sqlite3_exec(db, QStringLiteral("PRAGMA cache_size=-%1").arg(kCacheKiB).toUtf8().constData(), nullptr, nullptr,
                 nullptr);
    m_db = db;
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

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString reason = reasonOf(db, partial, true);
        sqlite3_close_v2(db);
        removeWithCompanions(partial);
        return fail(QStringLiteral("cannot create %1: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray digest = passwordDigest(salt, password);

    bool done = sqlite3_exec(db,
                             QStringLiteral("BEGIN; CREATE TABLE %1 (salt BLOB, digest BLOB);")
                                 .arg(passwordTable())
                                 .toUtf8()
                                 .constData(),
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    if (done) {
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(passwordTable()).toUtf8();
        done = sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) == SQLITE_OK &&
               sqlite3_bind_blob(insert, 1, salt.constData(), int(salt.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
               sqlite3_bind_blob(insert, 2, digest.constData(), int(digest.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
               sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    done = done && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const QString reason = reasonOf(db, partial, true);
    sqlite3_close_v2(db);
    if (!done) {
        removeWithCompanions(partial);
        return fail(QStringLiteral("cannot create %1: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    if (!QFile::rename(partial, path)) {
        removeWithCompanions(partial);
        return fail(QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(path)));
    }
    return true;
}

void clsADO::closeDB()
{
    closeResult();
    finalizeCached();
    if (m_db) {
        // An open transaction is rolled back with the connection.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool clsADO::execute(const QString& sql)
{
    closeResult();
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    sqlite3_stmt* statement = nullptr;
    const void* tail = nullptr;
    if (sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &statement, &tail) != SQLITE_OK)
        return fail(sqliteError());
    if (!statement)
        return fail(QStringLiteral("no statement"));
    const auto* rest = static_cast<const char16_t*>(tail);
    const auto* end = reinterpret_cast<const char16_t*>(sql.utf16()) + sql.size();
    if (!QStringView(rest, end).trimmed().isEmpty() && QStringView(rest, end).trimmed() != u";") {
        sqlite3_finalize(statement);
        return fail(QStringLiteral("more than one statement"));
    }
    const bool done = run(statement, fieldNamesOf(statement));
    sqlite3_finalize(statement);
    return done;
}

bool clsADO::execute(const QString& sql, const QVariantList& parameters)
{
    closeResult();
    if (!m_db)
        return fail(QStringLiteral("the database is not open"));
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare16_v3(m_db, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &prepared,
                                 nullptr) != SQLITE_OK ||
            !prepared) {
            sqlite3_finalize(prepared);
            return fail(sqliteError());
        }
        found = m_prepared.insert(sql, Prepared{prepared, fieldNamesOf(prepared)});
    }
    sqlite3_stmt* statement = found->statement;
    if (sqlite3_bind_parameter_count(statement) != parameters.size())
        return fail(QStringLiteral("the statement takes %1 parameters, %2 given")
                        .arg(sqlite3_bind_parameter_count(statement))
                        .arg(parameters.size()));
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (bindValue(statement, int(i + 1), parameters[i]) != SQLITE_OK) {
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
    return m_db ? qint64(sqlite3_last_insert_rowid(m_db)) : 0;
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
            row.append(columnValue(statement, column));
        result.rows.append(std::move(row));
    }
    if (columns > 0) {
        result.fieldNames = fieldNames;
        result.open = true;
        m_result = std::move(result);
    }
    m_lastError.clear();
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
        const QString error = m_lastError;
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

bool clsADO::fail(const QString& reason)
{
    closeResult();
    m_lastError = reason;
    return false;
}

void clsADO::closeResult()
{
    if (m_result.open)
        m_result = Recordset();
}

void clsADO::finalizeCached()
{
    for (const Prepared& prepared : std::as_const(m_prepared))
        sqlite3_finalize(prepared.statement);
    m_prepared.clear();
}

QString clsADO::sqliteError() const
{
    if (!m_db)
        return QStringLiteral("the database is not open");
    const QString path = QDir::fromNativeSeparators(file);
    // A file this user may only read is opened read-only without a word, and
    // a folder where the journal cannot be made turns a writable file
    // read-only: the first write says so, and the system tells why.
    const int code = sqlite3_extended_errcode(m_db);
    if ((code & 0xFF) == SQLITE_READONLY) {
        const bool folder = code == SQLITE_READONLY_DIRECTORY || sqlite3_db_readonly(m_db, "main") != 1;
        const QString refused = folder ? path + QStringLiteral("-journal") : path;
        const QString why = whyNotWritable(refused, folder);
        if (!why.isEmpty())
            return QStringLiteral("%1 (%2: %3)")
                .arg(QString::fromUtf8(sqlite3_errmsg(m_db)), QDir::toNativeSeparators(refused), why);
    }
    return reasonOf(m_db, path, false);
}
