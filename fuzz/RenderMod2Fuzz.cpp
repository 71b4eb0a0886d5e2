// Arbitrary mesh bytes through ReadMOD2 into the preview's renderer: whatever
// the reader accepts is drawn (or the placeholder is) without a crash, a read
// or write outside the buffers, or a hang, and every pixel is written.

#include "formats/m_MOD2.h"
#include "preview/PreviewMesh.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewScene.h"

#include <QImage>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Mod2File file;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!ReadMOD2Data(bytes, file))
        return 0;
    auto mesh = std::make_shared<const PreviewMesh>(PreviewMesh::fromMod2(file));
    for (const PreviewMesh::Triangle& triangle : mesh->triangles) {
        if (triangle.a >= mesh->vertices.size() || triangle.b >= mesh->vertices.size() ||
            triangle.c >= mesh->vertices.size())
            std::abort();
    }
    const PreviewScene scene({mesh, mesh});
    PreviewRenderer renderer;
    // The catalogue's view, straight from above with the largest zoom, and
    // from below with a view the window never sets.
    const PreviewView views[] = {{2.6, 1.2, 2.0}, {0.0, 0.0, 20.0}, {-40.0, 2.9, -7.0}};
    for (const PreviewView& view : views) {
        QImage image(17, 29, QImage::Format_ARGB32);
        image.fill(0u);
        renderer.render(scene, view, image);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 255)
                    std::abort();
            }
        }
    }
    return 0;
}
