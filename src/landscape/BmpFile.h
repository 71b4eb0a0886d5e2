#pragma once

#include "landscape/FileStamp.h"
#include "landscape/HeightMap.h"
#include "support/Failure.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Height maps are 24-bit Windows bitmaps. The reader takes them stored
// bottom-up (as EEP writes them) or top-down, with rows padded to four bytes;
// the header's image-size field is not trusted (EEP stores the unpadded size
// there). Every length and count is checked against the data before anything
// is allocated, so damaged files give an error and never a crash.
struct BmpStatus {
    enum class Code {
        Ok,
        NotBmp,         // no "BM" signature, or shorter than a header
        UnknownHeader,  // an info header of a size no Windows version writes
        Damaged,        // header fields that contradict each other or the file
        BadSize,        // width not positive or height zero
        TooLarge,       // more pixels than a layout can have
        BitDepth,       // not 24 bits per pixel
        Compressed,     // any compression
        Truncated,      // the pixel data ends early
    };
    Code code = Code::Ok;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;

    bool ok() const { return code == Code::Ok; }
    // `path` names the file in the texts.
    Failure error(const QString& path) const;
};

namespace BmpFile {

// The largest map the reader accepts: 16384 × 16384 pixels, and no side longer than 65536.
inline constexpr qint64 kMaxPixels = qint64(16384) * 16384;
inline constexpr qint64 kMaxSide = 65536;

// Decodes a whole file held in memory. On failure `map` is left unchanged.
BmpStatus readBmp(const QByteArray& bytes, HeightMap& map);

// Reads a file; a missing or unreadable file, and anything but a regular
// file, is an error too. On failure `map` is left unchanged. With `stamp`,
// it receives the stamp of the bytes the map was read from.
Failure readBmpFile(const QString& path, HeightMap& map, FileStamp* stamp = nullptr);

// Writes a 24-bit bottom-up bitmap with a plain 40-byte info header, the form
// EEP reads. Values above 16777215 cannot occur in a HeightMap that came from
// the reader or the generator; they are stored clamped. False when the
// device refuses a write; its error then says why.
bool writeBmp(QIODevice& device, const HeightMap& map);
QByteArray encodeBmp(const HeightMap& map);

}  // namespace BmpFile
