#pragma once

#include "EepFileBuilders.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>

// Models and meshes for the preview's tests, in the geometry the preview
// reads (items are vertices, a group's first number list holds triangles),
// and ways to look at what it drew.
namespace PreviewFixtures {

using Point = std::array<float, 3>;

// A closed box between two corners, as one group: eight vertices (kind 2
// items with `texture`) and twelve triangles.
EepFileBuilders::Mod2GroupSpec box(Point low, Point high, qint32 texture);
// A mesh of the given groups.
EepFileBuilders::Mod2Spec mesh(const QList<EepFileBuilders::Mod2GroupSpec>& groups);

// An EEP resource folder in a temporary folder, with "Modelle" below it.
class ResourceFolder {
public:
    ResourceFolder();

    QString path() const { return m_dir.path(); }
    // Writes "Modelle\NAME.mod2" (NAME EEP-relative, with "\"); returns its native path.
    QString writeMesh(const QString& name, const EepFileBuilders::Mod2Spec& shape);
    QString writeMeshBytes(const QString& name, const QByteArray& bytes);
    // Writes a model file (EEP-relative path, e.g. "Immobilien\Haus.gsb")
    // whose elements name the given meshes, one each; returns its native path.
    QString writeModel(const QString& relative, const QStringList& meshNames);

private:
    QTemporaryDir m_dir;
};

// Whether `pixel` shows the ground: the background there, or the background
// darkened evenly in all channels, as a shadow leaves it.
bool isGround(QRgb pixel, QRgb background);

// Pixels of `picture` that show the model: not ground, compared with the
// background picture `empty` of the same size.
int modelPixels(const QImage& picture, const QImage& empty);

// Whether a pixel of the picture's outermost rows and columns shows the model.
bool touchesBorder(const QImage& picture, const QImage& empty);

}  // namespace PreviewFixtures
