/*
 * Gathers the meshes of one model and measures them once, on construction. A first pass joins the
 * meshes' boxes, which gives the centre. A second pass over the vertices needs that centre to find
 * the farthest distances from it.
 */
#include "preview/PreviewScene.h"

#include <algorithm>
#include <cmath>

PreviewScene::PreviewScene(std::vector<std::shared_ptr<const PreviewMesh>> meshes)
{
    // Meshes without triangles add nothing to draw and must not widen the bounds.
    for (auto& mesh : meshes) {
        if (mesh && !mesh->isEmpty())
            m_meshes.push_back(std::move(mesh));
    }
    // front() below needs at least one mesh; an empty scene keeps zero counts and bounds.
    if (m_meshes.empty())
        return;
    // Starting from zeros would pull the origin into the bounds.
    std::array<double, 3> low = {m_meshes.front()->minimum[0], m_meshes.front()->minimum[1],
                                 m_meshes.front()->minimum[2]};
    std::array<double, 3> high = {m_meshes.front()->maximum[0], m_meshes.front()->maximum[1],
                                  m_meshes.front()->maximum[2]};
    for (const auto& mesh : m_meshes) {
        m_triangles += qint64(mesh->triangles.size());
        m_vertices += qint64(mesh->vertices.size());
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], double(mesh->minimum[k]));
            high[k] = std::max(high[k], double(mesh->maximum[k]));
        }
    }
    for (int k = 0; k < 3; ++k)
        m_centre[k] = (low[k] + high[k]) / 2.0;
    m_bottom = low[2] - m_centre[2];
    m_top = high[2] - m_centre[2];
    double radius2 = 0.0;
    double horizontal2 = 0.0;
    for (const auto& mesh : m_meshes) {
        for (const auto& vertex : mesh->vertices) {
            const double dx = vertex[0] - m_centre[0];
            const double dy = vertex[1] - m_centre[1];
            const double dz = vertex[2] - m_centre[2];
            // Squares are compared, so one root at the end is enough: an offset of (3, 4, 12)
            // gives 5 horizontally and 13 in all.
            horizontal2 = std::max(horizontal2, dx * dx + dy * dy);
            radius2 = std::max(radius2, dx * dx + dy * dy + dz * dz);
        }
    }
    m_radius = std::sqrt(radius2);
    m_horizontalRadius = std::sqrt(horizontal2);
}
