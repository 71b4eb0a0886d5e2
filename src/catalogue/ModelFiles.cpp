/*
 * Turns database rows into models and finds their INI files and meshes on disk. Each lookup asks
 * its own hash first and goes to the folder cache or the file system only on a miss. Answers stay
 * for the object's lifetime, so files added or removed later go unnoticed.
 */
#include "catalogue/ModelFiles.h"

#include "support/EepPath.h"
#include "support/FolderListing.h"

#include <QDir>
#include <QFileInfo>

QString ModelFiles::nativeFolder(const QString& relativeFolder)
{
    auto found = m_modelFolders.constFind(relativeFolder);
    if (found != m_modelFolders.constEnd())
        return *found;
    const QString folder = EepPath::toNative(m_resourceFolder, relativeFolder, &m_folders);
    m_modelFolders.insert(relativeFolder, folder);
    return folder;
}

// "Immobilien\Haus.gsb" gives the folder "\Immobilien", the file "Haus.gsb" and the base name
// "Haus". A file without a backslash gets the folder "\".
CatalogueModel ModelFiles::model(const QString& file, qint64 id, const QString& categoryPath)
{
    CatalogueModel model;
    const qsizetype cut = file.lastIndexOf(QLatin1Char('\\'));
    model.relativeFolder = QLatin1Char('\\') + (cut >= 0 ? file.left(cut) : QString());
    model.ModelFile = file.mid(cut + 1);
    // Cuts four characters, so the extension is taken to be a dot and three letters; a shorter
    // name gives an empty base name.
    model.BaseName = model.ModelFile.left(std::max<qsizetype>(0, model.ModelFile.size() - 4));
    model.ModelId = id;
    model.CategoryPath = categoryPath;
    model.ModelFolder = nativeFolder(model.relativeFolder);
    return model;
}

QString ModelFiles::iniFile(const CatalogueModel& model)
{
    auto files = m_folderFiles.find(model.ModelFolder);
    if (files == m_folderFiles.end()) {
        QHash<QString, QString> names;
        for (const QString& file : FolderListing::of(model.ModelFolder).files) {
            const QString key = file.toCaseFolded();
            // Of names that differ only in case, the one already in folded form wins; otherwise
            // the first one listed stays.
            if (!names.contains(key) || file == key)
                names.insert(key, file);
        }
        files = m_folderFiles.insert(model.ModelFolder, names);
    }
    const QDir folder(QDir::fromNativeSeparators(model.ModelFolder));
    const QString wanted = model.BaseName + QStringLiteral(".ini");
    if (files->contains(wanted))
        return folder.filePath(wanted);
    const QString name = files->value(wanted.toCaseFolded());
    return name.isEmpty() ? QString() : folder.filePath(name);
}

bool ModelFiles::meshExists(const QString& name)
{
    auto found = m_meshes.constFind(name);
    if (found != m_meshes.constEnd())
        return *found;
    const bool exists =
        QFileInfo(EepPath::toNative(m_resourceFolder, QStringLiteral("\\Modelle\\") + name + QStringLiteral(".mod2"),
                                    &m_folders))
            .isFile();
    // Misses are kept too, so a mesh that many models lack costs one file check per spelling of
    // its name.
    m_meshes.insert(name, exists);
    return exists;
}
