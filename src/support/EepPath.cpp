/*
 * Builds native paths one component at a time, replacing a name that does not exist as written by
 * an entry that differs in case. toNative and resolveCaseInsensitive split their input and hand it
 * to appendComponents, which asks matchingEntry about each name while the path so far is a folder.
 * toNative can pass a FolderCache, which then answers the folder tests and the listings from
 * memory, under a mutex.
 */
#include "support/EepPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace EepPath {

namespace {

// Hidden and system entries are included so that they can be matched too. Sorting by name makes
// the choice repeatable when entries differ only in case.
QStringList sortedEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The entry of `folder` whose name equals `name` without regard to case, or
// `name` itself; the exact name wins, then the first match in sorted order.
QString matchingEntry(const QString& folder, const QString& name, FolderCache* folders)
{
    // Asked of the file system even when there is a cache, so an exact name is found although the
    // listing is older than the file.
    if (QFileInfo::exists(QDir(folder).filePath(name)))
        return name;
    if (folders)
        return folders->matching(folder, name);
    for (const QString& entry : sortedEntries(folder)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

bool isFolder(const QString& path, FolderCache* folders)
{
    return folders ? folders->isFolder(path) : QFileInfo(path).isDir();
}

QString appendComponents(QString path, const QStringList& components, FolderCache* folders = nullptr)
{
    // Once the path is no longer an existing folder there is nothing to match against, and the
    // remaining components are appended as written without further lookups.
    bool resolving = isFolder(path, folders);
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString& component = components[i];
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        const QString name = resolving ? matchingEntry(path, component, folders) : component;
        path = QDir(path).filePath(name);
        // Whether the last one is a folder does not matter.
        resolving = resolving && i + 1 < components.size() && isFolder(path, folders);
    }
    return path;
}

}  // namespace

QString toNative(const QString& root, const QString& eepRelative, FolderCache* folders)
{
    QString relative = eepRelative;
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A leading or doubled separator gives empty components, which appendComponents skips:
    // "\Modelle\x.mod2" splits into "", "Modelle" and "x.mod2".
    return appendComponents(QDir::fromNativeSeparators(root), relative.split(QLatin1Char('\\')), folders);
}

QString resolveCaseInsensitive(const QString& nativePath)
{
    const QString path = QDir::fromNativeSeparators(nativePath);
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QStringList components = path.split(QLatin1Char('/'));
    // The part that needs no matching: "/" for an absolute path, "C:/" for one with a drive, and
    // "." for a relative one, whose "./" is taken off again at the end.
    QString start;
    if (path.startsWith(QLatin1Char('/'))) {
        start = QStringLiteral("/");
        components.removeFirst();
    } else if (components.size() > 1 && components.first().endsWith(QLatin1Char(':'))) {
        start = components.takeFirst() + QLatin1Char('/');
    } else {
        start = QStringLiteral(".");
    }
    QString resolved = appendComponents(start, components);
    if (start == QLatin1String(".") && resolved.startsWith(QLatin1String("./")))
        resolved.remove(0, 2);
    return resolved;
}

// A folder's entries by their case-folded names, each the first of that
// name in sorted order.
struct FolderCache::Listing {
    QHash<QString, QString> byFoldedName;
};

FolderCache::FolderCache() = default;
FolderCache::~FolderCache() = default;

QString FolderCache::matching(const QString& folder, const QString& name)
{
    // The shared pointer keeps the listing alive after the lock is released. A listing is not
    // changed once stored, so it can be read without the lock.
    std::shared_ptr<const Listing> listing;
    {
        std::lock_guard lock(m_mutex);
        listing = m_listings.value(folder);
    }
    if (!listing) {
        // Listed outside the lock: another thread may list the same folder
        // meanwhile, and the first listing stays.
        auto made = std::make_shared<Listing>();
        for (const QString& entry : sortedEntries(folder)) {
            const QString key = entry.toCaseFolded();
            // insert() would replace an earlier entry; the test keeps the first in sorted order,
            // as matchingEntry does without a cache.
            if (!made->byFoldedName.contains(key))
                made->byFoldedName.insert(key, entry);
        }
        std::lock_guard lock(m_mutex);
        // Looks again under the lock, since another thread may have stored its listing meanwhile;
        // in that case the one made here is dropped.
        auto found = m_listings.constFind(folder);
        listing = found != m_listings.constEnd() ? *found : *m_listings.insert(folder, std::move(made));
    }
    return listing->byFoldedName.value(name.toCaseFolded(), name);
}

bool FolderCache::isFolder(const QString& path)
{
    {
        std::lock_guard lock(m_mutex);
        auto found = m_folders.constFind(path);
        if (found != m_folders.constEnd())
            return *found;
    }
    // Asked outside the lock, so two threads may both ask for a new path. A "no" is remembered as
    // well: a folder created later still counts as missing for this cache, and names below it stay
    // as written.
    const bool folder = QFileInfo(path).isDir();
    std::lock_guard lock(m_mutex);
    m_folders.insert(path, folder);
    return folder;
}

}  // namespace EepPath
