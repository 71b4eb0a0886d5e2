#include "support/FileSwap.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// Under a fresh name a clash with another writer is unlikely and harmless:
// the name is taken exclusively, and another one drawn.
constexpr int kAttempts = 100;

// A name beside the older backup that nothing holds, where it waits until
// the new file is in place.
QString parkingPath(const QString& backup)
{
    QString path = backup + QStringLiteral(".old");
    for (int n = 2; FileBytes::existsAsEntry(path); ++n)
        path = backup + QStringLiteral(".old%1").arg(n);
    return path;
}

// A folder itself, not a link to one: renaming it aside would move a whole tree.
bool isFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Makes the file at `path` anew for writing into `file`; a link at that
// name is not followed, an existing entry refused (EEXIST). On failure
// `error` is the errno value where the system gives one, `why` its reason.
bool createExclusively(const QString& path, QFile& file, int& error, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        why = Failure::systemReason(error);
        return false;
    }
    // Unbuffered, so that the write that fails is the caller's and its error the system's.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        error = errno;
        why = Failure::systemReason(error);
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    return true;
#else
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return true;
    error = QFileInfo::exists(path) ? EEXIST : errno;
    why = error == EEXIST ? Failure::systemReason(EEXIST) : FileBytes::reasonAfter(file, errno);
    return false;
#endif
}

// Forces what was written to the closed file at `path` to the disk.
bool syncPath(const QString& path, Failure::Reason& why)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = Failure::systemReason(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        why = Failure::systemReason(errno);
    ::close(fd);
    return synced;
#elif defined(Q_OS_WIN)
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle)) {
        why = {QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"), qt_error_string(int(::GetLastError()))};
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
        return false;
    }
    ::CloseHandle(handle);
    return true;
#else
    Q_UNUSED(path);
    Q_UNUSED(why);
    return true;
#endif
}

// The new file may be read and written by whoever could the old one. A
// file system without permissions is no reason to keep the old content.
void copyPermissions(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(from).constData(), &status) == 0 && S_ISREG(status.st_mode))
        (void)::chmod(QFile::encodeName(to).constData(), status.st_mode & 07777);
#else
    const QFileInfo info(from);
    if (info.isFile())
        QFile::setPermissions(to, info.permissions());
#endif
}

}  // namespace

FileSwap::FileSwap(Plan plan) : m_plan(std::move(plan)), m_temporary(m_plan.temporary) {}

FileSwap::~FileSwap()
{
    discard();
}

bool FileSwap::lock()
{
    if (m_plan.lock.isEmpty())
        return true;
    m_lock = std::make_unique<QLockFile>(m_plan.lock);
    // A lock left by a run that died is taken over: its process is gone.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0) || m_lock->error() != QLockFile::LockFailedError)
        return true;
    return fail(Step::Locked, {});
}

bool FileSwap::create()
{
    int error = 0;
    Failure::Reason why;
    if (!m_plan.temporary.isEmpty()) {
        if (FileBytes::existsAsEntry(m_temporary) && !FileBytes::remove(m_temporary, why))
            return fail(Step::InTheWay, why);
        m_created = createExclusively(m_temporary, m_file, error, why);
    } else {
        for (int attempt = 0; attempt < kAttempts && !m_created; ++attempt) {
            m_temporary = FileBytes::temporaryNameFor(m_plan.target);
            m_created = createExclusively(m_temporary, m_file, error, why);
            if (!m_created && error != EEXIST)
                break;
        }
    }
    if (m_created)
        return true;
    m_report.error = error;
    return fail(Step::Create, why);
}

void FileSwap::discard()
{
    if (m_file.isOpen())
        m_file.close();
    removeTemporary();
}

bool FileSwap::commit()
{
    if (!finishWriting()) {
        removeTemporary();
        return false;
    }
    copyPermissions(m_plan.target, m_temporary);
    m_report.hadTarget = FileBytes::existsAsEntry(m_plan.target);
    const bool backUp = m_report.hadTarget && !m_plan.backup.isEmpty();
    QString parked;
    if (backUp && !(parkOldBackup(parked) && backUpTarget(parked))) {
        removeTemporary();
        return false;
    }
    return putInPlace(parked, backUp);
}

bool FileSwap::fail(Step step, const Failure::Reason& why)
{
    m_report.failedAt = step;
    m_report.why = why;
    return false;
}

bool FileSwap::finishWriting()
{
    Failure::Reason why;
    if (!m_file.isOpen())
        return !m_plan.sync || syncPath(m_temporary, why) || fail(Step::Write, why);
#ifdef Q_OS_UNIX
    if (m_plan.sync && ::fsync(m_file.handle()) != 0) {
        why = Failure::systemReason(errno);
        m_file.close();
        return fail(Step::Write, why);
    }
#endif
    // Some file systems report a failed write only when the file is
    // closed; Windows renames no file that is still open.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(Step::Write, FileBytes::reasonAfter(m_file, errno));
#ifndef Q_OS_UNIX
    if (m_plan.sync && !syncPath(m_temporary, why))
        return fail(Step::Write, why);
#endif
    return true;
}

bool FileSwap::parkOldBackup(QString& parked)
{
    if (!FileBytes::existsAsEntry(m_plan.backup))
        return true;
    Failure::Reason why = Failure::systemReason(EISDIR);
    if (!isFolder(m_plan.backup)) {
        parked = parkingPath(m_plan.backup);
        if (FileBytes::rename(m_plan.backup, parked, why))
            return true;
        parked.clear();
    }
    return fail(Step::OldBackup, why);
}

void FileSwap::restoreBackup(const QString& parked)
{
    Failure::Reason ignored;
    if (!parked.isEmpty() && !FileBytes::rename(parked, m_plan.backup, ignored))
        m_report.parkedBackup = parked;
}

bool FileSwap::backUpTarget(const QString& parked)
{
    Failure::Reason why;
    if (FileBytes::rename(m_plan.target, m_plan.backup, why))
        return true;
    restoreBackup(parked);
    return fail(Step::Backup, why);
}

bool FileSwap::putInPlace(const QString& parked, bool backedUp)
{
    Failure::Reason why;
    Failure::Reason ignored;
    if (FileBytes::rename(m_temporary, m_plan.target, why)) {
        m_created = false;
        if (!parked.isEmpty())
            FileBytes::remove(parked, ignored);
        return true;
    }
    if (!backedUp || FileBytes::rename(m_plan.backup, m_plan.target, m_report.putBackWhy)) {
        removeTemporary();
        restoreBackup(parked);
        return fail(Step::PutInPlace, why);
    }
    // Neither way round: the previous file is the backup, the new one stays
    // where it was written, and the older backup where it waited.
    m_report.putBack = false;
    m_report.parkedBackup = parked;
    m_created = false;
    return fail(Step::PutInPlace, why);
}

void FileSwap::removeTemporary()
{
    if (!m_created)
        return;
    Failure::Reason ignored;
    FileBytes::remove(m_temporary, ignored);
    m_created = false;
}
