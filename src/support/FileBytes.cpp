/*
 * Opens, reads, writes, renames and removes files, and turns what goes wrong into a Reason or a
 * finished Failure. Reading goes through an opening step that accepts regular files alone, then
 * through loops that cope with interrupted and partial reads. Writing checks the target first,
 * then fills a new file through FileSwap and commits it; write() may fall back to overwriting in
 * place, replace() may not. The lower functions report through `why`, and the functions that
 * return a Failure add the path as the caller gave it. Since errno is overwritten easily, it has
 * to be picked up right after the call that failed.
 */
#include "support/FileBytes.h"

#include "support/EepPath.h"
#include "support/FileSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#endif

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace FileBytes {

namespace {

// 2147483647 bytes: read() still takes a file of that size and refuses one of 2147483648.
constexpr qint64 kLargestFile = std::numeric_limits<qint32>::max();
// 1 MiB, the step by which readUpTo enlarges its buffer once the expected size is used up.
constexpr qint64 kChunk = 1 << 20;

#ifdef Q_OS_UNIX
// Expects a mode already known not to be that of a regular file. Opening and canReplace both take
// their words from here, so a FIFO is refused in the same way for reading and for writing.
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

#ifdef Q_OS_UNIX
// Opens `path` for reading without waiting, so that a FIFO without a writer
// cannot hold us, and looks at what was opened through its descriptor, not
// its name: -1 with `why` set and the descriptor closed unless it is a
// regular file.
int openRegular(const QString& path, struct stat& status, Opened& opened, Failure::Reason& why, int folder = AT_FDCWD)
{
    // Set first, so that the fstat failure below can return without naming an outcome.
    opened = Opened::Refused;
    if (path.isEmpty()) {
        why = Failure::systemReason(ENOENT);
        opened = Opened::Missing;
        return -1;
    }
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        // A relative name is looked up in `folder`, by default the working directory; an absolute
        // one ignores it. O_NOCTTY keeps a terminal from becoming the controlling one before its
        // type is known, and O_CLOEXEC keeps the descriptor out of programs started later.
        fd = ::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved because it is needed twice, and making the texts may change errno.
        const int error = errno;
        why = Failure::systemReason(error);
        opened = error == ENOENT ? Opened::Missing : Opened::Refused;
        return -1;
    }
    if (::fstat(fd, &status) != 0) {
        // The reason comes before close(), which may set errno itself.
        why = Failure::systemReason(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        why = notRegular(status.st_mode);
        opened = Opened::NotRegular;
        ::close(fd);
        return -1;
    }
    opened = Opened::Yes;
    return fd;
}
#endif

}  // namespace

Opened openForReading(const QString& path, QFile& file, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    Opened opened = Opened::Refused;
    const int fd = openRegular(path, status, opened, why);
    if (fd < 0)
        return opened;
    // The status flags are the ones it was opened with, less the one that
    // kept it from waiting: no need to ask for them first.
    if (::fcntl(fd, F_SETFL, O_RDONLY) == -1 ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        why = Failure::systemReason(errno);
        ::close(fd);
        return Opened::Refused;
    }
    // The QFile now owns the descriptor and closes it. It has to be unbuffered because readSome
    // reads the descriptor directly, past any buffer of Qt's.
    return Opened::Yes;
#else
    // Here the name is examined before the opening. exists() follows links, so a link that leads
    // nowhere counts as missing.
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

bool ReadFile::isOpen() const
{
#ifdef Q_OS_UNIX
    return m_fd >= 0;
#else
    return m_file != nullptr;
#endif
}

void ReadFile::close()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting makes a second close() harmless: the destructor calls it again, and by then the
    // number could belong to another open file.
    m_fd = -1;
#else
    delete m_file;
    m_file = nullptr;
#endif
}

qint64 ReadFile::read(char* data, qint64 size)
{
#ifdef Q_OS_UNIX
    for (;;) {
        // May return fewer bytes than asked for before the end of the file; only 0 means the end.
        const ssize_t count = ::read(m_fd, data, size_t(size));
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        // Reads of a regular file do not wait in any case, and the flag is
        // cleared only where a file system takes it to mean otherwise.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && m_waits && ::fcntl(m_fd, F_SETFL, O_RDONLY) == 0) {
            // The flag is lifted once per opening. If the read still reports EAGAIN after that, it
            // ends as an error instead of looping.
            m_waits = false;
            continue;
        }
        m_reason = Failure::systemReason(errno);
        return -1;
    }
#else
    const qint64 count = m_file->read(data, size);
    if (count < 0)
        m_reason = reasonAfter(*m_file, errno);
    return count;
#endif
}

Opened openForReading(const QString& path, ReadFile& file, Failure::Reason& why)
{
    // A ReadFile may be used again for the next file. Without this its old descriptor would be
    // lost when m_fd is overwritten, and a failed opening would leave the previous file open.
    file.close();
#ifdef Q_OS_UNIX
    struct stat status {};
    Opened opened = Opened::Refused;
    const int fd = openRegular(path, status, opened, why);
    if (fd < 0)
        return opened;
    file.m_fd = fd;
    // O_NONBLOCK stays on, which saves the fcntl call the QFile variant makes; read() clears it if
    // it ever gets in the way.
    file.m_waits = true;
    file.m_size = qint64(status.st_size);
    return Opened::Yes;
#else
    // Belongs to this function until the opening has succeeded, then to `file`, whose close()
    // deletes it.
    auto* opened = new QFile;
    const Opened result = openForReading(path, *opened, why);
    if (result != Opened::Yes) {
        delete opened;
        return result;
    }
    file.m_file = opened;
    file.m_size = opened->size();
    return Opened::Yes;
#endif
}

Opened ReadFolder::open(const QString& path, ReadFile& file, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    // "/a/b/c.gsb" has its last slash at 4, giving the folder "/a/b" and the name "c.gsb". A path
    // ending in a slash also takes the plain way, since the name after it would be empty and
    // openRegular would call it missing.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A bare name, or one in the root folder, is looked up as it is.
    if (slash <= 0 || slash == path.size() - 1)
        return openForReading(path, file, why);
    const QStringView folder = QStringView(path).left(slash);
    // Folders are compared by spelling, so "a/b" and "a//b" count as different and cost one more
    // opening. The descriptor stays with the folder it opened, even if that folder is renamed
    // meanwhile.
    if (m_fd < 0 || folder != m_folder) {
        // Forgets the old folder first: if the new one can't be opened, m_fd stays -1 and the next
        // call tries again.
        close();
        int fd = -1;
        do {
            fd =
                ::open(QFile::encodeName(folder.toString()).constData(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        // The file's own opening then tells what is wrong with its path.
        if (fd < 0)
            return openForReading(path, file, why);
        m_fd = fd;
        m_folder = folder.toString();
    }
    file.close();
    struct stat status {};
    Opened opened = Opened::Refused;
    // Only the last part of the path is passed, to be looked up in the open folder. The whole
    // relative path would be searched for below that folder.
    const int fd = openRegular(path.mid(slash + 1), status, opened, why, m_fd);
    if (fd < 0)
        return opened;
    file.m_fd = fd;
    file.m_waits = true;
    file.m_size = qint64(status.st_size);
    return Opened::Yes;
#else
    return openForReading(path, file, why);
#endif
}

void ReadFolder::close()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
#endif
    // Cleared together with the descriptor, so that no folder name outlasts the folder it stood
    // for.
    m_folder.clear();
}

qint64 readSome(QFile& file, char* data, qint64 size, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    // Reads the descriptor itself, so errno is exactly what the system set and an interrupted read
    // is simply repeated.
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
    // The reported size is only a first guess, kept between 0 and `limit`. When `limit` stops the
    // reading, the result is still true and the rest of the file goes unmentioned. After false,
    // `bytes` may hold a partly filled buffer.
    bytes.resize(qMin(limit, qMax<qint64>(file.size(), 0)));
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // At the expected end: one more read tells whether the file grew.
            if (done >= limit)
                break;
            // A 10-byte file fills its 10 bytes, the buffer grows by kChunk, the next read returns
            // 0, and truncate() brings it back to 10. Had the file grown, the new bytes would land
            // in the added room.
            bytes.resize(qMin(limit, done + kChunk));
        }
        const qint64 count = readSome(file, bytes.data() + done, bytes.size() - done, why);
        if (count < 0)
            return false;
        // Also reached early when the file has shrunk since its size was taken.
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
        // `why` goes unused here, because the sentence already says it all.
        case Opened::Missing:
            return Failure(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(Failure::quoted(path)),
                           QStringLiteral("%1: file not found").arg(Failure::plain(path)));
        // The English reason is a full statement, "not a regular file (a FIFO)", so it follows the
        // path without "cannot open file".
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
    // The resolved spelling is used for opening only; the messages name the path as the caller
    // wrote it.
    const Opened opened = openForReading(EepPath::resolveCaseInsensitive(path), file, why);
    if (opened != Opened::Yes)
        return openFailure(path, opened, why);
    // Checked before readUpTo, which would otherwise allocate a buffer up to the limit and return
    // a cut-off file as a success.
    const qint64 size = file.size();
    if (size > kLargestFile) {
        return Failure(QStringLiteral("Die Datei %1 ist mit %2 Bytes zu groß; lesbar sind Dateien unter 2 GiB.")
                           .arg(Failure::quoted(path))
                           .arg(size),
                       QStringLiteral("%1: file is too large (%2 bytes)").arg(Failure::plain(path)).arg(size));
    }
    // Read into a local array, so that the caller's `bytes` stay unchanged on failure.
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
    // access() follows links and judges by the real user's rights, so root passes even for a file
    // with mode 0444.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

// Where the folder takes no new file while the file itself may be changed,
// the file is overwritten in place, as Windows programs do.
bool writeInPlace(const QString& path, const QByteArray& bytes, Failure::Reason& why)
{
    // Truncate empties the old content before the first new byte is written. replace() promises
    // the old file or the new one, so it must not come here.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !writeAll(file, bytes.constData(), bytes.size())) {
        why = reasonAfter(file, errno);
        return false;
    }
    // Closed by hand because an error that shows up only on closing would be lost in the
    // destructor.
    file.close();
    if (file.error() != QFileDevice::NoError) {
        why = reasonAfter(file, errno);
        return false;
    }
    return true;
}

// The swap of replace() and write(): `bytes` into a fresh file beside
// `path`, which then takes its place.
bool swapIn(const QString& path, const QByteArray& bytes, bool sync, bool inPlaceAllowed, Failure::Reason& why)
{
    FileSwap swap({path, QString(), QString(), QString(), sync});
    if (!swap.create()) {
        // Only a refusal for lack of rights leads to writing in place, and only over an existing
        // file. Other errors, such as ENOSPC, are passed on as they are.
        const int error = swap.report().error;
        if (inPlaceAllowed && (error == EACCES || error == EPERM) && QFileInfo(path).isFile() && isWritable(path))
            return writeInPlace(path, bytes, why);
        why = swap.report().why;
        return false;
    }
    if (!writeAll(swap.file(), bytes.constData(), bytes.size())) {
        why = reasonAfter(swap.file(), errno);
        return false;
    }
    if (swap.commit())
        return true;
    // Until commit() succeeds the new content doesn't count as written, even though all its bytes
    // went out.
    why = swap.report().why;
    return false;
}

}  // namespace

Failure write(const QString& path, const QByteArray& bytes)
{
    Failure::Reason why;
    // Each step sets `why` when it fails and the chain stops there, so the message gives the first
    // obstacle. followLinks has to run before canReplace, which accepts a link as something to be
    // replaced.
    QString target;
    // The name of a folder is told in the system's words; a link is followed
    // to the file it leads to, which then gets the new content.
    if (QFileInfo(path).isDir())
        why = Failure::systemReason(EISDIR);
    else if (followLinks(path, target, why) && canReplace(target, why) && swapIn(target, bytes, true, true, why))
        return Failure();
    // Names `path`, not the target of a link, so the user sees the name they asked for.
    return Failure(
        QStringLiteral("Die Datei %1 lässt sich nicht speichern: %2.").arg(Failure::quoted(path), why.german),
        QStringLiteral("%1: cannot write file: %2").arg(Failure::plain(path), why.english));
}

bool writeAll(QIODevice& device, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 count = device.write(data + done, size - done);
        // 0 counts as failure too, or a device that takes nothing would keep the loop going
        // forever. If 6 of 10 bytes are taken, the next round offers the other 4; a size of 0
        // succeeds without a write.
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
        // errno may be left over from an earlier call, so it counts only if Qt's text agrees with
        // it. With EACCES and "Permission denied" the German text is "Zugriff verweigert". The
        // second comparison catches the text in the locale's language.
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
#elif defined(Q_OS_WIN)
    // As rename(2) does: over an existing file, in one step. QFile::rename
    // would refuse an existing target and, where the system's rename fails,
    // copy the file and leave the copy behind when the original cannot go.
    const QString source = QDir::toNativeSeparators(from);
    // Both strings need names that last until the call, because utf16() points into them.
    const QString target = QDir::toNativeSeparators(to);
    if (::MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()), reinterpret_cast<LPCWSTR>(target.utf16()),
                      MOVEFILE_REPLACE_EXISTING))
        return true;
    why = {QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"), qt_error_string(int(::GetLastError()))};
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
    // Asked first, so that a folder is refused with a definite reason instead of whatever QFile
    // makes of it.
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

bool canReplace(const QString& path, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    // lstat looks at the entry itself. With stat, a link to a folder would be refused although
    // only the link would be replaced.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return true;  // nothing there; what else keeps a file from being made is told when it is made
    if (S_ISLNK(status.st_mode))
        return true;
    if (!S_ISREG(status.st_mode)) {
        why = notRegular(status.st_mode);
        return false;
    }
#else
    const QFileInfo info(path);
    // The link test has to come before isFile(), which follows links and would judge the target.
    if (info.isSymLink() || !info.exists())
        return true;
    if (!info.isFile()) {
        why = info.isDir() ? Failure::Reason{QStringLiteral("Das ist ein Ordner, keine Datei"),
                                             QStringLiteral("not a regular file (a directory)")}
                           : Failure::Reason{QStringLiteral("Das ist keine gewöhnliche Datei"),
                                             QStringLiteral("not a regular file")};
        return false;
    }
#endif
    // Renaming over a file that may not be written would change it all the same.
    if (!isWritable(path)) {
        // isWritable answers only yes or no, so the reason is chosen here.
        why = Failure::systemReason(EACCES);
        return false;
    }
    return true;
}

bool replace(const QString& path, const QByteArray& bytes, Failure::Reason& why)
{
    // The two false arguments ask for no sync and forbid writing in place. A folder that takes no
    // new file therefore makes this fail where write() could still succeed.
    return canReplace(path, why) && swapIn(path, bytes, false, false, why);
}

}  // namespace FileBytes
