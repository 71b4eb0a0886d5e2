/*
 * Builds a synthetic resource folder from a seed: models with their meshes and ini files, track
 * styles, categories, a texture list and layouts with height maps. generate creates the root and
 * hands over to a Generator, whose run calls the writers in a fixed order; they share one random
 * generator, one texture pool and the lists of what was written before. Each writer also counts in
 * the Summary what a reader of the tree should find, so a change to what is written must change
 * the matching count. Adding, removing or reordering random draws changes everything generated
 * after them for the same seed.
 */
#include "EepTreeGenerator.h"

#include "EepFileBuilders.h"
#include "SplitMix64.h"
#include "support/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <numbers>

namespace EepTreeGenerator {

using namespace EepFileBuilders;

namespace {

using Rng = SplitMix64;

enum class Shape { Box, Cylinder, Mast, House };

// What a mesh is to its model. Houses and signals are built from parts that
// fit together; the other shapes draw every mesh alike.
enum class Part { Base, Body, Child1, Child2, Child3 };

struct ModelFolder {
    const char* path;      // EEP-relative, below the resource folder
    const char* prefix;    // of the model names
    const char* german;    // for Name_GER
    const char* category;  // folder below "Categories"
    Shape shape;
};

// Model number i uses row i % 9, so the order of the rows decides which model gets which faults,
// ini files and names further down. The prefixes also act as keys: folderPath and isHostile
// compare them, and writeCategories builds section names from them, so they have to stay unique.
// Paths and prefixes are read as Latin-1 but the German names as UTF-8, so umlauts belong only in
// the latter.
const ModelFolder kModelFolders[] = {
    {"Gleisobjekte\\Gleise", "Prellbock", "Prellbock & Schwelle", "track_objects_track", Shape::Box},
    {"Gleisobjekte\\Strassen", "Laterne", "Straßenlaterne", "track_objects_street", Shape::Cylinder},
    {"Goods\\Container", "Container", "Container 20\"", "goods", Shape::Box},
    {"Immobilien\\Gebaeude", "Haus", "Fachwerkhaus", "static_structures", Shape::House},
    {"Immobilien\\Industrie", "Kuehlturm", "Kühlturm", "static_structures", Shape::Cylinder},
    {"LSElemente\\Baeume", "Baum", "Laubbaum groß", "landscape_elements", Shape::Cylinder},
    {"Rollmaterial\\Loks", "Lok", "Dampflok Baureihe", "rolling_stock", Shape::Cylinder},
    {"Rollmaterial\\Wagen", "Wagen", "Güterwagen", "rolling_stock", Shape::Box},
    {"Signale\\Signale", "Signal", "Ausfahrsignal", "signals", Shape::Mast},
};
constexpr int kFolderCount = int(std::size(kModelFolders));
// Names with a leading underscore are written to the model but not counted as axes, see
// isStoredAxis. "Drehgestell" additionally gets a child of its own in writeModel.
const char* const kAxisPool[] = {"Achse1", "Achse2", "Tür", "Drehgestell", "_Licht", "_Rauch", "Pantograf"};
const quint8 kLightPool[] = {0, 1, 2, 32, 44, 100, 200};
const char* const kSignalMastMesh = "Signale\\Gemeinsam\\Mast";

// The texts of the hostile models: each pushes where it came from.
const char* const kHostilePrefix = "Wagen";
// The one backslash separates two folder levels, as in the row's normal path, so the folder count
// stays the same with and without these texts.
const char* const kHostileFolder = "Rollmaterial\\Wagen <svg onload=\"top.hostile.push('Ordner')\">";
const char* const kHostileFile = "<svg onload=top.hostile.push('Datei')>Wagen";
const char* const kHostileName = "Güterwagen <img src=x onerror=\"top.hostile.push('Name')\">";
const char* const kHostileAxis = "<img src=x onerror=\"top.hostile.push('Achse')\">";
// Contains a slash, which is possible only because this text goes into an ini file and never into
// a path.
const char* const kHostileCategory = "Güterwagen \"><script>top.hostile.push('Kategorie')</script>";

QString native(const QString& root, const QString& eepRelative)
{
    QString relative = eepRelative;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // QDir::filePath returns an absolute path unchanged, so a leading slash would drop the root.
    // With it removed, "\Modelle\a.mod2" becomes Modelle/a.mod2 below the root.
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return QDir(root).filePath(relative);
}

QByteArray ansi(const QString& text)
{
    return Cp1252::encode(text);
}

// A mesh the preview can draw: items are vertices, the first number list
// holds the triangles. Each vertex belongs to a part of the mesh, and each
// part shows one of the mesh's textures.
struct MeshGeometry {
    // Vertices and parts run in parallel: meshSpec reads parts[i] for vertex i. Add vertices
    // through add() so that both lists grow together.
    QList<std::array<float, 3>> vertices;
    QList<qint32> indices;
    QList<int> parts;  // per vertex
    int part = 0;      // of the vertices added next

    void add(const std::array<float, 3>& vertex)
    {
        vertices.append(vertex);
        parts.append(part);
    }
};

void addBox(MeshGeometry& mesh, float x0, float y0, float z0, float x1, float y1, float z1)
{
    // Indices count from the vertices already present, so several shapes can be added to one mesh.
    const qint32 base = qint32(mesh.vertices.size());
    // The bits of the corner number choose the coordinates: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 (binary 101) is therefore x1, y0, z1.
    for (int i = 0; i < 8; ++i)
        mesh.add({(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0});
    // Two triangles for each side, in the order z0, z1, y0, y1, x0, x1. The table depends on the
    // corner numbering above.
    const qint32 faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                 {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (const auto& face : faces) {
        for (const qint32 corner : face)
            mesh.indices.append(base + corner);
    }
}

void addCylinder(MeshGeometry& mesh, float radius, float z0, float z1, int segments)
{
    const qint32 base = qint32(mesh.vertices.size());
    // Each segment adds its bottom and top rim vertex as a pair, so the top one is always the
    // bottom index plus 1. The two centres of the end faces follow after all pairs.
    for (int i = 0; i < segments; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / segments;
        const float x = float(radius * std::cos(angle));
        const float y = float(radius * std::sin(angle));
        mesh.add({x, y, z0});
        mesh.add({x, y, z1});
    }
    mesh.add({0.0f, 0.0f, z0});
    mesh.add({0.0f, 0.0f, z1});
    const qint32 bottom = base + 2 * segments;
    const qint32 top = bottom + 1;
    for (int i = 0; i < segments; ++i) {
        const qint32 a = base + 2 * i;
        // The modulo closes the ring. With 8 segments and base 0 the centres are 16 and 17, and
        // the last segment joins a = 14 to b = 0.
        const qint32 b = base + 2 * ((i + 1) % segments);
        // Four triangles per segment: two for the side, one for the bottom and one for the top.
        mesh.indices.append({a, b, b + 1, a, b + 1, a + 1, bottom, b, a, top, a + 1, b + 1});
    }
}

// Triangles of the given corners, which are added as vertices of their own.
void addTriangles(MeshGeometry& mesh, const QList<std::array<float, 3>>& corners, const QList<qint32>& triangles)
{
    const qint32 base = qint32(mesh.vertices.size());
    for (const auto& corner : corners)
        mesh.add(corner);
    for (const qint32 index : triangles)
        mesh.indices.append(base + index);
}

// A board of the given length, width and thickness from `pivot`, raised by
// `angle` in the x-z plane (a semaphore arm showing "Fahrt").
void addArm(MeshGeometry& mesh, std::array<float, 3> pivot, float length, float width, float thickness, double angle)
{
    // Length and width are turned together about the pivot, while the thickness runs along y and
    // is not turned. With pivot x 0.08 and z 5.3, length 1.6 and 45 degrees, the middle of the far
    // end lies at about x 1.21 and z 6.43.
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    QList<std::array<float, 3>> corners;
    for (int i = 0; i < 8; ++i) {
        const float along = (i & 1) ? length : 0.0f;
        const float across = (i & 4) ? width / 2 : -width / 2;
        const float y = pivot[1] + ((i & 2) ? 0.0f : -thickness);
        corners.append({pivot[0] + along * c - across * s, y, pivot[2] + along * s + across * c});
    }
    // The same triangles as in addBox, which works because the corner bits are used alike: bit 0
    // along the arm, bit 1 for y, bit 2 across.
    addTriangles(mesh, corners, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
}

// A house whose parts fit together: plinth, walls with a gable roof, chimney,
// porch and windows (on the side the preview's first view shows). Its size
// varies with `variant`.
void addHousePart(MeshGeometry& mesh, Part part, int variant)
{
    // Each part computes the whole house's measures anew, so all parts of one house must be given
    // the same variant. Variant 4 gives length 8, depth 5, walls of 3.6 and a roof of 2.4, with
    // the ridge at 6.0.
    const float length = 7.0f + float(variant % 3);
    const float depth = 5.0f + float(variant % 2);
    const float wall = 3.2f + 0.4f * float(variant % 3);
    const float roof = 2.4f + 0.3f * float(variant % 2);
    const float hx = length / 2, hy = depth / 2;
    switch (part) {
        case Part::Base:
            // Sunk a little into the ground, so that its floor does not lie in the walls' floor.
            addBox(mesh, -hx - 0.25f, -hy - 0.25f, -0.05f, hx + 0.25f, hy + 0.25f, 0.35f);
            break;
        case Part::Body: {
            addBox(mesh, -hx, -hy, 0.0f, hx, hy, wall);
            // The gable triangles stand on the walls at both ends and are added before the part
            // changes, so they show the wall texture.
            addTriangles(mesh, {{-hx, -hy, wall}, {-hx, hy, wall}, {-hx, 0.0f, wall + roof}}, {0, 1, 2});
            addTriangles(mesh, {{hx, -hy, wall}, {hx, hy, wall}, {hx, 0.0f, wall + roof}}, {0, 2, 1});
            // Vertices from here on belong to the roof. The slopes get corners of their own
            // instead of sharing the gables', since a vertex has just one part.
            mesh.part = 1;
            // The roof overhangs the walls on all sides, and its lower edge lies 0.15 below the
            // top of the walls.
            const float ex = hx + 0.3f, ey = hy + 0.35f, eave = wall - 0.15f, ridge = wall + roof;
            addTriangles(mesh, {{-ex, -ey, eave}, {ex, -ey, eave}, {ex, 0.0f, ridge}, {-ex, 0.0f, ridge}},
                         {0, 1, 2, 0, 2, 3});
            // The mirrored slope lists its triangles in the opposite direction, as mirroring in y
            // would otherwise turn its face over.
            addTriangles(mesh, {{-ex, ey, eave}, {ex, ey, eave}, {ex, 0.0f, ridge}, {-ex, 0.0f, ridge}},
                         {0, 2, 1, 0, 3, 2});
            break;
        }
        case Part::Child1:
            // Starts at the top of the walls inside the roof and ends above the ridge: for variant
            // 4 at 3.6 + 1.92 + 0.8 = 6.32, against a ridge at 6.0.
            addBox(mesh, hx / 2 - 0.3f, hy / 3 - 0.3f, wall, hx / 2 + 0.3f, hy / 3 + 0.3f, wall + roof * 0.8f + 0.8f);
            break;
        case Part::Child2:
            // Starts exactly at the wall's outer face and stands out from it, as do the windows
            // below, so the visible fronts do not coincide with the wall.
            addBox(mesh, -0.55f, hy, 0.0f, 0.55f, hy + 0.15f, 2.1f);
            break;
        case Part::Child3:
            for (const float x : {-hx / 2, hx / 2})
                addBox(mesh, x - 0.5f, hy, 1.1f, x + 0.5f, hy + 0.06f, 2.1f);
            break;
    }
}

// A semaphore signal: a plate, the mast all signals share, the arm, the lamp.
void addSignalPart(MeshGeometry& mesh, Part part)
{
    switch (part) {
        case Part::Base:
            addBox(mesh, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.15f);
            break;
        case Part::Body:
            addBox(mesh, -0.35f, -0.35f, 0.0f, 0.35f, 0.35f, 0.4f);
            // The foot keeps part 0; the mast and its cap become part 1 and show the second
            // texture if the mesh has one.
            mesh.part = 1;
            addBox(mesh, -0.08f, -0.08f, 0.4f, 0.08f, 0.08f, 6.0f);
            addCylinder(mesh, 0.12f, 6.0f, 6.15f, 12);
            break;
        case Part::Child1:
            addArm(mesh, {0.08f, -0.1f, 5.3f}, 1.6f, 0.24f, 0.04f, std::numbers::pi / 4);
            break;
        // writeModel gives a signal two children, so the lamp is normally Child2; Child3 draws the
        // same.
        case Part::Child2:
        case Part::Child3:
            addBox(mesh, -0.13f, -0.26f, 4.75f, 0.13f, -0.08f, 5.05f);
            break;
    }
}

MeshGeometry geometryFor(Shape shape, Part part, int variant, Rng& rng)
{
    MeshGeometry mesh;
    // Drawn for every shape, also for signals and houses, which do not use it. A draw of 20 gives
    // size 3.0, so a box 6 long, 3 deep and 4.5 high.
    const float size = 1.0f + float(rng.below(40)) / 10.0f;
    switch (shape) {
        case Shape::Box:
            addBox(mesh, -size, -size / 2, 0.0f, size, size / 2, size * 1.5f);
            break;
        case Shape::Cylinder:
            addCylinder(mesh, size / 2, 0.0f, size * 2, 8 + rng.below(9));
            break;
        case Shape::Mast:
            addSignalPart(mesh, part);
            break;
        case Shape::House:
            addHousePart(mesh, part, variant);
            break;
    }
    return mesh;
}

// Makes one item per vertex in the same order, as the triangle indices refer to item positions.
// Lights go to the first vertex alone, and the kind of an item follows from what it carries: 0
// nothing, 2 a texture, 3 lights, 4 both.
Mod2Spec meshSpec(const MeshGeometry& geometry, const QList<qint32>& textures, const QList<quint8>& lights,
                  Rng& rng)
{
    Mod2GroupSpec group;
    QList<qint32> unused = textures;
    for (qsizetype i = 0; i < geometry.vertices.size(); ++i) {
        Mod2ItemSpec item;
        item.vertex = geometry.vertices[i];
        item.baseBytes = {quint8(i), 0, 255};
        if (i == 0 && !lights.isEmpty()) {
            item.kind = textures.isEmpty() ? 3 : 4;
            for (const quint8 light : lights)
                item.lights.append({light, quint8(rng.below(256)), 0, 0});
            // The first vertex is always in part 0, so the first texture is also the one its part
            // shows.
            item.textureId = textures.isEmpty() ? 0 : textures.first();
        } else if (!textures.isEmpty() && i % 4 != 3) {
            // Every fourth vertex stays kind 0, so that textured meshes contain plain items as
            // well.
            item.kind = 2;
            // The modulo lets a mesh with fewer textures than parts reuse them: with a single
            // texture, part 1 shows the same one as part 0.
            item.textureId = textures[geometry.parts[i] % textures.size()];
        }
        // Plain items carry id 0, which is not in the texture pool, so they remove nothing here.
        unused.removeAll(item.textureId);
        group.items.append(item);
    }
    // Textures no part shows still belong to the mesh: items that no
    // triangle uses carry them.
    for (const qint32 texture : unused) {
        Mod2ItemSpec item;
        item.kind = 2;
        item.textureId = texture;
        group.items.append(item);
    }
    group.indices = geometry.indices;
    group.list2 = {0, 1};
    group.lists = {{1, 2, 3}, {}};
    group.blocks = 1;
    Mod2Spec shape;
    shape.groups.append(group);
    shape.blocks = 1;
    shape.texts = {"Trassomat", "", "synthetisch", ""};
    // The length is given because the bytes contain zeros; read as a C string, the trailer would
    // be empty.
    shape.trailer = QByteArray("\x00\x00\x80\x3F", 4);
    return shape;
}

// Writes an uncompressed 24-bit bitmap whose pixels are the low three bytes of value(x, y), lowest
// byte first, with y = 0 as the top row.
QByteArray bmp24(int width, int height, const std::function<quint32(int, int)>& value)
{
    // Rows are padded to a multiple of 4 bytes: width 40 gives 120 and needs no padding, width 49
    // gives 147 and becomes 148.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    ByteWriter out;
    out.raw("BM").long32(54 + rowSize * height).long32(0).long32(54);
    // The writer has no 16-bit method, so the plane count 1 and the bit depth 24 are written as
    // two bytes each.
    out.long32(40).long32(width).long32(height).byte(1).byte(0).byte(24).byte(0);
    out.long32(0).long32(rowSize * height).long32(2835).long32(2835).long32(0).long32(0);
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
        for (int x = 0; x < width; ++x) {
            const quint32 v = value(x, y);
            out.byte(quint8(v & 0xFF)).byte(quint8((v >> 8) & 0xFF)).byte(quint8((v >> 16) & 0xFF));
        }
        out.zeros(rowSize - width * 3);
    }
    return out.bytes();
}

// Serves a single run: the texture pool, the mesh names and the model lists are only ever appended
// to. The caller's Summary is held by reference and has to outlive the generator.
class Generator {
public:
    Generator(const QString& root, const Options& options, Summary& summary)
        : m_root(root), m_options(options), m_summary(summary), m_rng(options.seed)
    {
    }

    bool run(QString* error)
    {
        m_summary = Summary();
        // Gives 120 increasing ids with uneven gaps: 2, 4, 7, 10 and so on, then 23 at index 7
        // instead of 22. No id occurs twice and none is 0, which meshSpec relies on. The pool must
        // be filled before the first mesh or track style.
        for (int i = 0; i < 120; ++i)
            m_texturePool.append(1 + i * 3 + (i % 7 == 0 ? 1 : 0));
        // Created even if too few models are asked for to fill them, because countCategoryFolders
        // counts every row of the table.
        for (int f = 0; f < kFolderCount; ++f)
            QDir().mkpath(native(m_root, folderPath(f)));
        for (int i = 0; i < m_options.models; ++i)
            writeModel(i);
        writeIgnoredModel();
        writeTrackStyles();
        // Needs the lists writeModel has filled, so it comes after the models.
        writeCategories();
        writeTextureList();
        writeLayouts();
        m_summary.folders = countCategoryFolders();
        // A failed write does not stop the run; it is reported here at the end. The summary is
        // filled in either way.
        if (!m_failed.isEmpty()) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(m_failed);
            return false;
        }
        return true;
    }

private:
    void write(const QString& eepRelative, const QByteArray& bytes)
    {
        const QString path = native(m_root, eepRelative);
        // Keeps only the first failure, which is the path named in the error.
        if (!writeFile(path, bytes) && m_failed.isEmpty())
            m_failed = QDir::toNativeSeparators(path);
    }

    // The result always ends in a five-character extension, which writeMesh relies on when it
    // swaps it for capitals.
    QString meshFileName(const QString& meshName) const
    {
        QString name = meshName;
        if (!name.endsWith(QLatin1String(".mod2"), Qt::CaseInsensitive))
            name += QStringLiteral(".mod2");
        return QStringLiteral("\\Modelle\\") + name;
    }

    // Writes a mesh once; `damaged` writes one that ReadMOD2 rejects.
    void writeMesh(const QString& meshName, Shape shape, Part part, int variant, bool damaged,
                   bool upperCaseExtension = false)
    {
        // Compared without case. All signals name the same mast, so the first one fixes its
        // textures and lights; later calls return before any random draw or count.
        if (m_writtenMeshes.contains(meshName.toLower()))
            return;
        m_writtenMeshes.insert(meshName.toLower());
        QList<qint32> textures;
        const int textureCount = 1 + m_rng.below(3);
        // The same texture can be drawn twice.
        for (int t = 0; t < textureCount; ++t)
            textures.append(m_texturePool[m_rng.below(int(m_texturePool.size()))]);
        QList<quint8> lights;
        // Signal meshes always have lights, and the short circuit means that no chance is drawn
        // for them.
        if (shape == Shape::Mast || m_rng.chance(0.3)) {
            const int lightCount = 1 + m_rng.below(3);
            for (int l = 0; l < lightCount; ++l)
                lights.append(kLightPool[m_rng.below(int(std::size(kLightPool)))]);
        }
        // A house's roof differs from its walls.
        if (shape == Shape::House && part == Part::Body && textures.size() < 2) {
            // Steps through the pool by 40 + variant: from index 100 with variant 4 to 144 % 120 =
            // 24. That would return to the same texture only for variants 80, 200, 320 and so on;
            // houses have the indexes 3, 12, 21 and so on, all multiples of 3, and never meet
            // those.
            qsizetype roof = (m_texturePool.indexOf(textures.first()) + 40 + variant) % m_texturePool.size();
            textures.append(m_texturePool[roof]);
        }
        QByteArray bytes = buildMod2(meshSpec(geometryFor(shape, part, variant, m_rng), textures, lights, m_rng));
        if (damaged) {
            // Either the format byte becomes 17 instead of the 18 that buildMod2 writes by
            // default, or the file is cut. A cut keeps at least 5 bytes, the format and the group
            // count, and at most the size less 5, so it removes more than the 4-byte trailer and
            // always reaches the structure before it.
            if (m_rng.chance(0.5))
                bytes[0] = char(17);
            else
                bytes.truncate(5 + m_rng.below(int(bytes.size()) - 9));
        } else {
            ++m_summary.readableMeshes;
        }
        QString file = meshFileName(meshName);
        if (upperCaseExtension)
            file = file.left(file.size() - 5) + QStringLiteral(".MOD2");
        write(file, bytes);
        ++m_summary.meshes;
    }

    // Code that needs a model folder has to ask here and not read the table's path, since the
    // options replace some of the names. Models, meshes, ini files and category lists then agree.
    QString folderPath(int f) const
    {
        if (m_options.awkwardNames && QLatin1String(kModelFolders[f].prefix) == QLatin1String("Haus"))
            return QStringLiteral("Immobilien\\Gebäude am Markt");
        if (m_options.awkwardNames && QLatin1String(kModelFolders[f].prefix) == QLatin1String("Baum"))
            return QStringLiteral("LSElemente\\Bäume & Sträucher");
        if (isHostile(kModelFolders[f]))
            return QString::fromUtf8(kHostileFolder);
        return QString::fromLatin1(kModelFolders[f].path);
    }

    bool isHostile(const ModelFolder& folder) const
    {
        return m_options.hostileTexts && QLatin1String(folder.prefix) == QLatin1String(kHostilePrefix);
    }

    // Writes one model, the meshes it names and, for some, an ini file. Alongside the model's
    // structure it collects which meshes to write, which names a reader should list and which axes
    // it should find; these differ on purpose where a fault is built in.
    void writeModel(int index)
    {
        const ModelFolder& folder = kModelFolders[index % kFolderCount];
        const QString name =
            QStringLiteral("%1_%2")
                .arg(isHostile(folder) ? QString::fromUtf8(kHostileFile) : QString::fromLatin1(folder.prefix))
                .arg(index + 1, 4, 10, QLatin1Char('0'));
        const QString folderPath = this->folderPath(index % kFolderCount);
        const QString modelPath = folderPath + QLatin1Char('\\') + name + QStringLiteral(".gsb");
        const bool isSignal = folder.shape == Shape::Mast;
        // With a rate of 0 nothing is drawn. A fault of -1 matches none of the cases below, whose
        // order gives the values 0 to 4.
        const bool broken = m_options.brokenRate > 0 && m_rng.chance(m_options.brokenRate);
        const int fault = broken ? m_rng.below(5) : -1;
        enum { Truncated, WrongTag, UnreadableMesh, MissingMesh, Mod2Suffix };

        // Has no leading backslash: the model refers to its meshes this way, and meshFileName puts
        // the mesh folder in front.
        const QString meshBase = folderPath + QLatin1Char('\\') + name;
        GsbSpec shape;
        shape.value1 = 1;
        shape.value2 = quint32(index);
        shape.trailer = QByteArray("\x01\x00\x00\x00\x00\x00\x80\x3F", 8);
        QStringList meshes;       // to be written as files
        QList<Part> meshParts;    // what each of them is to the model
        QStringList listedNames;  // GetMod2Names order
        QStringList axes;

        if (m_rng.chance(0.5)) {
            shape.baseMeshName = ansi(meshBase + QStringLiteral("_Basis"));
            meshes.append(meshBase + QStringLiteral("_Basis"));
            meshParts.append(Part::Base);
            listedNames.append(meshBase + QStringLiteral("_Basis"));
        }
        GsbElementSpec body;
        body.name = isSignal ? "Mast" : "Koerper";
        body.secondText = m_rng.chance(0.5) ? "Info" : "";
        body.namedValues = {{"Gewicht", quint32(10 + m_rng.below(90))}};
        // Covers three forms: records that follow, a count without records, and neither.
        if (m_rng.chance(0.3)) {
            body.subRecordCount = 2;
            body.subRecordFlag = 1;
        } else if (m_rng.chance(0.3)) {
            body.subRecordCount = 3;  // flag 0: no sub-records follow
        }
        const QString bodyMesh =
            isSignal ? QString::fromLatin1(kSignalMastMesh) : meshBase + QStringLiteral("_Koerper");
        // With the suffix fault only the name in the model ends in ".mod2". The file list keeps
        // the bare name, so the mesh is still written with a single extension.
        QString bodyMeshWritten = bodyMesh;
        if (fault == Mod2Suffix)
            bodyMeshWritten += QStringLiteral(".mod2");
        // Blanks and a line break around a name, as some exporters leave them.
        body.meshName = ansi((index % 13 == 4 ? QStringLiteral("  ") : QString()) + bodyMeshWritten +
                             (index % 13 == 4 ? QStringLiteral("\n") : QString()));
        axes.append(QString::fromLatin1(body.name));
        listedNames.append(bodyMeshWritten);
        // The shared mast is left out of this list and written separately further down.
        if (!isSignal) {
            meshes.append(bodyMesh);
            meshParts.append(Part::Body);
        }

        const int childCount = isSignal ? 2 : m_rng.below(4);
        for (int c = 0; c < childCount; ++c) {
            GsbElementSpec child;
            const QString childName =
                isSignal ? (c == 0 ? QStringLiteral("Flügel") : QStringLiteral("_Licht"))
                         : QString::fromUtf8(kAxisPool[m_rng.below(int(std::size(kAxisPool)))]);
            child.name = ansi(childName);
            if (isStoredAxis(childName))
                axes.append(childName);
            if (isSignal || m_rng.chance(0.5)) {
                const QString childMesh = meshBase + QStringLiteral("_Teil%1").arg(c + 1);
                child.meshName = ansi(childMesh);
                meshes.append(childMesh);
                // At most three children are drawn, which matches Child1 to Child3; more children
                // would need more parts. The number follows the position, so a second child's mesh
                // is "_Teil2" even if the first child has none.
                meshParts.append(Part(int(Part::Child1) + c));
                listedNames.append(childMesh);
            }
            if (childName == QLatin1String("Drehgestell")) {
                GsbElementSpec wheel;
                wheel.name = "Radsatz";
                axes.append(QStringLiteral("Radsatz"));
                child.children.append(wheel);
            }
            body.children.append(child);
        }
        if (isHostile(folder)) {
            GsbElementSpec hostile;
            hostile.name = ansi(QString::fromUtf8(kHostileAxis));
            axes.append(QString::fromUtf8(kHostileAxis));
            body.children.append(hostile);
        }
        // The name goes into the model and the listed names but not into the meshes to be written,
        // so no file exists for it.
        if (fault == MissingMesh) {
            GsbElementSpec extra;
            extra.name = "_Fehlt";
            const QString missing = meshBase + QStringLiteral("_Fehlt");
            extra.meshName = ansi(missing);
            listedNames.append(missing);
            body.children.append(extra);
        }
        shape.elements.append(body);

        QByteArray bytes = buildGsb(shape);
        if (fault == Truncated) {
            // The cut falls before the trailer, so that it always removes some of the structure.
            // The 4 bytes of the tag length are kept at least.
            const int structureEnd = int(bytes.size() - shape.trailer.size());
            bytes.truncate(4 + m_rng.below(structureEnd - 4));
            ++m_summary.truncatedModels;
        } else if (fault == WrongTag) {
            // Replaces the 5 bytes after the tag length by as many others, so nothing behind them
            // moves.
            bytes.replace(4, 5, "basis");
            ++m_summary.wrongTagModels;
        } else {
            // Axes and mesh names count only for models whose own file can be read. A model with a
            // missing or unreadable mesh is still among them.
            ++m_summary.readableModels;
            m_summary.axes += int(axes.size());
            m_summary.meshNamesListed += int(listedNames.size());
            if (fault == MissingMesh)
                ++m_summary.modelsWithMissingMesh;
            if (fault == Mod2Suffix)
                ++m_summary.modelsWithMod2Suffix;
            if (fault == UnreadableMesh)
                ++m_summary.modelsWithUnreadableMesh;
        }
        write(QLatin1Char('\\') + modelPath, bytes);
        ++m_summary.models;
        if (isSignal)
            ++m_summary.signalModels;
        // Broken models are listed too, so the categories refer to them like any others.
        m_modelsByFolder[index % kFolderCount].append(QLatin1Char('\\') + modelPath);

        if (isSignal)
            writeMesh(QString::fromLatin1(kSignalMastMesh), Shape::Mast, Part::Body, index, false);
        for (qsizetype m = 0; m < meshes.size(); ++m) {
            // The list is never empty: a signal has its two children, any other model its body.
            // The damaged mesh is thus the model's own and never the shared mast.
            const bool damaged = fault == UnreadableMesh && m == meshes.size() - 1;
            writeMesh(meshes[m], folder.shape, meshParts[m], index, damaged, index % 17 == 5 && m == 0);
        }
        writeModelIni(index, folder, meshBase, isSignal);
    }

    static bool isStoredAxis(const QString& name) { return !name.startsWith(QLatin1Char('_')); }

    void writeModelIni(int index, const ModelFolder& folder, const QString& meshBase, bool isSignal)
    {
        const QString german = QStringLiteral("%1 Nr. %2")
                                   .arg(QString::fromUtf8(isHostile(folder) ? kHostileName : folder.german))
                                   .arg(index + 1);
        // Most signals have a display name; other models every second one.
        const bool withIni = isSignal ? index % 5 != 3 : index % 2 != 1;
        // Files and names are appended together, so that equal positions belong to the same
        // signal. Without an ini file the expected name is the last part of the path, such as
        // Signal_0009.
        if (isSignal) {
            m_summary.signalFiles.append(QLatin1Char('\\') + meshBase + QStringLiteral(".gsb"));
            m_summary.signalNames.append(withIni ? german : meshBase.section(QLatin1Char('\\'), -1));
        }
        if (!withIni)
            return;
        QStringList lines = {QStringLiteral("; Beschreibung für Trassomat"), QStringLiteral("[FileInfo]")};
        // As the table has nine rows, a row's models are either all quoted or all unquoted. Rows
        // 0, 3 and 6 are quoted; the names that contain a quotation mark of their own, as in the
        // container's, fall in unquoted rows.
        if (index % 3 == 0)
            lines.append(QStringLiteral("Name_GER = \"%1\"").arg(german));
        else
            lines.append(QStringLiteral("Name_GER=%1").arg(german));
        lines.append(QStringLiteral("Name_ENG=%1 no. %2").arg(QLatin1String(folder.prefix)).arg(index + 1));
        if (index % 7 == 0)
            lines << QString() << QStringLiteral("[SMOKE1]") << QStringLiteral("ID=%1").arg(1 + index % 5);
        if (index % 11 == 0)
            lines << QString() << QStringLiteral("[FIRE1]") << QStringLiteral("ID=%1").arg(2 + index % 3);
        write(QLatin1Char('\\') + meshBase + QStringLiteral(".ini"), iniFile(lines));
        ++m_summary.modelInis;
    }

    // Lies outside the model folders and is kept out of m_modelsByFolder, so no category lists it
    // and it has its own count.
    void writeIgnoredModel()
    {
        GsbSpec shape;
        shape.baseMeshName = "Texturen\\Ignoriert";
        write(QStringLiteral("\\Texturen\\Ignoriert.gsb"), buildGsb(shape));
        ++m_summary.ignoredModels;
    }

    void writeTrackStyles()
    {
        // At least three styles, else one for every ten models. Every fifth lacks a texture: 500
        // models give 50 styles, 10 of them without.
        const int count = std::max(3, m_options.models / 10);
        for (int i = 0; i < count; ++i) {
            const QString folder = i % 2 == 0 ? QStringLiteral("Gleise") : QStringLiteral("Strassen");
            QStringList lines = {QStringLiteral("[GLEIS_STIL]"),
                                 QStringLiteral("Name_GER=Stil %1 für %2").arg(i + 1).arg(folder)};
            if (i % 5 == 4)
                ++m_summary.trackStylesWithoutTexture;
            else
                lines.append(QStringLiteral("TexturID=%1").arg(m_texturePool[i % m_texturePool.size()]));
            write(QStringLiteral("\\Gleisstile\\%1\\Stil_%2.def")
                      .arg(folder)
                      .arg(i + 1, 3, 10, QLatin1Char('0')),
                  iniFile(lines));
            ++m_summary.trackStyles;
        }
    }

    void writeCategories()
    {
        QStringList modelsIni;
        QStringList categories;
        // Several rows can share a category, so each is taken once, in the order of the table.
        for (const ModelFolder& folder : kModelFolders) {
            if (!categories.contains(QLatin1String(folder.category)))
                categories.append(QLatin1String(folder.category));
        }
        for (const QString& category : categories) {
            QStringList leaves;
            QStringList all;
            int leafNumber = 0;
            QStringList nodeLines = {QStringLiteral("[Knoten]"), QStringLiteral("Name_GER=Übersicht")};
            for (int f = 0; f < kFolderCount; ++f) {
                if (QLatin1String(kModelFolders[f].category) != category)
                    continue;
                // This name ties a leaf to its section in Models.ini and must be written alike in
                // both.
                const QString filter =
                    QStringLiteral("Filter_%1").arg(QLatin1String(kModelFolders[f].prefix));
                nodeLines << QString() << QStringLiteral("[Blatt%1]").arg(++leafNumber)
                          << QStringLiteral("Name_GER=%1")
                                 .arg(QString::fromUtf8(isHostile(kModelFolders[f]) ? kHostileCategory
                                                                                    : kModelFolders[f].german))
                          << QStringLiteral("FilterSection=%1").arg(filter);
                modelsIni << QStringLiteral("[%1]").arg(filter);
                const QStringList& models = m_modelsByFolder[f];
                // Entries count from 0000 within each section, whereas the leaves above count from
                // 1.
                for (qsizetype m = 0; m < models.size(); ++m)
                    modelsIni << QStringLiteral("File%1=%2").arg(m, 4, 10, QLatin1Char('0')).arg(models[m]);
                modelsIni << QString();
                all += models;
            }
            const QString allFilter = QStringLiteral("Alle_%1").arg(category);
            const QStringList moreLines = {QStringLiteral("[Knoten]"),
                                           QStringLiteral("Name_GER=Weitere Modelle"),
                                           QString(),
                                           QStringLiteral("[Blatt1]"),
                                           QStringLiteral("Name_GER=Alle"),
                                           QStringLiteral("FilterSection=%1").arg(allFilter)};
            modelsIni << QStringLiteral("[%1]").arg(allFilter);
            for (qsizetype m = 0; m < all.size(); ++m)
                modelsIni << QStringLiteral("File%1=%2").arg(m, 4, 10, QLatin1Char('0')).arg(all[m]);
            modelsIni << QString();
            // One leaf for each folder plus the "Alle" leaf, which repeats the models of all of
            // them. Nine rows in seven categories make 16 leaves.
            m_summary.categoryLeaves += leafNumber + 1;

            const QString base = QStringLiteral("\\Categories\\") + category + QLatin1Char('\\');
            write(base + category + QStringLiteral(".ini"), iniFile(nodeLines));
            write(base + QStringLiteral("weitere.ini"), iniFile(moreLines));
            // One folder spells its index in capitals: EEP compares without case.
            const QString indexName = category == QLatin1String("goods") ? QStringLiteral("Index.INI")
                                                                         : QStringLiteral("index.ini");
            write(base + indexName,
                  iniFile({QStringLiteral("[TreeOrder]"), QStringLiteral("Item0=%1.ini").arg(category),
                           QStringLiteral("Item1=%1")
                               .arg(category == QLatin1String("signals") ? QStringLiteral("CDIN")
                                                                         : QStringLiteral("cdin")),
                           QStringLiteral("Item2=weitere.ini"), QStringLiteral("Item3=cdout")}));
            ++m_summary.categoryFolders;
        }
        // Written once after the loop, since it gathers the sections of all categories.
        write(QStringLiteral("\\Categories\\Models.ini"), iniFile(modelsIni));
    }

    void writeTextureList()
    {
        QStringList lines = {QStringLiteral("// Texturen der synthetischen Installation"), QString()};
        for (qsizetype i = 0; i < m_texturePool.size(); ++i) {
            const qint32 id = m_texturePool[i];
            // Some lines have a blank after the bracket, such as "id( 16)" at index 5, so that a
            // reader has to accept both spellings.
            if (i % 10 == 5)
                lines.append(QStringLiteral("Textur_%1 id( %1) Schotter").arg(id));
            else
                lines.append(QStringLiteral("Textur_%1 id(%1) Oberfläche").arg(id));
            ++m_summary.textureLines;
        }
        write(QStringLiteral("\\Parallels\\Texturen.txt"), iniFile(lines));
    }

    void writeLayouts()
    {
        const int count = 2 + m_options.models / 200;
        for (int k = 0; k < count; ++k) {
            const QString base = QStringLiteral("\\Anlagen\\Anlage_%1").arg(k + 1);
            QStringList lines = {QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                                 QStringLiteral("<sutrackp>"),
                                 QStringLiteral("  <Version EEP=\"6\" Plugin=\"0\"/>"),
                                 QStringLiteral("  <Gleissystem GleissystemID=\"1\">"),
                                 QStringLiteral("    <Gleis GleisID=\"1\" Laenge=\"100\"></Gleis>"),
                                 QStringLiteral("  </Gleissystem>")};
            const int signalCount = 3 + m_rng.below(4);
            for (int s = 1; s <= signalCount; ++s) {
                // There are at most six signals, so the numbers before the last one stay below 17
                // and the ids do not clash.
                const int keyId = s == signalCount ? 17 : s;
                lines.append(QStringLiteral("  <Meldung Typ=\"Signal\" name=\"Ausfahrsignal Nr. %1\" "
                                            "Key_Id=\"%2\" Stellung=\"1\">")
                                 .arg(s * 9)
                                 .arg(keyId));
                lines.append(QStringLiteral("  </Meldung>"));
            }
            lines.append(QStringLiteral("</sutrackp>"));
            write(base + QStringLiteral(".anl3"), iniFile(lines));

            // Hills on a plain at height 0: v = (height + 100) * 100.
            const int width = k == 0 ? 40 : 41 + 8 * k;
            const int height = 30;
            const double hillX = m_rng.below(width);
            const double hillY = m_rng.below(height);
            const double hill = 5 + m_rng.below(60);
            const auto value = [=](int x, int y) {
                const double d2 = (x - hillX) * (x - hillX) + (y - hillY) * (y - hillY);
                const double h = hill * std::exp(-d2 / 60.0);
                // The plain becomes 10000 and a summit of 25 becomes 12500, which leaves the
                // highest of the three pixel bytes 0.
                return quint32(std::lround((h + 100.0) * 100.0));
            };
            write(base + QStringLiteral("H.bmp"), bmp24(width, height, value));
            m_summary.layoutFiles.append(base + QStringLiteral(".anl3"));
            ++m_summary.layouts;
        }
    }

    // Counts each folder and its parents once. The nine rows have nine folders below six different
    // parents, so 15, and the replaced names keep that depth.
    int countCategoryFolders() const
    {
        QSet<QString> folders;
        for (int f = 0; f < kFolderCount; ++f) {
            const QStringList parts = folderPath(f).split(QLatin1Char('\\'));
            for (qsizetype i = 1; i <= parts.size(); ++i)
                folders.insert(parts.mid(0, i).join(QLatin1Char('\\')));
        }
        return int(folders.size());
    }

    QString m_root;
    Options m_options;
    Summary& m_summary;
    Rng m_rng;
    QList<qint32> m_texturePool;
    QSet<QString> m_writtenMeshes;
    QStringList m_modelsByFolder[kFolderCount];
    QString m_failed;
};

}  // namespace

// Prints the counts in a fixed order, one "key: value" line each. The lists of signals and layout
// files are not part of it.
QString Summary::text() const
{
    QString out;
    const auto line = [&out](const char* key, int value) {
        out += QStringLiteral("%1: %2\n").arg(QLatin1String(key)).arg(value);
    };
    line("models", models);
    line("signal models", signalModels);
    line("readable models", readableModels);
    line("truncated models", truncatedModels);
    line("wrong-tag models", wrongTagModels);
    line("models with a missing mesh", modelsWithMissingMesh);
    line("models with a .mod2 mesh name", modelsWithMod2Suffix);
    line("models with an unreadable mesh", modelsWithUnreadableMesh);
    line("models outside the category folders", ignoredModels);
    line("axes", axes);
    line("mesh names", meshNamesListed);
    line("meshes", meshes);
    line("readable meshes", readableMeshes);
    line("track styles", trackStyles);
    line("track styles without texture", trackStylesWithoutTexture);
    line("model ini files", modelInis);
    line("category folders", categoryFolders);
    line("category leaves", categoryLeaves);
    line("texture lines", textureLines);
    line("layouts", layouts);
    line("folders in the category scan", folders);
    return out;
}

bool generate(const QString& root, const Options& options, Summary& summary, QString* error)
{
    // If the root cannot be created, the summary is left as it was, because only run resets it.
    // The error text is optional here and there.
    if (!QDir().mkpath(root)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(root));
        return false;
    }
    Generator generator(root, options, summary);
    return generator.run(error);
}

}  // namespace EepTreeGenerator
