/*
 * Builds simple models on disk for the preview and judges the pictures it draws. box() and mesh()
 * describe shapes, ResourceFolder turns them into files below a temporary folder, and the picture
 * functions compare a drawing with one of the bare background. Both picture checks rest on
 * isGround(), so its tolerances decide what counts as model.
 */
#include "PreviewFixtures.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace PreviewFixtures {

using namespace EepFileBuilders;

// The corner number i is read as three bits: bit 0 picks x, bit 1 y and bit 2 z from low or high.
// Corner 5, binary 101, has high x, low y and high z.
Mod2GroupSpec box(Point low, Point high, qint32 texture)
{
    Mod2GroupSpec group;
    for (int i = 0; i < 8; ++i) {
        Mod2ItemSpec item;
        item.kind = 2;
        item.textureId = texture;
        item.vertex = {(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1], (i & 4) ? high[2] : low[2]};
        group.items.append(item);
    }
    // Two triangles for each of the six sides, starting with low z and high z. All twelve turn the
    // same way round seen from outside, which a change to the list must keep.
    group.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return group;
}

Mod2Spec mesh(const QList<Mod2GroupSpec>& groups)
{
    Mod2Spec shape;
    shape.groups = groups;
    return shape;
}

ResourceFolder::ResourceFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Modelle"));
}

QString ResourceFolder::writeMesh(const QString& name, const Mod2Spec& shape)
{
    return writeMeshBytes(name, buildMod2(shape));
}

QString ResourceFolder::writeMeshBytes(const QString& name, const QByteArray& bytes)
{
    QString relative = QStringLiteral("Modelle/") + name + QStringLiteral(".mod2");
    // Names may contain "\", so "Haus\Dach" becomes "Modelle/Haus/Dach.mod2".
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = QDir(m_dir.path()).filePath(relative);
    writeFile(path, bytes);
    return path;
}

QString ResourceFolder::writeModel(const QString& relative, const QStringList& meshNames)
{
    GsbSpec shape;
    for (const QString& name : meshNames) {
        GsbElementSpec element;
        element.name = "Teil";
        // The mesh name goes into the model as given, with its "\"; only the path of the file
        // itself is converted below.
        element.meshName = name.toLatin1();
        shape.elements.append(element);
    }
    QString native = relative;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = QDir(m_dir.path()).filePath(native);
    writeFile(path, buildGsb(shape));
    return path;
}

// With the background (100, 120, 200), the pixel (80, 96, 160) has the factor 0.8 in all channels
// and is ground. The pixel (160, 96, 80) has a factor of 0.4 and is model.
bool isGround(QRgb pixel, QRgb background)
{
    const int channels[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    const int ground[3] = {qRed(background), qGreen(background), qBlue(background)};
    // The common factor, from the brightest channel of the background.
    const double factor = double(channels[2]) / std::max(1, ground[2]);
    // Ground may be darkened to 60 percent, and the little above 1 only leaves room for rounding.
    if (factor < 0.6 || factor > 1.01)
        return false;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(channels[k] - ground[k] * factor) > 2.5)
            return false;
    }
    return true;
}

// Both pictures are read at the same coordinates, so they must have the same size. A model pixel
// that looks like shaded background is not counted.
int modelPixels(const QImage& picture, const QImage& empty)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += isGround(picture.pixel(x, y), empty.pixel(x, y)) ? 0 : 1;
    }
    return count;
}

bool touchesBorder(const QImage& picture, const QImage& empty)
{
    const int w = picture.width(), h = picture.height();
    const auto model = [&](int x, int y) { return !isGround(picture.pixel(x, y), empty.pixel(x, y)); };
    // Checks the top and bottom rows, then the left and right columns, and stops at the first
    // model pixel.
    for (int x = 0; x < w; ++x) {
        if (model(x, 0) || model(x, h - 1))
            return true;
    }
    for (int y = 0; y < h; ++y) {
        if (model(0, y) || model(w - 1, y))
            return true;
    }
    return false;
}

}  // namespace PreviewFixtures
