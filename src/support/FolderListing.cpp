/*
 * Divides a folder's entries into files and folders in one readdir pass, going by the type each
 * entry carries and asking the system again where that type does not settle it; elsewhere two QDir
 * queries do this.
 */
#include "support/FolderListing.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

FolderListing FolderListing::of(const QString& path)
{
    FolderListing listing;
#ifdef Q_OS_UNIX
    DIR* dir = path.isEmpty() ? nullptr : opendir(QFile::encodeName(path).constData());
    if (!dir)
        return listing;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // ".", ".." and hidden names alike.
        if (name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        // Flag 0 makes fstatat follow links, so a link to a folder is listed under its own name as
        // a folder. DT_UNKNOWN comes from file systems that do not fill in d_type.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat status;
            if (fstatat(dirfd(dir), name, &status, 0) != 0)
                continue;  // a broken link
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            listing.folders.append(QFile::decodeName(name));
        else if (type == DT_REG)
            listing.files.append(QFile::decodeName(name));
    }
    closedir(dir);
#else
    if (path.isEmpty())
        return listing;
    const QDir dir(path);
    listing.files = dir.entryList(QDir::Files, QDir::Unsorted);
    listing.folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
#endif
    return listing;
}
