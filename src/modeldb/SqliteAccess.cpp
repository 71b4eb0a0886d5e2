/*
 * Wraps the SQLite C interface for Qt: release of connections and statements, error texts, and
 * conversion of values both ways. open() leaves the handle in the connection even on failure, so
 * that reasonOf() can read the error from it. Parameters go from QVariant through storageOf() to
 * bindValue(); results come back through columnValue(), whose types are the ones fieldText() turns
 * into text.
 */
#include "modeldb/SqliteAccess.h"

#include "support/Failure.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace SqliteAccess {

// sqlite3_close_v2() accepts a connection that still has statements: it is freed once the last of
// them is finalized, so the order in which the owners go does not matter.
void CloseConnection::operator()(sqlite3* db) const
{
    // An open transaction is rolled back with the connection.
    sqlite3_close_v2(db);
}

void FinalizeStatement::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

bool open(const QString& path, int flags, Connection& connection)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    // A failed open usually yields a handle too, which must be closed like any other.
    connection.reset(db);
    return opened == SQLITE_OK;
}

// Tries the file by opening it for reading and writing; on success the text is empty. Whether the
// file existed is noted before the try, as only a file made by the try is to be removed again.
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
    // ReadWrite would create a missing file, so without `create` such a file is not opened at all.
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
    // SQLite leaves no handle only when it could not get the memory for one.
    if (!db)
        return QStringLiteral("out of memory");
    const QString sqlite = QString::fromUtf8(sqlite3_errmsg(db));
    // The low byte is the primary code: the extended code 778, a failed write, gives 10, which is
    // SQLITE_IOERR.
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

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(statement, column));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            // The text is fetched before its length, as the fetch may convert the value. It is
            // copied here because SQLite's buffer does not outlast the next step of the statement.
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

BoundValue storageOf(const QVariant& value)
{
    BoundValue stored;
    if (!value.isValid() || value.isNull())
        return stored;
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
            stored.kind = BoundValue::Kind::Integer;
            stored.integer = value.toLongLong();
            break;
        case QMetaType::ULongLong:
            // SQLite's integers are signed with 64 bits, so the upper half of this type would not
            // fit. A double takes it, but holds every whole number exactly only up to 2 to the
            // power of 53.
            stored.kind = BoundValue::Kind::Real;
            stored.real = double(value.toULongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            stored.kind = BoundValue::Kind::Real;
            stored.real = value.toDouble();
            break;
        case QMetaType::QByteArray:
            stored.kind = BoundValue::Kind::Blob;
            break;
        default:
            stored.kind = BoundValue::Kind::Text;
            break;
    }
    return stored;
}

// SQLITE_STATIC makes SQLite use the bytes in place, so the entries of `keep` must live unchanged
// until the statement is bound anew or finalized. The vector may still grow: that moves the
// QByteArray objects, not the bytes they point to. `index` counts from 1.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value, std::vector<QByteArray>& keep)
{
    const BoundValue stored = storageOf(value);
    switch (stored.kind) {
        case BoundValue::Kind::Null:
            return sqlite3_bind_null(statement, index);
        case BoundValue::Kind::Integer:
            return sqlite3_bind_int64(statement, index, stored.integer);
        case BoundValue::Kind::Real:
            return sqlite3_bind_double(statement, index, stored.real);
        case BoundValue::Kind::Blob: {
            const QByteArray& bytes = keep.emplace_back(value.toByteArray());
            return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_STATIC);
        }
        case BoundValue::Kind::Text: {
            // The file keeps UTF-8: converted here in one go rather than by SQLite.
            const QByteArray& text = keep.emplace_back(value.toString().toUtf8());
            return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_STATIC,
                                       SQLITE_UTF8);
        }
    }
    return SQLITE_MISUSE;
}

QString fieldText(const QVariant& value)
{
    switch (value.typeId()) {
        case QMetaType::LongLong:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            // Fifteen digits hide the rounding of binary fractions: 0.30000000000000004 becomes
            // "0.3", and 3.0 becomes "3".
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QString:
            return value.toString();
        case QMetaType::QByteArray:
            return QString::fromLatin1(value.toByteArray());
        default:
            return QString();
    }
}

}  // namespace SqliteAccess
