#pragma once

#include "catalogue/CatalogueModel.h"

#include <QHash>
#include <QString>

namespace EepPath {
class FolderCache;
}

// Where a catalogue run finds its models' files below EEP's resource folder.
// EEP compares names without regard to case, and a file system may not:
// each folder is listed once a run (through `folders`, which the pictures
// share), not once for every model in it.
class ModelFiles {
public:
    ModelFiles(const QString& resourceFolder, EepPath::FolderCache& folders)
        : m_resourceFolder(resourceFolder), m_folders(folders)
    {
    }

    // The model of a database row: `file` is its path below the resource
    // folder ("Immobilien\Haus.gsb").
    CatalogueModel model(const QString& file, qint64 id, const QString& categoryPath);
    // The model's INI file beside it; "" when it has none.
    QString iniFile(const CatalogueModel& model);
    // Whether the mesh "Modelle\NAME.mod2" is there.
    bool meshExists(const QString& name);

private:
    QString nativeFolder(const QString& relativeFolder);

    QString m_resourceFolder;
    EepPath::FolderCache& m_folders;
    QHash<QString, QString> m_modelFolders;                 // relative folder -> native folder
    QHash<QString, QHash<QString, QString>> m_folderFiles;  // native folder -> its files by case-folded name
    QHash<QString, bool> m_meshes;                          // mesh name -> whether its file exists
};
