/*
 * Turns a height map into a small picture. previewSize fixes one side of the box and derives the
 * other from the map's proportions. render then takes a single map pixel for each preview pixel,
 * without averaging.
 */
#include "landscape/HeightMapPreview.h"

#include <algorithm>
#include <cmath>

namespace HeightMapPreview {

QSize previewSize(int mapWidth, int mapHeight)
{
    if (mapWidth <= 0 || mapHeight <= 0)
        return QSize(1, 1);
    constexpr int kWide = 265;
    constexpr int kHigh = 190;
    const float ratio = static_cast<float>(mapWidth) / static_cast<float>(mapHeight);
    if (ratio > 4.0f / 3.0f) {
        // A 400 × 200 map gives 265 × 0.5 = 132.5, rounded to 133.
        const double height = std::round(kWide * (double(mapHeight) / mapWidth));
        return QSize(kWide, std::max(1, int(height)));
    }
    const double width = std::round(kHigh * (double(mapWidth) / mapHeight));
    return QSize(std::max(1, int(width)), kHigh);
}

QImage render(const HeightMap& map, const QSize& size)
{
    if (map.isEmpty() || size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    for (int py = 0; py < size.height(); ++py) {
        // With 4 map rows on 2 preview rows, the centres 0.5 and 1.5 pick rows 1 and 3.
        const int y = std::min(map.height - 1, int((py + 0.5) * map.height / size.height()));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            const int x = std::min(map.width - 1, int((px + 0.5) * map.width / size.width()));
            const quint32 v = map.at(x, y);
            // Red is the lowest byte: 10000 gives red 16, green 39, blue 0.
            line[px] = qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
        }
    }
    return image;
}

}  // namespace HeightMapPreview
