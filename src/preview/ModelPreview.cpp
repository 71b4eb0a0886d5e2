/*
 * Keeps one model's scene ready between pictures: setPreviewFile gathers the meshes through the
 * cache into m_scene and notes what it had to leave out, and render draws that scene with the
 * current view. The view setters change m_view alone, so turning or zooming reads no file. The
 * resource folder and the folder listings have to be set before the file, as they are consulted
 * only while it loads.
 */
#include "preview/ModelPreview.h"

#include "preview/MeshCache.h"
#include "preview/ModelFiles.h"
#include "preview/ModelMeshCheck.h"

#include <QDir>
#include <QSet>
#include <cmath>

// The cache is held by reference, so one passed in must outlive this object.
ModelPreview::ModelPreview(MeshCache* cache) : m_cache(cache ? *cache : MeshCache::shared()) {}

void ModelPreview::setPreviewFile(const QString& gsbFile)
{
    // The old model's state goes before anything can fail, so an early return never leaves the
    // previous model's scene or problems behind.
    m_file = gsbFile;
    m_problems.clear();
    m_unreadable.clear();
    m_scene = PreviewScene();
    if (gsbFile.isEmpty())
        return;

    const Expected<QStringList> names = ModelFiles::readMeshNames(gsbFile);
    if (!names) {
        m_problems.append(QStringLiteral("cannot read the model: ") + names.failure().english());
        return;
    }
    const QString folder = m_resourceFolder.isEmpty() ? ModelMeshCheck::resourceFolderOf(gsbFile) : m_resourceFolder;
    std::vector<std::shared_ptr<const PreviewMesh>> meshes;
    QSet<QString> seen;
    for (const QString& name : *names) {
        // Without placements of their own, a mesh named twice would be drawn
        // twice in the same place.
        const QString path = meshFile(folder, name);
        if (seen.contains(path))
            continue;
        seen.insert(path);
        const MeshCache::Mesh read = m_cache.mesh(path);
        if (!read) {
            m_problems.append(QStringLiteral("mesh \"%1\" (%2): %3")
                                  .arg(name, QDir::toNativeSeparators(path), read.failure().english()));
            m_unreadable.append(name);
            continue;
        }
        std::shared_ptr<const PreviewMesh> mesh = *read;
        if (mesh->isEmpty())
            m_problems.append(
                QStringLiteral("mesh \"%1\" (%2) has no triangles to draw").arg(name, QDir::toNativeSeparators(path)));
        else if (mesh->droppedTriangles > 0)
            m_problems.append(QStringLiteral("mesh \"%1\" (%2): %3 damaged triangles left out")
                                  .arg(name, QDir::toNativeSeparators(path))
                                  .arg(mesh->droppedTriangles));
        // A mesh without triangles is noted but still joins the scene; only an unreadable one is
        // left out.
        meshes.push_back(std::move(mesh));
    }
    m_scene = PreviewScene(std::move(meshes));
}

QString ModelPreview::meshFile(const QString& folder, const QString& name)
{
    // Without listings no path is remembered, so each load looks its meshes up afresh.
    if (!m_folders)
        return ModelMeshCheck::meshFile(folder, name, nullptr);
    // A model names its meshes again and again, and models share them: the
    // path of each name comes from the listings once.
    const QString key = folder + QLatin1Char('\\') + name;
    // The folder is part of the key because, with no resource folder set, it depends on the model:
    // "wall" below two folders needs two entries.
    auto found = m_meshFiles.constFind(key);
    if (found == m_meshFiles.constEnd())
        found = m_meshFiles.insert(key, ModelMeshCheck::meshFile(folder, name, m_folders));
    return *found;
}

void ModelPreview::setPreviewRotation(double rotation)
{
    // NaN and infinities are ignored and the last finite value stays; finite values are taken as
    // they are, without a range check.
    if (std::isfinite(rotation))
        m_view.rotation = rotation;
}

void ModelPreview::setPreviewTilt(double tilt)
{
    if (std::isfinite(tilt))
        m_view.tilt = tilt;
}

void ModelPreview::setPreviewZoom(double zoom)
{
    if (std::isfinite(zoom))
        m_view.zoom = zoom;
}

void ModelPreview::render(QImage& image)
{
    // m_file stays set when the model cannot be read, so such a model gets the placeholder and not
    // the empty picture.
    if (m_file.isEmpty())
        PreviewRenderer::renderEmpty(image);
    else if (!m_scene.drawable())
        PreviewRenderer::renderPlaceholder(image, m_file);
    else
        m_renderer.render(m_scene, m_view, image);
}
