#pragma once

#include "landscape/HeightMap.h"

#include <QImage>
#include <QSize>

// The preview of a height map on the tab: the map reduced to fit a box of
// 265 × 190 screen pixels, its colours the pixel values as they are
// (red + 256 × green + 65536 × blue).
namespace HeightMapPreview {

// Wider than 4:3 (compared in single precision, as the sizes always were):
// 265 pixels wide and as high as the map's proportions give; otherwise,
// exactly 4:3 included, 190 pixels high. Never smaller than 1 × 1.
QSize previewSize(int mapWidth, int mapHeight);

// The whole map stretched to `size`, each preview pixel taking the map pixel
// under its centre.
QImage render(const HeightMap& map, const QSize& size);

}  // namespace HeightMapPreview
