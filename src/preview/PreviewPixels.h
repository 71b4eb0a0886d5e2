#pragma once

#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

// The colours the preview's pictures are made of: the background gradient
// that the renderer samples and the placeholder shares, and the arithmetic on
// 0xAARRGGBB pixels both need.
namespace PreviewPixels {

inline constexpr int kSamples = 2;  // per pixel in each direction

// A colour's channels times `factor`, opaque.
inline quint32 shade(quint32 colour, double factor)
{
    const auto channel = [&](int shift) {
        const double value = double((colour >> shift) & 0xFF) * factor;
        return quint32(std::clamp(std::lround(value), 0l, 255l)) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// The mean of four samples, rounded.
inline quint32 average(quint32 c0, quint32 c1, quint32 c2, quint32 c3)
{
    const quint32 redBlue = ((c0 & 0xFF00FF) + (c1 & 0xFF00FF) + (c2 & 0xFF00FF) + (c3 & 0xFF00FF) + 0x020002) >> 2;
    const quint32 green = ((c0 & 0x00FF00) + (c1 & 0x00FF00) + (c2 & 0x00FF00) + (c3 & 0x00FF00) + 0x000200) >> 2;
    return 0xFF000000u | (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

// A pixel into three bytes of an RGB888 line, and a run of pixels [from, to) of one colour.
inline void storePacked(uchar* at, quint32 colour)
{
    at[0] = uchar(colour >> 16);
    at[1] = uchar(colour >> 8);
    at[2] = uchar(colour);
}

inline void fillPacked(uchar* line, int from, int to, quint32 colour)
{
    for (int x = from; x < to; ++x)
        storePacked(line + 3 * x, colour);
}

// The gradient at a height of the picture, 0 at the top edge and 1 at the bottom.
quint32 background(double t);
// The background of a pixel row as its samples give it, so that pixels
// drawn with and without samples match.
quint32 pixelBackground(int row, int height);

// Only 32-bit formats are drawn into directly; every pixel is written opaque.
void prepare(QImage& image);
// Draws with `draw` into a 32-bit picture of the size of `image`, which
// then takes its pixels in its own format: for drawing code that writes
// 32-bit pixels only, into a picture of RGB888.
template <typename Draw>
void drawAs32Bit(QImage& image, Draw draw)
{
    QImage drawn(image.size(), QImage::Format_RGB32);
    drawn.setDevicePixelRatio(image.devicePixelRatio());
    draw(drawn);
    image = drawn.convertToFormat(image.format());
}
void fillBackground(QImage& image, int row0, int row1);

}  // namespace PreviewPixels
