#include "support/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <cstdio>
#include <cstring>
#endif

namespace {

#ifdef Q_OS_LINUX
// The file system types (statfs's f_type) of the kernel's own trees: process
// and kernel objects, devices, control groups, tracing and security modules.
// Their folders are made up as they are read and link into each other.
constexpr unsigned long kPseudoTypes[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0xcafe4a11,  // bpf
    0x6165676c,  // pstore
    0xde5e81e4,  // efivarfs
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x19800202,  // mqueue
    0x42494e4d,  // binfmt_misc
    0x6e736673,  // nsfs
};
constexpr unsigned long kTmpfsType = 0x01021994;

// devtmpfs reports the type of tmpfs, whose folders (/tmp, /dev/shm) are
// ordinary ones; the kernel's table of mounts tells the two apart by name.
bool isDevtmpfs(quint64 device)
{
    FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
    if (!mounts)
        return false;
    const QByteArray wanted = QByteArray::number(major(dev_t(device))) + ':' + QByteArray::number(minor(dev_t(device)));
    bool found = false;
    char* line = nullptr;
    size_t size = 0;
    while (!found && getline(&line, &size, mounts) > 0) {
        // "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS"
        const QList<QByteArray> fields = QByteArray(line).simplified().split(' ');
        if (fields.size() < 3 || fields[2] != wanted)
            continue;
        const qsizetype dash = fields.indexOf("-");
        found = dash >= 0 && dash + 1 < fields.size() && fields[dash + 1] == "devtmpfs";
    }
    std::free(line);
    std::fclose(mounts);
    return found;
}
#endif

}  // namespace

FolderWalk::FolderWalk(const QString& root)
{
    Id id;
    if (idOf(root, id))
        m_entered.insert(id);
    // The folders above the start, from its real place on the disk.
    QString above = QFileInfo(root).canonicalFilePath();
    while (!above.isEmpty()) {
        const QString parent = QFileInfo(above).path();
        if (parent == above)
            break;
        above = parent;
        if (idOf(above, id))
            m_above.insert(id);
    }
}

bool FolderWalk::enter(const QString& folder)
{
    Id id;
    if (!idOf(folder, id) || m_entered.contains(id) || m_above.contains(id))
        return false;
#ifdef Q_OS_UNIX
    if (pseudoDevice(folder, id.first))
        return false;
#endif
    m_entered.insert(id);
    return true;
}

bool FolderWalk::idOf(const QString& folder, Id& id) const
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    id = Id(quint64(status.st_dev), quint64(status.st_ino));
    return true;
#else
    // Windows gives no inode through Qt: the folder's real path, without case, stands for it.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    id = Id(0, quint64(qHash(canonical.toCaseFolded())));
    return true;
#endif
}

bool FolderWalk::pseudoDevice(const QString& folder, quint64 device)
{
    const auto known = m_pseudo.constFind(device);
    if (known != m_pseudo.constEnd())
        return *known;
    const bool pseudo = onPseudoFileSystem(folder);
    m_pseudo.insert(device, pseudo);
    return pseudo;
}

bool FolderWalk::onPseudoFileSystem(const QString& folder)
{
#ifdef Q_OS_LINUX
    struct statfs system;
    if (::statfs(QFile::encodeName(folder).constData(), &system) != 0)
        return false;
    const auto type = static_cast<unsigned long>(system.f_type) & 0xffffffffUL;
    for (const unsigned long pseudo : kPseudoTypes) {
        if (type == pseudo)
            return true;
    }
    if (type == kTmpfsType) {
        struct stat status;
        return ::stat(QFile::encodeName(folder).constData(), &status) == 0 && isDevtmpfs(quint64(status.st_dev));
    }
    return false;
#else
    Q_UNUSED(folder);
    return false;
#endif
}
