/*
 * Paints a picture when there is no model to show: either the bare gradient or a framed panel with
 * a file name. Both functions leave a null image alone, send an RGB888 one through a temporary
 * 32-bit picture by calling themselves again, and otherwise make the image 32-bit before writing
 * to its scan lines. The renderer also uses the panel, with an empty name, for a scene it cannot
 * draw.
 */
#include "preview/PreviewRenderer.h"

#include "preview/PreviewFont.h"
#include "preview/PreviewPixels.h"

#include <QFileInfo>
#include <QStringList>

// The pictures the renderer draws without a model: the placeholder and the
// empty background.
namespace {

constexpr quint32 kPlaceholderBackground = 0xE4E4E1;
constexpr quint32 kPlaceholderFrame = 0x9A9A95;
constexpr quint32 kPlaceholderText = 0x4A4A48;

}  // namespace

void PreviewRenderer::renderEmpty(QImage& image)
{
    if (image.isNull())
        return;
    if (image.format() == QImage::Format_RGB888) {
        // The inner call gets an RGB32 picture, so it passes this branch and the recursion ends
        // after one step.
        PreviewPixels::drawAs32Bit(image, [](QImage& drawn) { renderEmpty(drawn); });
        return;
    }
    PreviewPixels::prepare(image);
    PreviewPixels::fillBackground(image, 0, image.height());
}

void PreviewRenderer::renderPlaceholder(QImage& image, const QString& name)
{
    if (image.isNull())
        return;
    if (image.format() == QImage::Format_RGB888) {
        PreviewPixels::drawAs32Bit(image, [&name](QImage& drawn) { renderPlaceholder(drawn, name); });
        return;
    }
    PreviewPixels::prepare(image);
    const int width = image.width();
    const int height = image.height();
    image.fill(0xFF000000u | kPlaceholderBackground);

    const int smaller = std::min(width, height);
    const int margin = std::max(2, smaller / 10);
    const int line = std::max(1, smaller / 120);
    const auto fillRect = [&](int x0, int y0, int x1, int y1, quint32 colour) {
        x0 = std::clamp(x0, 0, width), x1 = std::clamp(x1, 0, width);
        y0 = std::clamp(y0, 0, height), y1 = std::clamp(y1, 0, height);
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            std::fill(row + x0, row + std::max(x0, x1), 0xFF000000u | colour);
        }
    };
    const int left = margin, right = width - margin, top = margin, bottom = height - margin;
    if (right - left > 2 * line && bottom - top > 2 * line) {
        fillRect(left, top, right, top + line, kPlaceholderFrame);
        fillRect(left, bottom - line, right, bottom, kPlaceholderFrame);
        fillRect(left, top, left + line, bottom, kPlaceholderFrame);
        fillRect(right - line, top, right, bottom, kPlaceholderFrame);
    }

    // A path ending in a slash has no file name, which leaves the frame alone.
    const QString text = QFileInfo(name).fileName();
    if (text.isEmpty())
        return;
    const int innerWidth = right - left - 2 * line - 4;
    const int innerHeight = bottom - top - 2 * line - 4;
    const int scale = std::clamp(smaller / 160, 1, 4);
    // At 320 x 240 the inner width is 272 - 4 - 4 = 264 and the scale 1, so 44 letters fit on a
    // line.
    const int perLine = innerWidth / (PreviewFont::kAdvance * scale);
    const int lineHeight = (PreviewFont::kGlyphHeight + 3) * scale;
    const int maxLines = innerHeight / lineHeight;
    // Too small for one letter; a perLine of 0 would also keep the loop below from advancing.
    if (perLine < 1 || maxLines < 1)
        return;
    QStringList lines;
    // Cuts at fixed lengths, not at words; what exceeds maxLines is dropped.
    for (qsizetype at = 0; at < text.size() && lines.size() < maxLines; at += perLine)
        lines.append(text.mid(at, perLine));
    // The last line needs no gap below it: two lines at scale 1 take 17 rows, not 20.
    const int blockHeight = int(lines.size()) * lineHeight - 3 * scale;
    int y = (height - blockHeight) / 2;
    for (const QString& part : lines) {
        PreviewFont::draw(image, (width - PreviewFont::width(part, scale)) / 2, y, part, scale, kPlaceholderText);
        y += lineHeight;
    }
}
