/*
 * Turns the ".gsb" files below the signal folder into names a user can choose from and the model
 * paths behind them. Both collect and find scan the folder with CollectFiles and name each file
 * through displayName; collect keeps every entry, while find stops at the first match. Without a
 * resource folder both return empty before they touch the job or the disk.
 */
#include "signals/SignalList.h"

#include "preview/ModelFiles.h"
#include "support/EepPath.h"
#include "support/INI_Dateien.h"
#include "support/JobContext.h"

#include <QFileInfo>

namespace SignalList {

QString folder(const QString& respfad)
{
    // Without a resource folder the path would name the root of the file system.
    if (respfad.isEmpty())
        return QString();
    return EepPath::toNative(respfad, QStringLiteral("\\Signale\\Signale"));
}

QString displayName(const FileEntry& entry)
{
    const QString model = entry.fullPath();
    // Dropping three characters keeps the dot, so "A.gsb" becomes "A." and then "A.ini"; this
    // relies on a three-letter ending. The lookup ignores case, so "A.INI" is found too.
    const QString ini = EepPath::resolveCaseInsensitive(model.left(model.size() - 3) + QStringLiteral("ini"));
    if (QFileInfo(ini).isFile()) {
        // An empty name would be written into the layout as the new model.
        const QString name = ReadIniValue(ini, QStringLiteral("FileInfo"), QStringLiteral("Name_GER"));
        if (!name.isEmpty())
            return name;
    }
    return entry.baseName;
}

QStringList displayNames(const QList<FileEntry>& files)
{
    QStringList names;
    // One name per file, even when names repeat, so an index from firstNamed also fits `files`.
    names.reserve(files.size());
    for (const FileEntry& entry : files)
        names.append(displayName(entry));
    return names;
}

qsizetype firstNamed(const QStringList& names, const QString& text)
{
    return names.indexOf(text);
}

bool meshesPresent(const QString& gsbFile, const QString& respfad)
{
    const Expected<QStringList> meshes = ModelFiles::readMeshNames(gsbFile);
    if (!meshes)
        return false;
    // A model that names no meshes passes; the first missing mesh ends the check.
    for (const QString& mesh : *meshes) {
        if (!QFileInfo(EepPath::toNative(respfad, QStringLiteral("\\Modelle\\") + mesh + QStringLiteral(".mod2")))
                 .isFile())
            return false;
    }
    return true;
}

QList<Signal> collect(const QString& respfad, JobContext& job)
{
    const QString start = folder(respfad);
    QList<Signal> signalList;
    if (start.isEmpty())
        return signalList;
    job.setStatus(JobStatus(readingStatus(), QStringLiteral("reading signals")));
    job.setMaximum(0);
    CountFolders(start, job, 0);
    FileCollection files;
    CollectFiles(start, files, QStringLiteral(".gsb"), 0, job);
    // Only the first fileCounter entries count as found; any beyond them would be listed as
    // signals.
    files.entries.resize(files.fileCounter);
    for (const FileEntry& entry : files.entries)
        signalList.append(Signal{displayName(entry), entry.fullPath()});
    return signalList;
}

std::optional<Signal> find(const QString& respfad, const QString& name, JobContext& job)
{
    const QString start = folder(respfad);
    if (start.isEmpty())
        return std::nullopt;
    job.setStatus(JobStatus(readingStatus(), QStringLiteral("reading signals")));
    job.setMaximum(0);
    FileCollection files;
    CollectFiles(start, files, QStringLiteral(".gsb"), 0, job);
    files.entries.resize(files.fileCounter);
    // When several models share a display name, the first in scan order wins.
    for (const FileEntry& entry : files.entries) {
        if (displayName(entry) == name)
            return Signal{name, entry.fullPath()};
    }
    return std::nullopt;
}

QString readingStatus()
{
    return QStringLiteral("Lese Signale ein...");
}

}  // namespace SignalList
