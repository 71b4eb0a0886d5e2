#pragma once

#include <QString>
#include <QStringList>

// The names in one folder, read in one go: what QDir lists with QDir::Files
// and with QDir::Dirs | QDir::NoDotAndDotDot, without sorting. Hidden names
// are left out, links count as what they point to, broken links and special
// files (pipes, sockets, devices) are left out. A folder that is missing or
// cannot be read lists nothing.
//
// Scans of EEP's resource folder meet folders of thousands of meshes; on
// Unix this reads each folder once with readdir, where QDir would make a
// QFileInfo of every entry for every filter.
struct FolderListing {
    QStringList files;
    QStringList folders;

    static FolderListing of(const QString& path);
};
