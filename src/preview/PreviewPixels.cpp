/*
 * Turns a height in the picture into an opaque gradient colour and paints whole rows with it. A
 * row takes the mean of its two sample heights, the same ones the renderer uses, so plain and
 * sampled pixels meet without a seam. An image goes through prepare before fillBackground, which
 * writes scan lines as 32-bit words.
 */
#include "preview/PreviewPixels.h"

namespace {

// Background: a light grey-blue above fading to a warm white below.
constexpr quint32 kSkyTop = 0xD5DEE7;
constexpr quint32 kSkyBottom = 0xF6F5F0;

quint32 mix(quint32 from, quint32 to, double t)
{
    const auto channel = [&](int shift) {
        const double a = double((from >> shift) & 0xFF);
        const double b = double((to >> shift) & 0xFF);
        return quint32(std::lround(a + (b - a) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace

namespace PreviewPixels {

quint32 background(double t)
{
    return 0xFF000000u | mix(kSkyTop, kSkyBottom, std::clamp(t, 0.0, 1.0));
}

quint32 pixelBackground(int row, int height)
{
    const double samplesHigh = double(height) * kSamples;
    // With 100 rows there are 200 sample rows: row 0 averages the gradient at 0.5/200 and 1.5/200.
    const quint32 upper = background((double(row) * kSamples + 0.5) / samplesHigh);
    const quint32 lower = background((double(row) * kSamples + 1.5) / samplesHigh);
    return average(upper, upper, lower, lower);
}

void prepare(QImage& image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        const qreal ratio = image.devicePixelRatio();
        // The new image's pixels are uninitialised, so the caller must paint all of it.
        image = QImage(image.size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
    }
}

void fillBackground(QImage& image, int row0, int row1)
{
    const int height = image.height();
    for (int y = row0; y < row1; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        std::fill(line, line + image.width(), pixelBackground(y, height));
    }
}

}  // namespace PreviewPixels
