#pragma once

#include <QImage>
#include <QString>

// Rendered pictures written to disk, as the catalogue stores them.
namespace PictureFile {

// True when `path` names a JPEG file (".jpg" or ".jpeg", any case).
bool isJpeg(const QString& path);

// The catalogue's quality slider runs from 0 to 255; the JPEG encoder takes
// 0 to 100, so values above 100 give the best quality.
int jpegQuality(int sliderValue);

// Writes `image` as JPEG (isJpeg) with the slider value `quality`, else as
// PNG. False, with an English reason in `why`, when it cannot be written.
bool save(const QImage& image, const QString& path, int quality, QString* why = nullptr);

}  // namespace PictureFile
