#include "preview/PreviewMesh.h"

#include "formats/m_MOD2.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

bool validCoordinate(float value)
{
    return std::isfinite(value) && std::fabs(value) <= PreviewMesh::kMaxCoordinate;
}

std::array<float, 3> vertexOf(const Mod2Item& item)
{
    return {std::bit_cast<float>(item.base.values[0]), std::bit_cast<float>(item.base.values[1]),
            std::bit_cast<float>(item.base.values[2])};
}

// HSV with full value ranges to 0xRRGGBB.
quint32 hsv(double hue, double saturation, double value)
{
    const double h = (hue - std::floor(hue)) * 6.0;
    const int sector = std::min(5, int(h));
    const double f = h - sector;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0:
            r = value, g = t, b = p;
            break;
        case 1:
            r = q, g = value, b = p;
            break;
        case 2:
            r = p, g = value, b = t;
            break;
        case 3:
            r = p, g = q, b = value;
            break;
        case 4:
            r = t, g = p, b = value;
            break;
        default:
            r = value, g = p, b = q;
            break;
    }
    const auto channel = [](double v) { return quint32(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t t)
{
    while (parent[t] != t) {
        parent[t] = parent[parent[t]];
        t = parent[t];
    }
    return t;
}

struct EdgeUse {
    quint64 key;  // the lower vertex index, then the higher
    std::uint32_t triangle;
    bool ascending;
};

// The three edges of every triangle, those of one edge next to each other.
std::vector<EdgeUse> edgeUses(const PreviewMesh& mesh)
{
    const size_t count = mesh.triangles.size();
    std::vector<EdgeUse> uses;
    uses.reserve(count * 3);
    for (size_t t = 0; t < count; ++t) {
        const PreviewMesh::Triangle& triangle = mesh.triangles[t];
        const quint32 corners[3] = {triangle.a, triangle.b, triangle.c};
        for (int k = 0; k < 3; ++k) {
            const quint32 from = corners[k], to = corners[(k + 1) % 3];
            const quint64 key = (quint64(std::min(from, to)) << 32) | std::max(from, to);
            uses.push_back({key, std::uint32_t(t), from < to});
        }
    }
    std::sort(uses.begin(), uses.end(), [](const EdgeUse& l, const EdgeUse& r) {
        return l.key != r.key ? l.key < r.key : l.triangle < r.triangle;
    });
    return uses;
}

// Joins the triangles that share an edge properly into parts (`parent`, a
// union-find forest); returns, per part's root, whether the part is open.
std::vector<char> joinParts(const std::vector<EdgeUse>& uses, std::vector<std::uint32_t>& parent)
{
    const size_t count = parent.size();
    for (size_t t = 0; t < count; ++t)
        parent[t] = std::uint32_t(t);
    std::vector<std::uint32_t> unpaired;  // triangles with an edge that is not shared properly
    for (size_t i = 0; i < uses.size();) {
        size_t end = i + 1;
        while (end < uses.size() && uses[end].key == uses[i].key)
            ++end;
        const bool paired =
            end - i == 2 && uses[i].ascending != uses[i + 1].ascending && uses[i].triangle != uses[i + 1].triangle;
        if (paired) {
            parent[findRoot(parent, uses[i].triangle)] = findRoot(parent, uses[i + 1].triangle);
        } else {
            for (size_t j = i; j < end; ++j)
                unpaired.push_back(uses[j].triangle);
        }
        i = end;
    }
    std::vector<char> open(count, 0);
    for (const std::uint32_t t : unpaired)
        open[findRoot(parent, t)] = 1;
    return open;
}

// Six times the signed volume of each part, at its root.
std::vector<double> partVolumes(const PreviewMesh& mesh, std::vector<std::uint32_t>& parent)
{
    const size_t count = mesh.triangles.size();
    std::vector<double> volume(count, 0.0);
    for (size_t t = 0; t < count; ++t) {
        const PreviewMesh::Triangle& triangle = mesh.triangles[t];
        const auto& a = mesh.vertices[triangle.a];
        const auto& b = mesh.vertices[triangle.b];
        const auto& c = mesh.vertices[triangle.c];
        // a . (b x c), six times the signed volume of the tetrahedron with the origin.
        volume[findRoot(parent, std::uint32_t(t))] += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) +
                                                      double(a[1]) * (double(b[2]) * c[0] - double(b[0]) * c[2]) +
                                                      double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return volume;
}

// Marks the triangles of closed surfaces: parts joined by shared edges in
// which every edge joins exactly two triangles that run along it in opposite
// directions. The sign of such a part's volume tells whether its normals
// point out or in.
void markClosedParts(PreviewMesh& mesh)
{
    const size_t count = mesh.triangles.size();
    if (count == 0 || count > size_t(PreviewMesh::kMaxClosedSearch))
        return;
    std::vector<std::uint32_t> parent(count);
    const std::vector<char> open = joinParts(edgeUses(mesh), parent);
    const std::vector<double> volume = partVolumes(mesh, parent);
    for (size_t t = 0; t < count; ++t) {
        const std::uint32_t root = findRoot(parent, std::uint32_t(t));
        if (open[root] || volume[root] == 0.0)
            continue;
        mesh.triangles[t].facing = volume[root] > 0.0 ? PreviewMesh::Facing::Outward : PreviewMesh::Facing::Inward;
    }
}

using Corners = std::array<std::array<float, 3>, 3>;

// The corners of the index triple at `t` of a group; false when an index lies
// outside the group or a vertex is not usable.
bool readCorners(const Mod2Group& group, qsizetype t, qint32 (&indices)[3], Corners& points)
{
    const qsizetype itemCount = group.items.size();
    for (int k = 0; k < 3; ++k) {
        indices[k] = group.list1[t + k];
        if (indices[k] < 0 || indices[k] >= itemCount)
            return false;
        points[k] = vertexOf(group.items[indices[k]]);
        if (!validCoordinate(points[k][0]) || !validCoordinate(points[k][1]) || !validCoordinate(points[k][2]))
            return false;
    }
    return true;
}

// The unit face normal (b - a) x (c - a); false for a triangle without area.
bool faceNormal(const Corners& points, std::array<float, 3>& normal)
{
    const double ux = double(points[1][0]) - points[0][0], uy = double(points[1][1]) - points[0][1],
                 uz = double(points[1][2]) - points[0][2];
    const double vx = double(points[2][0]) - points[0][0], vy = double(points[2][1]) - points[0][1],
                 vz = double(points[2][2]) - points[0][2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    normal = {float(nx / length), float(ny / length), float(nz / length)};
    return true;
}

// Adds the valid triangles of a group, each vertex once in the order first used.
void addGroup(PreviewMesh& mesh, const Mod2Group& group, std::vector<qint64>& remap)
{
    remap.assign(size_t(group.items.size()), -1);  // item index -> vertex index, -1 while unused
    const qsizetype indexCount = group.list1.size();
    mesh.droppedTriangles += indexCount % 3 != 0 ? 1 : 0;
    for (qsizetype t = 0; t + 2 < indexCount; t += 3) {
        qint32 indices[3] = {};
        Corners points{};
        PreviewMesh::Triangle triangle;
        if (!readCorners(group, t, indices, points) || !faceNormal(points, triangle.normal)) {
            ++mesh.droppedTriangles;
            continue;
        }
        quint32* targets[3] = {&triangle.a, &triangle.b, &triangle.c};
        for (int k = 0; k < 3; ++k) {
            qint64& mapped = remap[size_t(indices[k])];
            if (mapped < 0) {
                mapped = qint64(mesh.vertices.size());
                mesh.vertices.push_back(points[k]);
            }
            *targets[k] = quint32(mapped);
        }
        triangle.texture = PreviewMesh::triangleTexture(
            group.items[indices[0]].textureId, group.items[indices[1]].textureId, group.items[indices[2]].textureId);
        triangle.colour = PreviewMesh::textureColour(triangle.texture);
        mesh.triangles.push_back(triangle);
    }
}

}  // namespace

quint32 PreviewMesh::textureColour(qint32 texture)
{
    if (texture == 0)
        return 0xB4B4B0;
    // Hues by the golden ratio keep neighbouring IDs apart; saturation and
    // value vary a little with further bits so that IDs whose hues come
    // close still differ. Pure arithmetic: the same colour on every machine.
    const quint32 id = quint32(texture);
    const double hue = std::fmod(double(id) * 0.6180339887498949, 1.0);
    const quint32 mixed = id * 2654435761u;
    const double saturation = 0.3 + 0.06 * double((mixed >> 28) & 3u);
    const double value = 0.74 + 0.05 * double((mixed >> 24) & 3u);
    return hsv(hue, saturation, value);
}

qint32 PreviewMesh::triangleTexture(qint32 a, qint32 b, qint32 c)
{
    if (a > 0 && (a == b || a == c))
        return a;
    if (b > 0 && b == c)
        return b;
    if (a > 0)
        return a;
    if (b > 0)
        return b;
    return c > 0 ? c : 0;
}

PreviewMesh PreviewMesh::fromMod2(const Mod2File& file)
{
    PreviewMesh mesh;
    std::vector<qint64> remap;
    for (const Mod2Group& group : file.groups)
        addGroup(mesh, group, remap);
    if (!mesh.vertices.empty()) {
        mesh.minimum = mesh.maximum = mesh.vertices.front();
        for (const auto& vertex : mesh.vertices) {
            for (int k = 0; k < 3; ++k) {
                mesh.minimum[k] = std::min(mesh.minimum[k], vertex[k]);
                mesh.maximum[k] = std::max(mesh.maximum[k], vertex[k]);
            }
        }
    }
    mesh.vertices.shrink_to_fit();
    mesh.triangles.shrink_to_fit();
    markClosedParts(mesh);
    return mesh;
}

qint64 PreviewMesh::byteSize() const
{
    return qint64(sizeof(PreviewMesh)) + qint64(vertices.capacity() * sizeof(vertices[0])) +
           qint64(triangles.capacity() * sizeof(Triangle));
}
