#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

// EEP names its files with "\" and Windows compares file names without case.
// These helpers turn such names into native paths that exist on this file
// system, also where names are case-sensitive.
namespace EepPath {

class FolderCache;

// Joins an EEP-relative path ("\Modelle\Bahn\x.mod2", leading "\" optional)
// to a native root folder. Each component is matched without regard to case
// when the exact name does not exist; components that match nothing are kept
// as written, so the result names the file that would be created. With
// `folders`, the folders are listed through it.
QString toNative(const QString& root, const QString& eepRelative, FolderCache* folders = nullptr);

// Resolves a native path component by component without regard to case.
QString resolveCaseInsensitive(const QString& nativePath);

// The listings of the folders toNative looks into, each made the first time
// a name is not found as written, for a job that looks up many names in a
// few large folders (the catalogue's meshes: thousands of files in
// "Modelle"), so that a folder is listed once, not once for each name. What
// is added to a folder after its listing is found where its exact name is
// asked for. Safe to use from several threads at once.
class FolderCache {
public:
    FolderCache();
    ~FolderCache();
    FolderCache(const FolderCache&) = delete;
    FolderCache& operator=(const FolderCache&) = delete;

    // The entry of `folder` whose name equals `name` without regard to case,
    // the first in sorted order; `name` itself when there is none.
    QString matching(const QString& folder, const QString& name);
    // Whether `path` is a folder, asked once for each path.
    bool isFolder(const QString& path);

private:
    struct Listing;
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<const Listing>> m_listings;
    QHash<QString, bool> m_folders;
};

}  // namespace EepPath
