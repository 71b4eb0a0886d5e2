#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class JobContext;

// One file found by a scan of EEP's resource folder.
struct FileEntry {
    QString folder;    // the start folder as given, or a subfolder's full path
    QString fileName;  // with its extension
    QString baseName;  // without the extension searched for
    QString fullPath() const;
};

// The result list and the counters the main window keeps between calls: the
// caller sets `fileCounter` to 0 before a collection, and each new entry is
// written at that index.
struct FileCollection {
    QList<FileEntry> entries;
    qint64 fileCounter = 0;
    qint64 folderCounter = 0;  // folders visited in the current collection
    // Called with every entry as it is collected, so that a caller can start
    // on the files while the scan goes on.
    std::function<void(const FileEntry&)> added;
};

// At the first level below the start folder, a scan in category mode (level 0)
// enters only EEP's model category folders.
bool isModelCategoryFolder(const QString& name);

// The folders a count listed, each in the order a scan goes through it, kept
// for the collection that follows: so a build lists and sorts each folder
// once, not once for its progress and again for its files. The collection
// takes each listing out as it enters the folder, and lists a folder the
// count did not enter (or one met without a count) itself.
class ScanListings {
public:
    struct Folder {
        QStringList folders;  // in Windows order
        QStringList files;    // in Windows order
    };

    // The sorted listing of `path`, read now.
    static Folder read(const QString& path);

    void keep(const QString& path, Folder listing) { m_folders.insert(path, std::move(listing)); }
    // The kept listing of `path`, which is no longer kept; read now when there is none.
    Folder take(const QString& path);

private:
    QHash<QString, Folder> m_folders;
};

// Raises the job's progress maximum by one for every folder below `path` that
// the collection will enter (level 0 category mode, 1 full mode). Folders
// that are missing or unreadable count as empty. Both scans follow folder
// links by the rule of FolderWalk: each folder once, none that holds `path`,
// none of the kernel's pseudo file systems.
// With `keep`, the listings of the folders it enters are kept there for
// the collection.
void CountFolders(const QString& path, JobContext& progress, qint16 level, ScanListings* keep = nullptr);

// Collects every file below `path` (the start folder included) whose name ends
// in `extension` (lower case with its point, compared without case). A
// folder's subfolders come before its own files. Level 0 is category mode,
// -1 full mode. Reports the folder counter as progress and stops early, with
// what it found so far, when the job's cancel request is set. With
// `listings`, it uses those a count of the same folder kept (counted at level
// 0 for a collection at level 0, at 1 for one at -1, so that both enter the
// same folders).
void CollectFiles(const QString& path, FileCollection& list, const QString& extension, qint16 level,
                  JobContext& progress, ScanListings* listings = nullptr);
