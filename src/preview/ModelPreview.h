#pragma once

#include "preview/PreviewRenderer.h"
#include "preview/PreviewScene.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class MeshCache;
namespace EepPath {
class FolderCache;
}

// Our stand-in for EEP's preview control: it takes a model file and three
// view values and draws the model by itself.
//
// Setting PreviewFile reads the model and its meshes (found below the
// resource folder's "Modelle" as the model names them, without regard to
// case; a name's ".mod2" ending is cut as the preview window's check does);
// the view values only change how the next picture is drawn. A model or mesh
// that cannot be read is not an error here: what is valid is drawn, and with
// nothing valid a placeholder with the file name.
class ModelPreview {
public:
    // `cache` keeps meshes between models; nullptr takes the program's shared one.
    explicit ModelPreview(MeshCache* cache = nullptr);

    // The folder that holds "Modelle". Empty: the one the model file lies in
    // (ModelMeshCheck::resourceFolderOf). Takes effect at the next PreviewFile.
    void setResourceFolder(const QString& respfad)
    {
        m_resourceFolder = respfad;
        m_meshFiles.clear();
    }
    QString resourceFolder() const { return m_resourceFolder; }
    // The listings the mesh names are looked up in (the catalogue's, for
    // its whole run); nullptr: the folders are listed when a name is not
    // found as written. With listings given, each mesh name is looked up
    // once for as long as they are: they stand for the folders as they
    // were when listed.
    void setFolderCache(EepPath::FolderCache* folders)
    {
        m_folders = folders;
        m_meshFiles.clear();
    }

    // The full path of a model's ".gsb" file; setting it loads the model,
    // also when it is the same path as before (the files may have changed).
    // An empty path shows nothing.
    void setPreviewFile(const QString& gsbFile);
    QString previewFile() const { return m_file; }

    // Radians about the vertical axis.
    void setPreviewRotation(double rotation);
    double previewRotation() const { return m_view.rotation; }
    // Radians from looking straight down; pi/2 looks level.
    void setPreviewTilt(double tilt);
    double previewTilt() const { return m_view.tilt; }
    // Larger shows the model bigger; 6 fits it with a small margin (PreviewView).
    void setPreviewZoom(double zoom);
    double previewZoom() const { return m_view.zoom; }

    const PreviewView& view() const { return m_view; }
    const PreviewScene& scene() const { return m_scene; }
    // What could not be used of the current model, in English, one line each.
    const QStringList& problems() const { return m_problems; }
    // The meshes of the current model that could not be read, as the model
    // names them; the picture lacks their parts.
    const QStringList& unreadableMeshes() const { return m_unreadable; }

    // Draws the current view into `image`, filling it whatever its size.
    void render(QImage& image);

private:
    QString meshFile(const QString& folder, const QString& name);

    MeshCache& m_cache;
    QString m_resourceFolder;
    EepPath::FolderCache* m_folders = nullptr;
    QHash<QString, QString> m_meshFiles;  // mesh name to file, while m_folders is set
    QString m_file;
    PreviewView m_view{2.6, 1.2, 6.0};  // the model window's start values
    PreviewScene m_scene;
    QStringList m_problems;
    QStringList m_unreadable;
    PreviewRenderer m_renderer;
};
