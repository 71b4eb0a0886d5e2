#include "shell/ResourceScan.h"

#include "support/FolderListing.h"
#include "support/FolderWalk.h"
#include "support/JobContext.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Windows lists a folder in the order of its names' upper-case forms, so
// that "AB" comes before "A_B" ("_" lies between the upper- and the lower-case
// letters); we do the same so that every platform gives the same list. Each
// name's upper-case form is made once, not in every comparison: folders of
// EEP's meshes hold thousands of files.
QStringList inWindowsOrder(const QStringList& names)
{
    struct Keyed {
        QString upper;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        keyed.push_back({names[i].toUpper(), i});
    std::stable_sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
        const int order = QString::compare(a.upper, b.upper, Qt::CaseSensitive);
        return order != 0 ? order < 0 : QString::compare(names[a.index], names[b.index], Qt::CaseSensitive) < 0;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Keyed& entry : keyed)
        sorted.append(names[entry.index]);
    return sorted;
}

// Whether the last characters of `name`, in lower case, are `extension`.
bool hasExtension(const QString& name, const QString& extension)
{
    if (name.size() < extension.size())
        return false;
    const QStringView end = QStringView(name).right(extension.size());
    for (qsizetype i = 0; i < end.size(); ++i) {
        const char16_t c = end[i].unicode();
        // Only ASCII letters are lowered here without a copy; the rest as QString::toLower does it.
        if (c >= 0x80)
            return end.toString().toLower() == extension;
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if (lower != extension[i].unicode())
            return false;
    }
    return true;
}

bool entered(const QString& name, qint16 level)
{
    return level != 0 || isModelCategoryFolder(name);
}

void countFolders(const QString& path, JobContext& progress, qint16 level, FolderWalk& walk, ScanListings* keep)
{
    progress.yield();
    const QDir dir(path);
    ScanListings::Folder listing = ScanListings::read(path);
    for (const QString& name : std::as_const(listing.folders)) {
        // Count mode passes 0 for category mode, above 0 deeper down.
        if (level <= 0 && !isModelCategoryFolder(name))
            continue;
        const QString folder = dir.filePath(name);
        if (!walk.enter(folder))
            continue;
        progress.setMaximum(progress.maximum() + 1);
        countFolders(folder, progress, qint16(level + 1), walk, keep);
    }
    if (keep)
        keep->keep(path, std::move(listing));
}

void collectFiles(const QString& path, FileCollection& list, const QString& extension, qint16 level,
                  JobContext& progress, FolderWalk& walk, ScanListings* listings)
{
    progress.yield();
    if (level == 0 || level == -1)
        list.folderCounter = 0;
    ++list.folderCounter;
    progress.progress(list.folderCounter);

    const QDir dir(path);
    const ScanListings::Folder listing = listings ? listings->take(path) : ScanListings::read(path);
    for (const QString& name : listing.folders) {
        if (!entered(name, level))
            continue;
        if (progress.cancelRequested())
            return;
        const QString folder = dir.filePath(name);
        if (!walk.enter(folder))
            continue;
        // A full scan starts at -1 and goes on above 0: its subfolders must
        // neither meet the category filter of level 0 nor restart the counter.
        const qint16 next = level < 0 ? qint16(1) : qint16(level + 1);
        collectFiles(folder, list, extension, next, progress, walk, listings);
    }

    for (const QString& name : listing.files) {
        progress.yield();
        if (progress.cancelRequested())
            return;
        if (hasExtension(name, extension)) {
            FileEntry entry{path, name, name.left(name.size() - extension.size())};
            if (list.fileCounter < list.entries.size())
                list.entries[list.fileCounter] = entry;
            else {
                list.entries.resize(list.fileCounter);
                list.entries.append(entry);
            }
            ++list.fileCounter;
            if (list.added)
                list.added(list.entries[list.fileCounter - 1]);
        }
        progress.yield();
    }
}

}  // namespace

QString FileEntry::fullPath() const
{
    return QDir(folder).filePath(fileName);
}

bool isModelCategoryFolder(const QString& name)
{
    static const QStringList categories = {QStringLiteral("gleisobjekte"), QStringLiteral("goods"),
                                           QStringLiteral("immobilien"),   QStringLiteral("lselemente"),
                                           QStringLiteral("rollmaterial"), QStringLiteral("signale")};
    return categories.contains(name.toLower());
}

ScanListings::Folder ScanListings::read(const QString& path)
{
    const FolderListing listing = FolderListing::of(path);
    return {inWindowsOrder(listing.folders), inWindowsOrder(listing.files)};
}

ScanListings::Folder ScanListings::take(const QString& path)
{
    const auto kept = m_folders.find(path);
    if (kept == m_folders.end())
        return read(path);
    Folder listing = std::move(*kept);
    m_folders.erase(kept);
    return listing;
}

void CountFolders(const QString& path, JobContext& progress, qint16 level, ScanListings* keep)
{
    // The count enters what the collection will enter, by the same rule.
    FolderWalk walk(path);
    countFolders(path, progress, level, walk, keep);
}

void CollectFiles(const QString& path, FileCollection& list, const QString& extension, qint16 level,
                  JobContext& progress, ScanListings* listings)
{
    FolderWalk walk(path);
    collectFiles(path, list, extension, level, progress, walk, listings);
}
