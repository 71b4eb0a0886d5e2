#pragma once

#include <QtGlobal>
#include <array>
#include <vector>

struct Mod2File;

// A mesh in the form the renderer draws: the valid triangles of a mesh file
// with their vertices, face normals and colours.
//
// The mesh files are read under the working assumption of the readers: an
// item's base part starts with three float32 values x, y, z (z points up),
// and a group's first number list holds triangle indices into the group's
// items, three per triangle. What breaks that assumption is left out, so a
// damaged file draws what is valid: indices outside the group, vertices that
// are not finite or lie beyond kMaxCoordinate, triangles without area, and a
// last incomplete triple.
struct PreviewMesh {
    enum class Facing : qint8 { Open, Outward, Inward };

    struct Triangle {
        quint32 a = 0;  // indices into `vertices`
        quint32 b = 0;
        quint32 c = 0;
        qint32 texture = 0;             // 0 when no corner carries a texture ID
        quint32 colour = 0;             // 0xRRGGBB of the texture, unshaded
        std::array<float, 3> normal{};  // unit face normal, (b - a) x (c - a)
        // Whether the triangle belongs to a closed surface, and which way
        // its normals point: such a surface hides its own inner side, so the
        // triangles turned away from the viewer need not be drawn.
        Facing facing = Facing::Open;
    };

    // Surfaces of more triangles are taken as open without looking (the
    // search for closed ones takes memory and time that grow with them).
    static constexpr qsizetype kMaxClosedSearch = 1 << 20;

    // Metres from the model's origin; farther vertices are taken as damage
    // (EEP's largest models span a few kilometres).
    static constexpr float kMaxCoordinate = 1.0e6f;

    // Only the vertices that valid triangles use, in the order first used.
    std::vector<std::array<float, 3>> vertices;
    std::vector<Triangle> triangles;
    std::array<float, 3> minimum{};  // bounds of `vertices`; zero when empty
    std::array<float, 3> maximum{};
    qint64 droppedTriangles = 0;  // index triples left out as invalid

    static PreviewMesh fromMod2(const Mod2File& file);

    bool isEmpty() const { return triangles.empty(); }
    // What the mesh holds in memory, for the cache's budget.
    qint64 byteSize() const;

    // The stable colour of a texture ID (0xRRGGBB): neighbouring IDs get
    // clearly different hues; 0, no texture, is a neutral grey.
    static quint32 textureColour(qint32 texture);
    // The texture ID of a triangle from its corners' IDs: the one that two
    // corners share, else the first above 0, else 0.
    static qint32 triangleTexture(qint32 a, qint32 b, qint32 c);
};
