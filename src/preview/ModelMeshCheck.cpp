/*
 * Decides whether the meshes a model names can be found, without opening a mesh file. check()
 * takes the names from the model, turns each into a path through lookupName and meshFile, and
 * records a problem for a path that is no file or a name with a leftover ending. resourceFolderOf
 * climbs from the model's own folder to the one such paths start from.
 */
#include "preview/ModelMeshCheck.h"

#include "preview/ModelFiles.h"
#include "support/EepPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace ModelMeshCheck {

namespace {

const QString kMod2Ending = QStringLiteral(".mod2");

}  // namespace

QString lookupName(const QString& meshName)
{
    if (meshName.endsWith(kMod2Ending, Qt::CaseSensitive))
        return meshName.left(meshName.size() - kMod2Ending.size());
    return meshName;
}

QString meshFile(const QString& respfad, const QString& meshName, EepPath::FolderCache* folders)
{
    return EepPath::toNative(respfad, QStringLiteral("\\Modelle\\") + lookupName(meshName) + kMod2Ending, folders);
}

Result check(const QString& gsbFile, const QString& respfad)
{
    Result result;
    const Expected<QStringList> names = ModelFiles::readMeshNames(gsbFile);
    result.modelRead = names.ok();
    if (!names) {
        result.modelError = names.failure().english();
        return result;
    }
    result.meshNames = *names;
    // A model names a mesh once per element: a house of thousands of walls
    // names the same few meshes thousands of times, and a missing one is told once.
    QSet<QString> seenNames;
    // Different names can lead to one file: "wall" and "wall.mod2" both give wall.mod2, so only
    // the first of them is checked and reported.
    QSet<QString> seenFiles;
    for (const QString& name : result.meshNames) {
        if (seenNames.contains(name))
            continue;
        seenNames.insert(name);
        const QString cut = lookupName(name);
        const QString file = meshFile(respfad, name);
        if (seenFiles.contains(file))
            continue;
        seenFiles.insert(file);
        // A missing file hides the ending problem, so a path adds one problem at most.
        // "a.mod2.mod2" is cut to "a.mod2" and looked up as a.mod2.mod2; only when that file
        // exists is the ending reported.
        if (!QFileInfo(file).isFile())
            result.problems.append(
                QStringLiteral("mesh \"%1\" is missing: no file %2").arg(name, QDir::toNativeSeparators(file)));
        else if (cut.endsWith(QLatin1String("od2"), Qt::CaseSensitive))
            result.problems.append(
                QStringLiteral("mesh name \"%1\" ends in \"od2\" after its \".mod2\" ending is cut").arg(name));
    }
    return result;
}

QString resourceFolderOf(const QString& gsbFile)
{
    QDir folder = QFileInfo(QDir::fromNativeSeparators(gsbFile)).absoluteDir();
    while (true) {
        const QStringList entries = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (entry.compare(QLatin1String("Modelle"), Qt::CaseInsensitive) == 0)
                return folder.path();
        }
        // cdUp() fails at the root, which ends the climb with an empty result.
        if (!folder.cdUp())
            return QString();
    }
}

}  // namespace ModelMeshCheck
