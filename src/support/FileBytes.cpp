#include "support/FileBytes.h"

#include "support/EepPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#endif

namespace FileBytes {

namespace {

constexpr qint64 kLargestFile = std::numeric_limits<qint32>::max();
constexpr qint64 kChunk = 1 << 20;

#ifdef Q_OS_UNIX
Failure::Reason notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return {QStringLiteral("Das ist ein Ordner, keine Datei"), QStringLiteral("not a regular file (a directory)")};
    if (S_ISFIFO(mode))
        return {QStringLiteral("Das ist eine benannte Pipe (FIFO), keine Datei"),
                QStringLiteral("not a regular file (a FIFO)")};
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return {QStringLiteral("Das ist ein Gerät, keine Datei"), QStringLiteral("not a regular file (a device)")};
    if (S_ISSOCK(mode))
        return {QStringLiteral("Das ist ein Socket, keine Datei"), QStringLiteral("not a regular file (a socket)")};
    return {QStringLiteral("Das ist keine gewöhnliche Datei"), QStringLiteral("not a regular file")};
}
#endif

}  // namespace

Opened openForReading(const QString& path, QFile& file, Failure::Reason& why)
{
    if (path.isEmpty()) {
        why = Failure::systemReason(ENOENT);
        return Opened::Missing;
    }
#ifdef Q_OS_UNIX
    // Opened without waiting, so that a FIFO without a writer cannot hold us;
    // what is opened is then looked at through its descriptor, not its name.
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        why = Failure::systemReason(error);
        return error == ENOENT ? Opened::Missing : Opened::Refused;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        why = Failure::systemReason(errno);
        ::close(fd);
        return Opened::Refused;
    }
    if (!S_ISREG(status.st_mode)) {
        why = notRegular(status.st_mode);
        ::close(fd);
        return Opened::NotRegular;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        why = Failure::systemReason(errno);
        ::close(fd);
        return Opened::Refused;
    }
    return Opened::Yes;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        why = Failure::systemReason(ENOENT);
        return Opened::Missing;
    }
    if (!info.isFile()) {
        why = {QStringLiteral("Das ist keine gewöhnliche Datei"), QStringLiteral("not a regular file")};
        return Opened::NotRegular;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        why = reasonAfter(file, errno);
        return Opened::Refused;
    }
    return Opened::Yes;
#endif
}

qint64 readSome(QFile& file, char* data, qint64 size, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    ssize_t count = -1;
    do {
        count = ::read(file.handle(), data, size_t(size));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        why = Failure::systemReason(errno);
    return count;
#else
    const qint64 count = file.read(data, size);
    if (count < 0)
        why = reasonAfter(file, errno);
    return count;
#endif
}

bool readUpTo(QFile& file, qint64 limit, QByteArray& bytes, Failure::Reason& why)
{
    bytes.resize(qMin(limit, qMax<qint64>(file.size(), 0)));
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // At the expected end: one more read tells whether the file grew.
            if (done >= limit)
                break;
            bytes.resize(qMin(limit, done + kChunk));
        }
        const qint64 count = readSome(file, bytes.data() + done, bytes.size() - done, why);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        done += count;
    }
    bytes.truncate(done);
    return true;
}

Failure openFailure(const QString& path, Opened opened, const Failure::Reason& why)
{
    switch (opened) {
        case Opened::Yes:
            return Failure();
        case Opened::Missing:
            return Failure(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(Failure::quoted(path)),
                           QStringLiteral("%1: file not found").arg(Failure::plain(path)));
        case Opened::NotRegular:
            return Failure(
                QStringLiteral("Die Datei %1 lässt sich nicht öffnen: %2.").arg(Failure::quoted(path), why.german),
                QStringLiteral("%1: %2").arg(Failure::plain(path), why.english));
        case Opened::Refused:
            break;
    }
    return Failure(QStringLiteral("Die Datei %1 lässt sich nicht öffnen: %2.").arg(Failure::quoted(path), why.german),
                   QStringLiteral("%1: cannot open file: %2").arg(Failure::plain(path), why.english));
}

Failure readFailure(const QString& path, const Failure::Reason& why)
{
    return Failure(QStringLiteral("Die Datei %1 lässt sich nicht lesen: %2.").arg(Failure::quoted(path), why.german),
                   QStringLiteral("%1: cannot read file: %2").arg(Failure::plain(path), why.english));
}

Failure read(const QString& path, QByteArray& bytes)
{
    QFile file;
    Failure::Reason why;
    const Opened opened = openForReading(EepPath::resolveCaseInsensitive(path), file, why);
    if (opened != Opened::Yes)
        return openFailure(path, opened, why);
    const qint64 size = file.size();
    if (size > kLargestFile) {
        return Failure(QStringLiteral("Die Datei %1 ist mit %2 Bytes zu groß; lesbar sind Dateien unter 2 GiB.")
                           .arg(Failure::quoted(path))
                           .arg(size),
                       QStringLiteral("%1: file is too large (%2 bytes)").arg(Failure::plain(path)).arg(size));
    }
    QByteArray read;
    if (!readUpTo(file, kLargestFile, read, why))
        return readFailure(path, why);
    bytes = std::move(read);
    return Failure();
}

namespace {

bool isWritable(const QString& path)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

template <typename Failed>
Failure writeInPlace(const QString& path, const QByteArray& bytes, const Failed& failed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failed(reasonAfter(file, errno));
    if (!writeAll(file, bytes.constData(), bytes.size()))
        return failed(reasonAfter(file, errno));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed(reasonAfter(file, errno));
    return Failure();
}

}  // namespace

Failure write(const QString& path, const QByteArray& bytes)
{
    const auto failed = [&path](const Failure::Reason& why) {
        return Failure(
            QStringLiteral("Die Datei %1 lässt sich nicht speichern: %2.").arg(Failure::quoted(path), why.german),
            QStringLiteral("%1: cannot write file: %2").arg(Failure::plain(path), why.english));
    };
    // QSaveFile would only say that the name is a folder's, in its own words.
    if (QFileInfo(path).isDir())
        return failed(Failure::systemReason(EISDIR));
    QSaveFile file(path);
    // Unbuffered, so that the write that fails is ours and its error the system's.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        // A folder that takes no new file while the file itself may be
        // changed: the file is overwritten in place, as Windows programs do.
        if ((error == EACCES || error == EPERM) && QFileInfo(path).isFile() && isWritable(path))
            return writeInPlace(path, bytes, failed);
        return failed(reasonAfter(file, error));
    }
    if (!writeAll(file, bytes.constData(), bytes.size())) {
        const Failure::Reason why = reasonAfter(file, errno);
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit())
        return failed(reasonAfter(file, errno));
    return Failure();
}

bool writeAll(QIODevice& device, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 count = device.write(data + done, size - done);
        if (count <= 0)
            return false;
        done += count;
    }
    return true;
}

Failure::Reason reasonAfter(const QFileDevice& device, int error)
{
    const QString said = device.errorString();
    if (error != 0) {
        const Failure::Reason reason = Failure::systemReason(error);
        if (said == reason.english || said == QString::fromLocal8Bit(std::strerror(error)).trimmed())
            return reason;
    }
    return {QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"), said};
}

bool rename(const QString& from, const QString& to, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    why = Failure::systemReason(errno);
    return false;
#else
    QFile file(from);
    if (file.rename(to))
        return true;
    why = reasonAfter(file, errno);
    return false;
#endif
}

bool remove(const QString& path, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    why = Failure::systemReason(errno);
    return false;
#else
    if (QFileInfo(path).isDir()) {
        why = Failure::systemReason(EISDIR);
        return false;
    }
    QFile file(path);
    if (file.remove())
        return true;
    why = reasonAfter(file, errno);
    return false;
#endif
}

}  // namespace FileBytes
