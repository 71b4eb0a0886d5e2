#pragma once

#include "preview/PreviewMesh.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// What the renderer draws of one model: its meshes, each drawn where its
// vertices lie (the working assumption gives the meshes no placement of
// their own), and the bounds the view is fitted to.
class PreviewScene {
public:
    PreviewScene() = default;
    explicit PreviewScene(std::vector<std::shared_ptr<const PreviewMesh>> meshes);

    const std::vector<std::shared_ptr<const PreviewMesh>>& meshes() const { return m_meshes; }
    qint64 triangleCount() const { return m_triangles; }
    qint64 vertexCount() const { return m_vertices; }
    bool drawable() const { return m_triangles > 0; }

    // The middle of the bounding box; the model turns about the vertical
    // line through it.
    const std::array<double, 3>& centre() const { return m_centre; }
    // The farthest vertex from the centre.
    double radius() const { return m_radius; }
    // The farthest vertex from the vertical line through the centre.
    double horizontalRadius() const { return m_horizontalRadius; }
    // Heights of the lowest and highest vertex, relative to the centre.
    double bottom() const { return m_bottom; }
    double top() const { return m_top; }

private:
    std::vector<std::shared_ptr<const PreviewMesh>> m_meshes;
    qint64 m_triangles = 0;
    qint64 m_vertices = 0;
    std::array<double, 3> m_centre{};
    double m_radius = 0.0;
    double m_horizontalRadius = 0.0;
    double m_bottom = 0.0;
    double m_top = 0.0;
};
