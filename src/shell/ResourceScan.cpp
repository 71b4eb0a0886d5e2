#include "shell/ResourceScan.h"

#include "support/JobContext.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

// Windows lists a folder in the order of its names' upper-case forms, so that
// "AB" comes before "A_B" ("_" lies between the upper- and the lower-case
// letters); we do the same so that every platform gives the same list.
QFileInfoList inWindowsOrder(QFileInfoList entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int order = QString::compare(a.fileName().toUpper(), b.fileName().toUpper(), Qt::CaseSensitive);
        return order != 0 ? order < 0 : QString::compare(a.fileName(), b.fileName(), Qt::CaseSensitive) < 0;
    });
    return entries;
}

QFileInfoList subfolders(const QString& path)
{
    return inWindowsOrder(QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted));
}

bool entered(const QString& name, qint16 level)
{
    return level != 0 || isModelCategoryFolder(name);
}

// Folder links can form cycles; a folder already on the current path is not
// entered again.
class VisitedPath {
public:
    bool enter(const QFileInfo& folder)
    {
        const QString canonical = folder.canonicalFilePath();
        if (canonical.isEmpty() || m_path.contains(canonical))
            return false;
        m_path.insert(canonical);
        return true;
    }
    void leave(const QFileInfo& folder) { m_path.remove(folder.canonicalFilePath()); }

private:
    QSet<QString> m_path;
};

void countFolders(const QString& path, JobContext& progress, qint16 level, VisitedPath& visited)
{
    progress.yield();
    for (const QFileInfo& folder : subfolders(path)) {
        // Count mode passes 0 for category mode, above 0 deeper down.
        if (level <= 0 && !isModelCategoryFolder(folder.fileName()))
            continue;
        if (!visited.enter(folder))
            continue;
        progress.setMaximum(progress.maximum() + 1);
        countFolders(folder.filePath(), progress, qint16(level + 1), visited);
        visited.leave(folder);
    }
}

void collectFiles(const QString& path, FileCollection& list, const QString& extension, qint16 level,
                  JobContext& progress, VisitedPath& visited)
{
    progress.yield();
    if (level == 0 || level == -1)
        list.folderCounter = 0;
    ++list.folderCounter;
    progress.progress(list.folderCounter);

    for (const QFileInfo& folder : subfolders(path)) {
        if (!entered(folder.fileName(), level))
            continue;
        if (progress.cancelRequested())
            return;
        if (!visited.enter(folder))
            continue;
        // A full scan starts at -1 and goes on above 0: its subfolders must
        // neither meet the category filter of level 0 nor restart the counter.
        const qint16 next = level < 0 ? qint16(1) : qint16(level + 1);
        collectFiles(folder.filePath(), list, extension, next, progress, visited);
        visited.leave(folder);
    }

    const QFileInfoList files = inWindowsOrder(QDir(path).entryInfoList(QDir::Files, QDir::Unsorted));
    for (const QFileInfo& file : files) {
        progress.yield();
        if (progress.cancelRequested())
            return;
        const QString name = file.fileName();
        if (name.size() >= extension.size() && name.right(extension.size()).toLower() == extension) {
            FileEntry entry{path, name, name.left(name.size() - extension.size())};
            if (list.fileCounter < list.entries.size())
                list.entries[list.fileCounter] = entry;
            else {
                list.entries.resize(list.fileCounter);
                list.entries.append(entry);
            }
            ++list.fileCounter;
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

void CountFolders(const QString& path, JobContext& progress, qint16 level)
{
    VisitedPath visited;
    visited.enter(QFileInfo(path));
    countFolders(path, progress, level, visited);
}

void CollectFiles(const QString& path, FileCollection& list, const QString& extension, qint16 level,
                  JobContext& progress)
{
    VisitedPath visited;
    visited.enter(QFileInfo(path));
    collectFiles(path, list, extension, level, progress, visited);
}
