#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

// Where a walk down a folder tree may go. FolderListing counts a folder link
// as the folder it points to, and such a link may lead anywhere: back into
// the tree, to a folder above it (a link to "/" or to the home folder), or
// into the kernel's pseudo file systems, whose trees (/proc, /sys) a walker
// never gets to the end of. Every walk through EEP's resource folder follows
// the same rule, so that all of them find the same files and all of them end:
// - a folder is entered once, however many ways lead to it (on Unix it is
//   told by its device and inode, not by its name);
// - a folder that holds the start folder is not entered: everything below it
//   but the tree itself lies outside what the walk is for;
// - a folder on a pseudo file system of the kernel (proc, sysfs, devtmpfs,
//   devpts, cgroup, debugfs, tracefs, securityfs and the like) is not entered.
//   Linux tells them by the file system's type (statfs), not by path names.
class FolderWalk {
public:
    // A walk that starts in `root`, which counts as entered.
    explicit FolderWalk(const QString& root);

    // Whether the walk may go into `folder`; from then on it counts as entered.
    bool enter(const QString& folder);

    // Whether `folder` lies on one of the kernel's pseudo file systems (always false but on Linux).
    static bool onPseudoFileSystem(const QString& folder);

private:
    using Id = QPair<quint64, quint64>;  // device and inode; on Windows a hash of the canonical path
    bool idOf(const QString& folder, Id& id) const;
    bool pseudoDevice(const QString& folder, quint64 device);

    QSet<Id> m_entered;
    QSet<Id> m_above;               // the start folder's own folders, up to the root of its file system
    QHash<quint64, bool> m_pseudo;  // by device: whether it holds a pseudo file system
};
