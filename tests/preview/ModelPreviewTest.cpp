// The model preview on real model and mesh files: its properties and what
// they do to the picture, the depth order of faces, the fit of the view, the
// placeholder, damaged files and the mesh cache.

#include "EepTreeGenerator.h"
#include "PreviewFixtures.h"
#include "preview/MeshCache.h"
#include "preview/ModelMeshCheck.h"
#include "preview/ModelPreview.h"
#include "preview/PreviewRenderer.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <thread>

using namespace EepFileBuilders;
using namespace PreviewFixtures;

namespace {

// Texture IDs whose colours stand clearly apart from each other and from
// the grey-blue background.
constexpr qint32 kRed = 3;
constexpr qint32 kGreen = 7;
constexpr qint32 kOrange = 5;

QImage picture(ModelPreview& preview, int width = 225, int height = 361)
{
    QImage image(width, height, QImage::Format_RGB32);
    preview.render(image);
    return image;
}

QImage emptyPicture(int width = 225, int height = 361)
{
    QImage image(width, height, QImage::Format_RGB32);
    PreviewRenderer::renderEmpty(image);
    return image;
}

// The mesh the cache hands out, null when it has none.
std::shared_ptr<const PreviewMesh> meshOf(MeshCache& cache, const QString& path)
{
    const MeshCache::Mesh mesh = cache.mesh(path);
    return mesh ? *mesh : nullptr;
}

class PreviewTest : public ::testing::Test {
protected:
    // A preview with its own cache, so that tests do not share meshes.
    ModelPreview previewOf(const QString& model)
    {
        ModelPreview preview(&cache);
        preview.setResourceFolder(folder.path());
        preview.setPreviewFile(model);
        return preview;
    }

    // A house-like model: a wide box and a tall one standing on it.
    QString twoBoxModel()
    {
        folder.writeMesh("Test\\Sockel", mesh({box({-3, -2, 0}, {3, 2, 1}, kRed)}));
        folder.writeMesh("Test\\Turm", mesh({box({-0.5f, -0.5f, 1}, {0.5f, 0.5f, 6}, kGreen)}));
        return folder.writeModel("Immobilien\\Turm.gsb", {"Test\\Sockel", "Test\\Turm"});
    }

    ResourceFolder folder;
    MeshCache cache;
};

}  // namespace

TEST_F(PreviewTest, PropertiesReadBackAsWritten)
{
    ModelPreview preview = previewOf(twoBoxModel());
    EXPECT_EQ(preview.previewFile(), folder.path() + "/Immobilien/Turm.gsb");
    preview.setPreviewRotation(6.5);
    preview.setPreviewTilt(0.0);
    preview.setPreviewZoom(2);
    EXPECT_DOUBLE_EQ(preview.previewRotation(), 6.5);
    EXPECT_DOUBLE_EQ(preview.previewTilt(), 0.0);
    EXPECT_DOUBLE_EQ(preview.previewZoom(), 2.0);
    // Values that are not numbers leave the view as it was.
    preview.setPreviewZoom(std::numeric_limits<double>::quiet_NaN());
    preview.setPreviewRotation(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(preview.previewZoom(), 2.0);
    EXPECT_DOUBLE_EQ(preview.previewRotation(), 6.5);
    EXPECT_EQ(preview.scene().triangleCount(), 24);
    EXPECT_TRUE(preview.problems().isEmpty()) << preview.problems().join('\n').toStdString();
}

TEST_F(PreviewTest, RotationTurnsThePictureAndAFullTurnComesBack)
{
    ModelPreview preview = previewOf(twoBoxModel());
    preview.setPreviewRotation(0.0);
    const QImage start = picture(preview);
    preview.setPreviewRotation(0.8);
    const QImage turned = picture(preview);
    preview.setPreviewRotation(2 * std::numbers::pi);
    const QImage fullTurn = picture(preview);
    EXPECT_NE(start, turned);
    // A full turn differs from no turn only in the last bits of the arithmetic.
    int differing = 0;
    for (int y = 0; y < start.height(); ++y) {
        for (int x = 0; x < start.width(); ++x)
            differing += start.pixel(x, y) != fullTurn.pixel(x, y) ? 1 : 0;
    }
    EXPECT_LT(differing, 20);
}

TEST_F(PreviewTest, TiltChangesThePicture)
{
    ModelPreview preview = previewOf(twoBoxModel());
    preview.setPreviewTilt(0.4);
    const QImage steep = picture(preview);
    preview.setPreviewTilt(1.5);
    const QImage level = picture(preview);
    EXPECT_NE(steep, level);
    // Seen from above, the tower's top hides most of it; seen level, it stands tall.
    const QImage empty = emptyPicture();
    EXPECT_NE(modelPixels(steep, empty), modelPixels(level, empty));
}

TEST_F(PreviewTest, LargerZoomCoversMorePixels)
{
    ModelPreview preview = previewOf(twoBoxModel());
    const QImage empty = emptyPicture();
    int previous = 0;
    for (const double zoom : {0.0, 2.0, 6.0, 10.0, 20.0}) {
        preview.setPreviewZoom(zoom);
        const int pixels = modelPixels(picture(preview), empty);
        EXPECT_GT(pixels, previous) << "zoom " << zoom;
        previous = pixels;
    }
}

// The catalogue's zoom 2 and the window's 6 show the whole model at every
// rotation, whatever its shape and the picture's proportions.
TEST_F(PreviewTest, ZoomTwoAndSixKeepTheWholeModelInsideAtEveryRotation)
{
    struct Shape {
        const char* name;
        Point low, high;
    };
    const Shape shapes[] = {
        {"Mast", {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 12}},        // tall and thin
        {"Wagen", {-12, -1.5f, 0}, {12, 1.5f, 4}},            // long
        {"Platte", {-5, -5, 0}, {5, 5, 0.05f}},               // flat
        {"Bruecke", {-400, -30, -20}, {400, 30, 60}},         // large, below and above its origin
        {"Laterne", {0.2f, 0.2f, 0.3f}, {0.3f, 0.6f, 0.9f}},  // small and off its origin
    };
    const QSize sizes[] = {{225, 361}, {193, 192}, {300, 80}};
    for (const Shape& shape : shapes) {
        folder.writeMesh(QString("Test\\") + shape.name, mesh({box(shape.low, shape.high, kRed)}));
        ModelPreview preview =
            previewOf(folder.writeModel(QString("Test\\%1.gsb").arg(shape.name), {QString("Test\\") + shape.name}));
        EXPECT_GT(modelPixels(picture(preview), emptyPicture()), 100) << shape.name;
        for (const QSize size : sizes) {
            const QImage empty = emptyPicture(size.width(), size.height());
            for (const double zoom : {2.0, 6.0}) {
                for (const double tilt : {0.0, 0.6, 1.2, 1.5, 3.0}) {
                    for (double rotation = 0.0; rotation <= 6.5; rotation += 0.3) {
                        preview.setPreviewZoom(zoom);
                        preview.setPreviewTilt(tilt);
                        preview.setPreviewRotation(rotation);
                        const QImage image = picture(preview, size.width(), size.height());
                        ASSERT_FALSE(touchesBorder(image, empty))
                            << shape.name << " " << size.width() << "x" << size.height() << " zoom " << zoom << " tilt "
                            << tilt << " rotation " << rotation;
                    }
                }
            }
        }
    }
}

// A lamp post and a bridge of the same shape fill the picture alike.
TEST_F(PreviewTest, TheViewFitsModelsOfAnySizeAlike)
{
    const QImage empty = emptyPicture();
    int pixels[3] = {};
    const float scales[3] = {0.01f, 1.0f, 1000.0f};
    for (int i = 0; i < 3; ++i) {
        const float s = scales[i];
        const QString name = QString("Test\\Skala%1").arg(i);
        folder.writeMesh(name, mesh({box({-3 * s, -2 * s, 0}, {3 * s, 2 * s, s}, kRed),
                                     box({-0.5f * s, -0.5f * s, s}, {0.5f * s, 0.5f * s, 6 * s}, kGreen)}));
        ModelPreview preview = previewOf(folder.writeModel(QString("Test\\Skala%1.gsb").arg(i), {name}));
        pixels[i] = modelPixels(picture(preview), empty);
    }
    EXPECT_NEAR(pixels[0], pixels[1], pixels[1] / 100);
    EXPECT_NEAR(pixels[2], pixels[1], pixels[1] / 100);
}

// Two boxes in a row along y, seen from every side. Four posts far out hold
// the bounds, so that each box alone is drawn with the same view as both
// together: where both boxes cover a pixel, the picture of both must show
// the nearer box exactly as it looks alone.
TEST_F(PreviewTest, TheNearerBoxWinsWhereTwoBoxesOverlapAtEveryRotation)
{
    QList<Mod2GroupSpec> posts;
    for (const float x : {-6.0f, 6.0f}) {
        for (const float y : {-6.0f, 6.0f})
            posts.append(box({x - 0.1f, y - 0.1f, 0}, {x + 0.1f, y + 0.1f, 8}, kOrange));
    }
    const Mod2GroupSpec front = box({-2, -2, 0.5f}, {2, -0.5f, 3.5f}, kRed);  // small, at -y
    const Mod2GroupSpec back = box({-4, 0.5f, 0}, {4, 1.5f, 8}, kGreen);      // a high wall at +y
    folder.writeMesh("Test\\Pfosten", mesh(posts));
    folder.writeMesh("Test\\Vorn", mesh({front}));
    folder.writeMesh("Test\\Hinten", mesh({back}));
    ModelPreview postsOnly = previewOf(folder.writeModel("Test\\P.gsb", {"Test\\Pfosten"}));
    ModelPreview frontOnly = previewOf(folder.writeModel("Test\\PV.gsb", {"Test\\Pfosten", "Test\\Vorn"}));
    ModelPreview backOnly = previewOf(folder.writeModel("Test\\PH.gsb", {"Test\\Pfosten", "Test\\Hinten"}));
    ModelPreview both = previewOf(folder.writeModel("Test\\PVH.gsb", {"Test\\Pfosten", "Test\\Vorn", "Test\\Hinten"}));
    // The order the meshes are drawn in must not matter.
    ModelPreview bothReversed =
        previewOf(folder.writeModel("Test\\PHV.gsb", {"Test\\Pfosten", "Test\\Hinten", "Test\\Vorn"}));

    const QImage empty = emptyPicture();
    for (const double tilt : {1.0, 1.2, 1.5}) {
        for (double rotation = 0.0; rotation < 2 * std::numbers::pi; rotation += 0.3) {
            // The viewer looks from (-sin r, -cos r) in the model's plan: the
            // box at -y is nearer while cos r is above 0.
            if (std::fabs(std::cos(rotation)) < 0.3)
                continue;
            const bool frontIsNearer = std::cos(rotation) > 0;
            QImage images[5];
            ModelPreview* previews[5] = {&postsOnly, &frontOnly, &backOnly, &both, &bothReversed};
            for (int i = 0; i < 5; ++i) {
                previews[i]->setPreviewTilt(tilt);
                previews[i]->setPreviewRotation(rotation);
                images[i] = picture(*previews[i]);
            }
            const QImage& posts0 = images[0];
            const QImage& alone0 = images[1];
            const QImage& alone1 = images[2];
            ASSERT_EQ(images[3], images[4]) << "tilt " << tilt << " rotation " << rotation;
            // A box covers a pixel when the pixel and its neighbours differ from the posts alone
            // and do not show ground.
            const auto covers = [&](const QImage& alone, int x, int y) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QRgb pixel = alone.pixel(x + dx, y + dy);
                        if (pixel == posts0.pixel(x + dx, y + dy) || isGround(pixel, empty.pixel(x + dx, y + dy)))
                            return false;
                    }
                }
                return true;
            };
            int overlap = 0;
            for (int y = 1; y + 1 < empty.height(); ++y) {
                for (int x = 1; x + 1 < empty.width(); ++x) {
                    if (!covers(alone0, x, y) || !covers(alone1, x, y))
                        continue;
                    ++overlap;
                    const QImage& nearer = frontIsNearer ? alone0 : alone1;
                    ASSERT_EQ(images[3].pixel(x, y), nearer.pixel(x, y))
                        << "tilt " << tilt << " rotation " << rotation << " at " << x << "," << y;
                }
            }
            EXPECT_GT(overlap, 50) << "tilt " << tilt << " rotation " << rotation;
        }
    }
}

// A box inside a larger one never shows, from whatever side and height it is
// seen: the outer faces in front hide it, the outer faces behind do not.
TEST_F(PreviewTest, ABoxInsideAnotherNeverShows)
{
    folder.writeMesh("Test\\Innen", mesh({box({-1, -1, 1}, {1, 1, 3}, kGreen)}));
    folder.writeMesh("Test\\Aussen", mesh({box({-2, -2, 0}, {2, 2, 4}, kRed)}));
    // Drawn inner first and inner last.
    for (const QStringList& order :
         {QStringList{"Test\\Innen", "Test\\Aussen"}, QStringList{"Test\\Aussen", "Test\\Innen"}}) {
        folder.writeMesh("Test\\Allein", mesh({box({-2, -2, 0}, {2, 2, 4}, kRed)}));
        ModelPreview nested = previewOf(folder.writeModel("Test\\Verschachtelt.gsb", order));
        ModelPreview outer = previewOf(folder.writeModel("Test\\Aussen.gsb", {"Test\\Allein"}));
        for (const double tilt : {0.0, 0.8, 1.2, 1.57, 2.5}) {
            for (double rotation = 0.0; rotation < 6.5; rotation += 0.5) {
                for (ModelPreview* preview : {&nested, &outer}) {
                    preview->setPreviewTilt(tilt);
                    preview->setPreviewRotation(rotation);
                }
                ASSERT_EQ(picture(nested), picture(outer)) << "tilt " << tilt << " rotation " << rotation;
            }
        }
    }
}

TEST_F(PreviewTest, EachTextureHasAStableColourOfItsOwn)
{
    EXPECT_EQ(PreviewMesh::textureColour(517), PreviewMesh::textureColour(517));
    for (qint32 id = 1; id < 200; ++id) {
        EXPECT_NE(PreviewMesh::textureColour(id), PreviewMesh::textureColour(id + 1)) << id;
        EXPECT_NE(PreviewMesh::textureColour(id), PreviewMesh::textureColour(0)) << id;
    }
    // A triangle takes the ID two corners share, else its first above 0.
    EXPECT_EQ(PreviewMesh::triangleTexture(0, 5, 5), 5);
    EXPECT_EQ(PreviewMesh::triangleTexture(3, 5, 3), 3);
    EXPECT_EQ(PreviewMesh::triangleTexture(0, 5, 6), 5);
    EXPECT_EQ(PreviewMesh::triangleTexture(0, 0, 0), 0);

    // Two parts of different textures show in different colours.
    folder.writeMesh("Test\\Zwei", mesh({box({-3, -1, 0}, {0, 1, 2}, kRed), box({0, -1, 0}, {3, 1, 2}, kGreen)}));
    folder.writeMesh("Test\\Eins", mesh({box({-3, -1, 0}, {0, 1, 2}, kRed), box({0, -1, 0}, {3, 1, 2}, kRed)}));
    ModelPreview two = previewOf(folder.writeModel("Test\\Zwei.gsb", {"Test\\Zwei"}));
    ModelPreview one = previewOf(folder.writeModel("Test\\Eins.gsb", {"Test\\Eins"}));
    EXPECT_NE(picture(two), picture(one));
}

TEST_F(PreviewTest, BackFacesOfAnOpenMeshAreDrawn)
{
    // One square, seen from the side its normal points to and from the other.
    Mod2GroupSpec square = box({-2, 0, 0}, {2, 0.001f, 3}, kRed);
    square.indices = {0, 1, 5, 0, 5, 4};  // the face at y = 0 only
    folder.writeMesh("Test\\Flaeche", mesh({square}));
    ModelPreview preview = previewOf(folder.writeModel("Test\\Flaeche.gsb", {"Test\\Flaeche"}));
    const QImage empty = emptyPicture();
    for (const double rotation : {0.3, 0.3 + std::numbers::pi}) {
        preview.setPreviewRotation(rotation);
        EXPECT_GT(modelPixels(picture(preview), empty), 1000) << rotation;
    }
}

// A closed surface hides its inside, whichever way its normals point; with a
// face missing, the inside shows.
TEST_F(PreviewTest, ClosedSurfacesHideTheirInsideWhicheverWayTheyAreWound)
{
    const Mod2GroupSpec wound = box({-2, -1, 0}, {2, 1, 3}, kRed);
    Mod2GroupSpec reversed = wound;
    for (qsizetype i = 0; i + 2 < reversed.indices.size(); i += 3)
        std::swap(reversed.indices[i + 1], reversed.indices[i + 2]);
    Mod2GroupSpec open = wound;
    open.indices = wound.indices.mid(0, 3 * 2) + wound.indices.mid(3 * 4);  // without the top
    folder.writeMesh("Test\\Innen", mesh({wound}));
    folder.writeMesh("Test\\Aussen", mesh({reversed}));
    folder.writeMesh("Test\\Offen", mesh({open}));
    ModelPreview inward = previewOf(folder.writeModel("Test\\Innen.gsb", {"Test\\Innen"}));
    ModelPreview outward = previewOf(folder.writeModel("Test\\Aussen.gsb", {"Test\\Aussen"}));
    ModelPreview topless = previewOf(folder.writeModel("Test\\Offen.gsb", {"Test\\Offen"}));
    for (const double rotation : {0.0, 1.0, 2.6, 4.0, 5.0}) {
        for (ModelPreview* preview : {&inward, &outward, &topless}) {
            preview->setPreviewRotation(rotation);
            preview->setPreviewTilt(0.6);  // from above, into the open top
        }
        EXPECT_EQ(picture(inward), picture(outward)) << rotation;
        EXPECT_NE(picture(topless), picture(outward)) << rotation;
    }
}

TEST_F(PreviewTest, EdgesAreSmoothed)
{
    ModelPreview preview = previewOf(twoBoxModel());
    const QImage image = picture(preview);
    const QImage empty = emptyPicture();
    // Along an edge against the background, pixels lie between the two colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isGround(image.pixel(x, y), empty.pixel(x, y)))
                colours.insert(image.pixel(x, y));
        }
    }
    // Flat shading gives one colour per face: six faces at most per box can be
    // seen. Many more colours come from the mixed pixels at the edges.
    EXPECT_GT(colours.size(), 40);
}

TEST_F(PreviewTest, TheModelCastsAShadowOnTheGroundWhenSeenFromAbove)
{
    ModelPreview preview = previewOf(twoBoxModel());
    const QImage empty = emptyPicture();
    const auto shadowPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += isGround(pixel, empty.pixel(x, y)) && pixel != empty.pixel(x, y) ? 1 : 0;
            }
        }
        return count;
    };
    preview.setPreviewTilt(1.2);
    EXPECT_GT(shadowPixels(picture(preview)), 500);
    // From below, the ground would stand between the viewer and the model.
    preview.setPreviewTilt(2.5);
    EXPECT_EQ(shadowPixels(picture(preview)), 0);
}

TEST_F(PreviewTest, DrawsIntoImagesOfAnySizeAndFormat)
{
    ModelPreview preview = previewOf(twoBoxModel());
    for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(7, 1000), QSize(3000, 2)}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        preview.render(image);
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
    }
    // Other formats are replaced by a 32-bit picture of the same size.
    QImage indexed(40, 30, QImage::Format_Indexed8);
    preview.render(indexed);
    EXPECT_EQ(indexed.size(), QSize(40, 30));
    EXPECT_EQ(indexed.format(), QImage::Format_RGB32);
    QImage null;
    preview.render(null);
    EXPECT_TRUE(null.isNull());
}

// The catalogue draws straight into the format the JPEG encoder takes: the
// same pixels as a 32-bit picture has, for models, placeholders and the
// empty preview alike, also where a picture is drawn in bands.
TEST_F(PreviewTest, PicturesOfRgb888HoldThePixelsOfA32BitPicture)
{
    const QString model = twoBoxModel();
    const QString flat = folder.writeModel("Test\\Ohne.gsb", {});
    struct Case {
        ModelPreview preview;
        QSize size;
        double zoom;
    };
    Case cases[] = {
        {previewOf(model), {225, 361}, 2},    {previewOf(model), {1, 1}, 2},    {previewOf(model), {7, 1000}, 6},
        {previewOf(model), {1000, 1500}, 20}, {previewOf(flat), {225, 361}, 2}, {ModelPreview(&cache), {225, 361}, 2},
    };
    for (Case& c : cases) {
        c.preview.setPreviewZoom(c.zoom);
        for (const double rotation : {0.0, 2.6, 5.0}) {
            c.preview.setPreviewRotation(rotation);
            QImage wide(c.size, QImage::Format_RGB32);
            c.preview.render(wide);
            QImage packed(c.size, QImage::Format_RGB888);
            c.preview.render(packed);
            ASSERT_EQ(packed.format(), QImage::Format_RGB888);
            EXPECT_EQ(packed, wide.convertToFormat(QImage::Format_RGB888))
                << c.preview.previewFile().toStdString() << " " << c.size.width() << "x" << c.size.height() << " at "
                << rotation;
        }
    }
}

// A picture larger than the renderer holds at once is drawn in bands that
// join without a seam: no row stands out from both its neighbours.
TEST_F(PreviewTest, LargePicturesAreDrawnInBandsWithoutSeams)
{
    ModelPreview preview = previewOf(twoBoxModel());
    preview.setPreviewZoom(20);  // the model fills the picture: every band holds some of it
    const int width = 1000;
    const int height = 1500;
    ASSERT_GT(qint64(width) * height * 4, 4 * PreviewRenderer::kBandSamples);
    QImage large(width, height, QImage::Format_RGB32);
    preview.render(large);
    const auto differs = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 30;
    };
    for (int y = 1; y + 1 < height; ++y) {
        int standing = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = large.pixel(x, y);
            standing += differs(pixel, large.pixel(x, y - 1)) && differs(pixel, large.pixel(x, y + 1)) ? 1 : 0;
        }
        ASSERT_LT(standing, width / 100) << "row " << y;
    }
}

// Without anything to draw: a framed box with the model's file name.
TEST_F(PreviewTest, AModelWithoutUsableGeometryShowsThePlaceholder)
{
    folder.writeMesh("Test\\Leer", mesh({}));
    Mod2GroupSpec flat = box({0, 0, 0}, {1, 1, 1}, kRed);
    flat.indices = {0, 0, 1, 2, 2, 2};  // no triangle has an area
    folder.writeMesh("Test\\Flach", mesh({flat}));
    struct Case {
        const char* name;
        QStringList meshes;
    };
    const Case cases[] = {
        {"OhneMeshes", {}},
        {"OhneDreiecke", {"Test\\Leer"}},
        {"OhneFlaeche", {"Test\\Flach"}},
        {"NurFehlende", {"Test\\Fehlt"}},
    };
    for (const Case& c : cases) {
        const QString model = folder.writeModel(QString("Test\\%1.gsb").arg(c.name), c.meshes);
        ModelPreview preview = previewOf(model);
        QImage expected(225, 361, QImage::Format_RGB32);
        PreviewRenderer::renderPlaceholder(expected, model);
        EXPECT_EQ(picture(preview), expected) << c.name;
        EXPECT_FALSE(preview.scene().drawable()) << c.name;
    }
    // An unreadable model file too, and the name is written in the picture.
    const QString missing = folder.path() + "/Test/Gibt_es_nicht.gsb";
    ModelPreview preview = previewOf(missing);
    QImage withName(225, 361, QImage::Format_RGB32);
    PreviewRenderer::renderPlaceholder(withName, missing);
    QImage withoutName(225, 361, QImage::Format_RGB32);
    PreviewRenderer::renderPlaceholder(withoutName, QString());
    EXPECT_EQ(picture(preview), withName);
    EXPECT_NE(withName, withoutName);
    ASSERT_EQ(preview.problems().size(), 1);
    EXPECT_TRUE(preview.problems().first().startsWith("cannot read the model: "));
    // No model at all: the background alone.
    ModelPreview nothing(&cache);
    EXPECT_EQ(picture(nothing), emptyPicture());
}

// What is valid of a damaged mesh is drawn, the rest left out: the picture
// of a box with damage beside it is the picture of the box alone.
TEST_F(PreviewTest, DamagedMeshesDrawWhatIsValid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto withVertex = [](Point vertex, QList<qint32> extraIndices) {
        Mod2GroupSpec group = box({-2, -1, 0}, {2, 1, 3}, kRed);
        Mod2ItemSpec item;
        item.vertex = vertex;
        group.items.append(item);
        group.indices += extraIndices;
        return mesh({group});
    };
    struct Case {
        const char* name;
        Mod2Spec shape;
    };
    const Case cases[] = {
        {"index beyond the items", withVertex({0, 0, 0}, {0, 1, 999})},
        {"negative index", withVertex({0, 0, 0}, {-1, 0, 1})},
        {"index of the largest Long", withVertex({0, 0, 0}, {0, std::numeric_limits<qint32>::max(), 1})},
        {"vertex not a number", withVertex({nan, 0, 0}, {0, 1, 8})},
        {"vertex at infinity", withVertex({0, -inf, 0}, {0, 8, 1})},
        {"vertex far beyond any model", withVertex({0, 0, 1e30f}, {8, 0, 1})},
        {"incomplete last triangle", withVertex({0, 0, 0}, {0, 1})},
        {"triangle without area", withVertex({0, 0, 0}, {0, 0, 1})},
        {"unused damaged vertex", withVertex({nan, inf, -inf}, {})},
    };
    folder.writeMesh("Test\\Heil", mesh({box({-2, -1, 0}, {2, 1, 3}, kRed)}));
    ModelPreview whole = previewOf(folder.writeModel("Test\\Heil.gsb", {"Test\\Heil"}));
    const QImage expected = picture(whole);
    for (const Case& c : cases) {
        folder.writeMesh("Test\\Schaden", c.shape);
        cache.clear();
        ModelPreview damaged = previewOf(folder.writeModel("Test\\Schaden.gsb", {"Test\\Schaden"}));
        EXPECT_EQ(damaged.scene().triangleCount(), 12) << c.name;
        EXPECT_EQ(picture(damaged), expected) << c.name;
    }
    // A mesh that cannot be read is left out beside a good one, and named.
    QByteArray wrongFormat = buildMod2(mesh({box({0, 0, 0}, {9, 9, 9}, kGreen)}));
    wrongFormat[0] = char(17);
    folder.writeMeshBytes("Test\\Kaputt", wrongFormat);
    folder.writeMeshBytes("Test\\Abgeschnitten", buildMod2(mesh({box({0, 0, 0}, {9, 9, 9}, kGreen)})).left(40));
    ModelPreview partly =
        previewOf(folder.writeModel("Test\\Teilweise.gsb", {"Test\\Kaputt", "Test\\Heil", "Test\\Abgeschnitten"}));
    EXPECT_EQ(picture(partly), expected);
    ASSERT_EQ(partly.problems().size(), 2);
    EXPECT_TRUE(partly.problems()[0].contains("Test\\Kaputt")) << partly.problems()[0].toStdString();
    EXPECT_TRUE(partly.problems()[1].contains("Test\\Abgeschnitten")) << partly.problems()[1].toStdString();
}

// Two million triangles: a ground of small triangles, a hundred times over.
// They are drawn, not refused.
TEST_F(PreviewTest, AMeshOfMillionsOfTrianglesIsDrawn)
{
    constexpr int kSide = 100;
    Mod2GroupSpec group;
    for (int y = 0; y <= kSide; ++y) {
        for (int x = 0; x <= kSide; ++x) {
            Mod2ItemSpec item;
            item.kind = 2;
            item.textureId = kGreen;
            item.vertex = {float(x), float(y), float(std::sin(x * 0.2) + std::cos(y * 0.3))};
            group.items.append(item);
        }
    }
    QList<qint32> ground;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const qint32 a = y * (kSide + 1) + x, b = a + 1, c = a + kSide + 1, d = c + 1;
            ground += {a, b, d, a, d, c};
        }
    }
    constexpr int kTriangles = 2'000'000;
    group.indices.reserve(kTriangles * 3);
    while (group.indices.size() < kTriangles * 3)
        group.indices += ground;
    folder.writeMesh("Test\\Gross", mesh({group}));
    ModelPreview preview = previewOf(folder.writeModel("Test\\Gross.gsb", {"Test\\Gross"}));
    EXPECT_EQ(preview.scene().triangleCount(), kTriangles);
    const QImage empty = emptyPicture(64, 64);
    EXPECT_GT(modelPixels(picture(preview, 64, 64), empty), 500);
}

TEST_F(PreviewTest, MeshesAreFoundWithoutRegardToCaseAndWithTheirEnding)
{
    folder.writeMesh("Bahn\\Signale\\Mast", mesh({box({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 6}, kRed)}));
    const QString model = folder.writeModel("Signale\\Mast.gsb", {"BAHN\\signale\\mast", "Bahn\\Signale\\Mast.mod2"});
    ModelPreview preview = previewOf(model);
    EXPECT_TRUE(preview.scene().drawable());
    EXPECT_TRUE(preview.problems().isEmpty()) << preview.problems().join('\n').toStdString();
    // Named twice, the mesh is drawn once.
    EXPECT_EQ(preview.scene().meshes().size(), 1u);

    // Without a resource folder set, the one above the model is taken.
    ModelPreview own(&cache);
    own.setPreviewFile(model);
    EXPECT_TRUE(own.scene().drawable());
}

TEST_F(PreviewTest, TheCacheReadsAMeshOnceWhileItsFileStaysTheSame)
{
    folder.writeMesh("Gemeinsam\\Mast", mesh({box({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 6}, kRed)}));
    folder.writeMesh("Signal1\\Schirm", mesh({box({-0.3f, -0.3f, 4}, {0.3f, 0.0f, 5}, kGreen)}));
    folder.writeMesh("Signal2\\Schirm", mesh({box({-0.3f, -0.3f, 3}, {0.3f, 0.0f, 4}, kGreen)}));
    const QString first = folder.writeModel("Signale\\S1.gsb", {"Gemeinsam\\Mast", "Signal1\\Schirm"});
    const QString second = folder.writeModel("Signale\\S2.gsb", {"Gemeinsam\\Mast", "Signal2\\Schirm"});

    ModelPreview preview(&cache);
    preview.setResourceFolder(folder.path());
    // A catalogue run: every model, twice.
    for (int round = 0; round < 2; ++round) {
        for (const QString& model : {first, second})
            preview.setPreviewFile(model);
    }
    EXPECT_EQ(cache.reads(), 3);
    EXPECT_EQ(cache.entries(), 3);

    // A changed file is read again.
    const QString mast = folder.writeMesh("Gemeinsam\\Mast", mesh({box({-0.2f, -0.2f, 0}, {0.2f, 0.2f, 8}, kRed)}));
    QFile file(mast);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QFileInfo(mast).lastModified().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    preview.setPreviewFile(first);
    EXPECT_EQ(cache.reads(), 4);
    EXPECT_EQ(cache.entries(), 3);
}

TEST_F(PreviewTest, TheCacheStaysWithinItsBudget)
{
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        names.append(QString("Teile\\Teil%1").arg(i));
        folder.writeMesh(names.last(), mesh({box({float(i), 0, 0}, {float(i) + 1, 1, 1}, kRed)}));
    }
    MeshCache small(8 * 1024);
    ModelPreview preview(&small);
    preview.setResourceFolder(folder.path());
    preview.setPreviewFile(folder.writeModel("Test\\Viele.gsb", names));
    EXPECT_EQ(preview.scene().meshes().size(), 20u);  // in use, whatever the cache keeps
    EXPECT_LE(small.bytes(), 8 * 1024);
    EXPECT_GT(small.entries(), 0);
    EXPECT_LT(small.entries(), 20);
    // Those used last are kept: the last mesh is not read again.
    const qint64 reads = small.reads();
    preview.setPreviewFile(folder.writeModel("Test\\Letzter.gsb", {names.last()}));
    EXPECT_EQ(small.reads(), reads);

    // A missing file is not kept: it may appear.
    const MeshCache::Mesh missing = small.mesh(folder.path() + "/Modelle/Fehlt.mod2");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.failure().german().isEmpty());
    EXPECT_FALSE(missing.failure().english().isEmpty());
    folder.writeMesh("Fehlt", mesh({box({0, 0, 0}, {1, 1, 1}, kRed)}));
    EXPECT_NE(meshOf(small, folder.path() + "/Modelle/Fehlt.mod2"), nullptr);
}

// Holds the reading of one mesh file at its start until the test lets it
// go on; the file is then read as the cache reads it.
struct HeldRead {
    QString heldFile;  // the file name whose reading is held
    QSemaphore started;
    QSemaphore goOn;
    std::atomic<int> readsOfHeld{0};

    MeshCache::Reader reader()
    {
        return [this](const QString& path) {
            if (QFileInfo(path).fileName() == heldFile) {
                ++readsOfHeld;
                started.release();
                goOn.acquire();
            }
            return MeshCache::readFile(path);
        };
    }
};

// Two painter threads share the cache: while one reads a mesh, the other
// gets the meshes it holds and reads other files.
TEST_F(PreviewTest, TheCacheAnswersWhileAnotherMeshIsBeingRead)
{
    const QString slow = folder.writeMesh("Langsam", mesh({box({0, 0, 0}, {1, 1, 1}, kRed)}));
    const QString kept = folder.writeMesh("Gelesen", mesh({box({0, 0, 0}, {2, 1, 1}, kGreen)}));
    const QString fresh = folder.writeMesh("Neu", mesh({box({0, 0, 0}, {1, 2, 1}, kOrange)}));
    HeldRead held;
    held.heldFile = QFileInfo(slow).fileName();
    MeshCache shared(MeshCache::kDefaultBudget, held.reader());
    const auto keptMesh = meshOf(shared, kept);
    ASSERT_NE(keptMesh, nullptr);

    std::shared_ptr<const PreviewMesh> slowMesh;
    std::thread painter([&] { slowMesh = meshOf(shared, slow); });
    held.started.acquire();
    // The other painter, while the first one's file is being read.
    EXPECT_EQ(meshOf(shared, kept), keptMesh);
    EXPECT_NE(meshOf(shared, fresh), nullptr);
    EXPECT_EQ(shared.entries(), 2);
    held.goOn.release();
    painter.join();

    ASSERT_NE(slowMesh, nullptr);
    EXPECT_EQ(slowMesh->triangles.size(), 12u);
    EXPECT_EQ(shared.reads(), 3);
    EXPECT_EQ(shared.entries(), 3);
    EXPECT_EQ(meshOf(shared, slow), slowMesh);
}

// Two painters missing the same mesh at once: it is read once, and both draw
// the same mesh; a mesh that cannot be read gives both the reason.
TEST_F(PreviewTest, TwoThreadsMissingTheSameMeshReadItOnce)
{
    struct Case {
        const char* name;
        bool readable;
    };
    for (const Case& c : {Case{"Mast", true}, Case{"Kaputt", false}}) {
        SCOPED_TRACE(c.name);
        const QString file = c.readable ? folder.writeMesh(c.name, mesh({box({0, 0, 0}, {1, 1, 3}, kRed)}))
                                        : folder.writeMeshBytes(c.name, QByteArray("MOD2 kaputt"));
        HeldRead held;
        held.heldFile = QFileInfo(file).fileName();
        MeshCache shared(MeshCache::kDefaultBudget, held.reader());

        std::optional<MeshCache::Mesh> first, second;
        std::thread one([&] { first = shared.mesh(file); });
        held.started.acquire();
        std::thread two([&] { second = shared.mesh(file); });
        // Until the second painter waits for the first one's read, or
        // (wrongly) reads the file itself.
        while (shared.waitsForReads() == 0 && held.readsOfHeld.load() < 2)
            QThread::yieldCurrentThread();
        held.goOn.release(2);
        one.join();
        two.join();

        EXPECT_EQ(held.readsOfHeld.load(), 1);
        EXPECT_EQ(shared.reads(), 1);
        EXPECT_EQ(shared.waitsForReads(), 1);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->ok(), c.readable);
        EXPECT_EQ(second->ok(), c.readable);
        if (c.readable) {
            EXPECT_EQ(first->value(), second->value());
        }
        EXPECT_EQ(first->failure().german(), second->failure().german());
        EXPECT_EQ(first->failure().english(), second->failure().english());
        EXPECT_EQ(first->failure().failed(), !c.readable);
        // What was read stays in the cache for the next painter.
        EXPECT_EQ(meshOf(shared, file), c.readable ? first->value() : nullptr);
        EXPECT_EQ(shared.reads(), 1);
    }
}

// Every model of the synthetic EEP folder that the window would show is
// drawn from its meshes; the houses show walls and roof in colours of their own.
TEST(GeneratedModels, AreDrawnFromTheirMeshes)
{
    QTemporaryDir root;
    EepTreeGenerator::Options options;
    options.models = 60;
    options.seed = 5;
    options.brokenRate = 0.2;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(root.path(), options, summary));
    MeshCache cache;
    ModelPreview preview(&cache);
    preview.setResourceFolder(root.path());
    int shown = 0, houses = 0;
    QDirIterator models(root.path(), {"*.gsb"}, QDir::Files, QDirIterator::Subdirectories);
    while (models.hasNext()) {
        const QString model = models.next();
        if (!ModelMeshCheck::check(model, root.path()).usable())
            continue;
        preview.setPreviewFile(model);
        ++shown;
        // A model whose mesh cannot be read draws the others.
        EXPECT_TRUE(preview.scene().drawable() || !preview.problems().isEmpty()) << model.toStdString();
        if (!model.contains("/Haus_") || !preview.problems().isEmpty())
            continue;
        ++houses;
        QSet<quint32> colours;
        for (const auto& mesh : preview.scene().meshes()) {
            for (const PreviewMesh::Triangle& triangle : mesh->triangles)
                colours.insert(triangle.colour);
        }
        EXPECT_GE(colours.size(), 2) << model.toStdString();
    }
    EXPECT_GT(shown, 40);
    EXPECT_GT(houses, 3);
}

// The catalogue's pictures of a synthetic EEP folder, as the catalogue
// draws them, held to their digest: drawing faster must not change a pixel,
// on any processor (the span loops have copies for AVX2).
TEST(GeneratedModels, PicturesKeepTheirPixels)
{
    QTemporaryDir root;
    EepTreeGenerator::Options options;
    options.models = 40;
    options.seed = 11;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(root.path(), options, summary));
    QStringList models;
    QDirIterator found(root.path(), {"*.gsb"}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        models.append(found.next().mid(root.path().size()));
    models.sort();
    MeshCache cache;
    ModelPreview preview(&cache);
    preview.setResourceFolder(root.path());
    preview.setPreviewTilt(1.2);
    preview.setPreviewZoom(2);
    QCryptographicHash digest(QCryptographicHash::Md5);
    QImage image(225, 361, QImage::Format_RGB32);
    for (const QString& model : std::as_const(models)) {
        preview.setPreviewFile(root.path() + model);
        for (const double rotation : {2.6, 5.0}) {
            preview.setPreviewRotation(rotation);
            preview.render(image);
            const QImage packed = image.convertToFormat(QImage::Format_RGB888);
            for (int y = 0; y < packed.height(); ++y)
                digest.addData(QByteArrayView(packed.constScanLine(y), qsizetype(packed.width()) * 3));
        }
    }
    EXPECT_EQ(models.size(), 41);  // and one outside the model folders, drawn all the same
    EXPECT_EQ(digest.result().toHex().toStdString(), "3244cc0d94679010d03713f26b4bbabc");
}
