#pragma once

#include "support/Failure.h"

#include <QImage>
#include <QString>

// Rendered pictures written to disk, as the catalogue stores them.
namespace PictureFile {

// True when `path` names a JPEG file (".jpg" or ".jpeg", any case).
bool isJpeg(const QString& path);

// The catalogue's quality slider runs from 0 to 255; the JPEG encoder takes
// 0 to 100, so values above 100 give the best quality.
int jpegQuality(int sliderValue);

// Encodes `image` as JPEG with the slider value `quality`, or as PNG.
// False, with the reason in `why`, when the encoder fails.
bool encode(const QImage& image, bool jpeg, int quality, QByteArray& bytes, Failure::Reason& why);

// Writes `image` as JPEG (isJpeg) with the slider value `quality`, else as
// PNG. The picture is encoded first and then put in place as a whole: a
// picture file is either complete or as it was, also when the disk is full
// or the program is killed. A new file is written without a name that it
// takes when complete (on Linux), a file that is there is replaced
// (FileBytes::replace). False, with the
// reason in `why`, when it cannot be written.
bool save(const QImage& image, const QString& path, int quality, Failure::Reason& why);

// True when the file at `path` is a whole JPEG file as the encoder writes
// one: a regular file that starts with the start-of-image marker and ends
// with the end-of-image marker. A file cut short, one of no bytes and
// anything that is no JPEG are not; nothing is decoded, so the check costs
// two short reads.
bool isWholeJpeg(const QString& path);

// What is at `path`: nothing (no file of that name, or a link that leads
// nowhere), a whole JPEG file (isWholeJpeg), or anything else: a picture
// cut short, a folder, a FIFO.
enum class Found { Nothing, WholeJpeg, Other };
Found find(const QString& path);

}  // namespace PictureFile
