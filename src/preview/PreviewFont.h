#pragma once

#include <QImage>
#include <QString>

// A built-in 5 x 7 pixel font for the few words the renderer writes itself
// (the file name in the placeholder). It needs no font system, so pictures
// come out the same in the window, on the command line without a display
// and in tests. Letters it does not have are drawn as "?".
namespace PreviewFont {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kAdvance = 6;  // glyph and one column of space

// Draws `text` with its top left corner at (x, y), each font pixel as a
// `scale` x `scale` square of `colour` (0xRRGGBB); clipped to the image,
// which must be of a 32-bit format.
void draw(QImage& image, int x, int y, const QString& text, int scale, quint32 colour);

// The width of `text` in image pixels.
inline int width(const QString& text, int scale)
{
    return text.isEmpty() ? 0 : (int(text.size()) * kAdvance - 1) * scale;
}

}  // namespace PreviewFont
