/*
 * Reads height maps from uncompressed 24-bit BMP data and writes them in the same format. Reading
 * parses the headers, then checks the picture they describe against the number of bytes, and only
 * then decodes, because the decoder does no bounds checks of its own. Problems travel as a code
 * together with the numbers found, which BmpStatus::error turns into a German and an English
 * message. The caller's map is replaced only after the whole picture has been decoded. Writing
 * sends a header and then one row at a time to a device, which may also be a buffer in memory.
 */
#include "landscape/BmpFile.h"

#include "support/FileBytes.h"

#include <QBuffer>
#include <QFile>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kCoreHeaderSize = 12;
constexpr qint64 kInfoHeaderSize = 40;
// The largest info header Windows defines (BITMAPV5HEADER); anything longer is not a bitmap we know.
constexpr qint64 kLargestInfoHeader = 124;

// BMP numbers have their lowest byte first. Putting them together byte by byte works on any host
// byte order and at unaligned addresses; the unsigned view keeps bytes from 0x80 up from turning
// negative.
quint16 u16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<quint16>(b[0] | (b[1] << 8));
}

quint32 u32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // Each byte is widened before the shift, as a byte from 0x80 up shifted by 24 would not fit a
    // signed int.
    return static_cast<quint32>(b[0]) | (static_cast<quint32>(b[1]) << 8) |
           (static_cast<quint32>(b[2]) << 16) | (static_cast<quint32>(b[3]) << 24);
}

qint32 s32(const char* p)
{
    return static_cast<qint32>(u32(p));
}

void put16(char* p, quint16 v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

// Lowest byte first, the counterpart of u32: 54 becomes 0x36, 0, 0, 0.
void put32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Rows are filled up to a multiple of four bytes. A width of 5 gives 15 bytes of pixels and a row
// of 16; a width of 4 gives 12 and needs no padding.
qint64 paddedRowSize(qint64 width)
{
    return (width * 3 + 3) / 4 * 4;
}

}  // namespace

// Ok becomes an empty Failure, so callers can return the outcome directly without checking it
// first. The sizes, depth and compression in the texts are those readHeaders stored in the status
// before the picture was refused.
Failure BmpStatus::error(const QString& path) const
{
    const QString name = Failure::quoted(path);
    const QString plain = Failure::plain(path);
    switch (code) {
        case Code::Ok:
            return Failure();
        case Code::NotBmp:
            return {QStringLiteral("Die Höhenkarte %1 ist keine BMP-Datei.").arg(name),
                    QStringLiteral("%1 is not a BMP file").arg(plain)};
        case Code::UnknownHeader:
            return {QStringLiteral("Die Höhenkarte %1 hat ein unbekanntes BMP-Format.").arg(name),
                    QStringLiteral("%1 has an unknown BMP header").arg(plain)};
        case Code::Damaged:
            return {QStringLiteral("Die Höhenkarte %1 ist beschädigt: Ihr Kopf widerspricht der Datei.").arg(name),
                    QStringLiteral("%1 is damaged: its header contradicts the file").arg(plain)};
        case Code::BadSize:
            return {QStringLiteral("Die Höhenkarte %1 hat eine ungültige Größe (%2 × %3 Pixel).")
                        .arg(name)
                        .arg(width)
                        .arg(height),
                    QStringLiteral("%1 has an invalid size of %2 x %3 pixels").arg(plain).arg(width).arg(height)};
        case Code::TooLarge:
            return {
                QStringLiteral("Die Höhenkarte %1 ist mit %2 × %3 Pixeln zu groß.").arg(name).arg(width).arg(height),
                QStringLiteral("%1 is too large (%2 x %3 pixels)").arg(plain).arg(width).arg(height)};
        case Code::BitDepth:
            return {QStringLiteral("Die Höhenkarte %1 hat %2 Bit je Pixel; lesbar sind nur Bilder mit 24 Bit.")
                        .arg(name)
                        .arg(bitsPerPixel),
                    QStringLiteral("%1 has %2 bits per pixel; only 24-bit bitmaps are height maps")
                        .arg(plain)
                        .arg(bitsPerPixel)};
        case Code::Compressed:
            return {
                QStringLiteral("Die Höhenkarte %1 ist komprimiert; lesbar sind nur unkomprimierte Bilder.").arg(name),
                QStringLiteral("%1 is compressed (compression %2); only uncompressed bitmaps are height maps")
                    .arg(plain)
                    .arg(compression)};
        case Code::Truncated:
            return {QStringLiteral("Die Höhenkarte %1 ist unvollständig: Die Bilddaten enden vorzeitig.").arg(name),
                    QStringLiteral("%1 is truncated: the pixel data ends early").arg(plain)};
    }
    // Reached only for a code that none of the cases names.
    return {QStringLiteral("Die Höhenkarte %1 lässt sich nicht lesen.").arg(name),
            QStringLiteral("%1 cannot be read").arg(plain)};
}

namespace {

using Code = BmpStatus::Code;

// Where a bitmap's pixels lie in its bytes.
struct PixelLayout {
    qint64 headersEnd = 0;  // where the pixels may start at the earliest
    // Counted from the start of the file, as the file header gives it; checkPicture tests it
    // before use.
    qint64 offset = 0;
    // Filled in by checkPicture, not by readHeaders, as it depends on the width.
    qint64 rowSize = 0;    // with its padding
    bool topDown = false;  // rows stored from the top (a negative height)
};

// The file and info headers: their size, the picture's size, depth and
// compression into `status`, where the pixels start and their order.
Code readHeaders(const char* data, qint64 size, BmpStatus& status, PixelLayout& layout)
{
    // 18 bytes cover the file header and the length field that opens the info header, which is all
    // that is read before the next size check.
    if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return Code::NotBmp;
    layout.offset = u32(data + 10);
    const qint64 headerSize = u32(data + kFileHeaderSize);
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > kLargestInfoHeader))
        return Code::UnknownHeader;
    // Once this holds, the fields read below lie within the data: the last of them ends at byte 20
    // of an info header of at least 40, or at byte 12 of a core header.
    if (kFileHeaderSize + headerSize > size)
        return Code::Truncated;
    const char* info = data + kFileHeaderSize;
    // The old core header stores unsigned 16-bit sides, so its rows cannot be marked as top-down.
    // It has no compression field, and the status keeps its initial value.
    if (headerSize == kCoreHeaderSize) {
        status.width = u16(info + 4);
        status.height = u16(info + 6);
        status.bitsPerPixel = u16(info + 10);
    } else {
        status.width = s32(info + 4);
        // Held in 64 bits so that the sign of -2147483648, too, can be turned around without
        // overflow.
        const qint64 rawHeight = s32(info + 8);
        layout.topDown = rawHeight < 0;
        status.height = layout.topDown ? -rawHeight : rawHeight;
        status.bitsPerPixel = u16(info + 14);
        status.compression = u32(info + 16);
    }
    layout.headersEnd = kFileHeaderSize + headerSize;
    return Code::Ok;
}

// Whether the headers describe a picture this reader decodes from `size` bytes.
Code checkPicture(const BmpStatus& status, qint64 size, PixelLayout& layout)
{
    // Depth and compression are checked before the size, so a picture of another kind is reported
    // as such even if its size is out of bounds as well.
    if (status.bitsPerPixel != 24)
        return Code::BitDepth;
    if (status.compression != 0)
        return Code::Compressed;
    if (status.width <= 0 || status.height <= 0)
        return Code::BadSize;
    if (status.width > BmpFile::kMaxSide || status.height > BmpFile::kMaxSide ||
        status.width * status.height > BmpFile::kMaxPixels)
        return Code::TooLarge;
    // A gap between headers and pixels is accepted; pixels that start inside the headers or behind
    // the end of the file are not.
    if (layout.offset < layout.headersEnd || layout.offset > size)
        return Code::Damaged;
    // The last row needs its pixels, not its padding: some writers leave the padding off.
    layout.rowSize = paddedRowSize(status.width);
    // For 5 × 2 pixels at offset 54 this gives 54 + 16 + 15 = 85 bytes, one fewer than with the
    // last row's padding.
    const qint64 needed = layout.offset + layout.rowSize * (status.height - 1) + status.width * 3;
    return needed > size ? Code::Truncated : Code::Ok;
}

// Relies on checkPicture having returned Ok for this layout and on `decoded` having the size from
// the headers; it checks neither.
void decodePixels(const char* data, const PixelLayout& layout, HeightMap& decoded)
{
    const auto* pixels = reinterpret_cast<const unsigned char*>(data + layout.offset);
    for (int row = 0; row < decoded.height; ++row) {
        // In the map, y = 0 is the top row. Of three rows stored from the bottom, row 0 goes to y
        // = 2 and row 2 to y = 0.
        const int y = layout.topDown ? row : decoded.height - 1 - row;
        // Each row starts afresh from its number, which skips the padding that the pixel loop
        // leaves unread. The bytes 1, 2, 3 become 3 + 2 × 256 + 1 × 65536 = 66051.
        const unsigned char* p = pixels + layout.rowSize * row;
        quint32* out = decoded.values.data() + decoded.index(0, y);
        // Stored blue, green, red; the value is red + 256 × green + 65536 × blue.
        for (int x = 0; x < decoded.width; ++x, p += 3)
            out[x] = static_cast<quint32>(p[2]) | (static_cast<quint32>(p[1]) << 8) |
                     (static_cast<quint32>(p[0]) << 16);
    }
}

}  // namespace

namespace BmpFile {

BmpStatus readBmp(const QByteArray& bytes, HeightMap& map)
{
    BmpStatus status;
    PixelLayout layout;
    status.code = readHeaders(bytes.constData(), bytes.size(), status, layout);
    if (status.code == Code::Ok)
        status.code = checkPicture(status, bytes.size(), layout);
    if (status.code != Code::Ok)
        return status;
    // The map's memory is requested only now, when the size limits are met and the data is known
    // to hold that many pixels.
    HeightMap decoded(static_cast<int>(status.width), static_cast<int>(status.height), 0);
    decodePixels(bytes.constData(), layout, decoded);
    map = std::move(decoded);
    return status;
}

// Opens the file and decodes it either from a memory mapping or from a copy. On success the
// Failure is empty; otherwise `map` and `stamp` keep what they held.
Failure readBmpFile(const QString& path, HeightMap& map, FileStamp* stamp)
{
    const QString name = Failure::quoted(path);
    const QString plain = Failure::plain(path);
    QFile file;
    Failure::Reason why;
    switch (FileBytes::openForReading(path, file, why)) {
        case FileBytes::Opened::Yes:
            break;
        case FileBytes::Opened::Missing:
            return {QStringLiteral("Die Höhenkarte %1 wurde nicht gefunden.").arg(name),
                    QStringLiteral("height map %1 not found").arg(plain)};
        case FileBytes::Opened::NotRegular:
        case FileBytes::Opened::Refused:
            return {QStringLiteral("Die Höhenkarte %1 lässt sich nicht öffnen: %2.").arg(name, why.german),
                    QStringLiteral("cannot open height map %1: %2").arg(plain, why.english)};
    }
    // Mapping the file costs no memory of its own; reading it is the way out
    // for files that cannot be mapped, within what a map of the largest
    // accepted size can need.
    const qint64 size = file.size();
    // An empty file is not mapped; like a file whose mapping fails, it goes on to the reading
    // below.
    if (uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
        // fromRawData does not copy, so the view is valid only until unmap. Decoding and stamping
        // both have to be finished before then.
        const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
        const BmpStatus status = readBmp(view, map);
        // The stamp is taken from the very bytes that were decoded, and only if they gave a map. A
        // null `stamp` means the caller wants none.
        if (status.ok() && stamp)
            *stamp = FileStamp::of(file, view);
        file.unmap(mapped);
        return status.error(path);
    }
    // Four bytes per pixel cover three bytes of colour and the padding even in the worst case, a
    // picture one pixel wide whose rows take 4 bytes each. The 4096 leave room for the headers.
    constexpr qint64 kLargestFile = 4096 + kMaxPixels * 4;
    QByteArray bytes;
    if (!FileBytes::readUpTo(file, kLargestFile, bytes, why)) {
        return {QStringLiteral("Die Höhenkarte %1 lässt sich nicht lesen: %2.").arg(name, why.german),
                QStringLiteral("cannot read height map %1: %2").arg(plain, why.english)};
    }
    const BmpStatus status = readBmp(bytes, map);
    if (status.ok() && stamp)
        *stamp = FileStamp::of(file, bytes);
    return status.error(path);
}

// Returns false for an empty map or one too large for the format before anything is written. When
// the device fails later, the part already written stays there.
bool writeBmp(QIODevice& device, const HeightMap& map)
{
    if (map.isEmpty())
        return false;
    const qint64 rowSize = paddedRowSize(map.width);
    const qint64 imageSize = rowSize * map.height;
    const qint64 fileSize = kFileHeaderSize + kInfoHeaderSize + imageSize;
    // The header has only 32 bits for the file size; a larger one would be cut off by the casts
    // below.
    if (fileSize > std::numeric_limits<quint32>::max())
        return false;

    // Zeroed first, so the fields not set below stay 0, among them the compression at info + 16,
    // where 0 means uncompressed.
    char header[kFileHeaderSize + kInfoHeaderSize] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, static_cast<quint32>(fileSize));
    put32(header + 10, kFileHeaderSize + kInfoHeaderSize);
    char* info = header + kFileHeaderSize;
    put32(info, kInfoHeaderSize);
    put32(info + 4, static_cast<quint32>(map.width));
    // A positive height declares the rows as stored from the bottom, which the loop below has to
    // match by starting with the last row.
    put32(info + 8, static_cast<quint32>(map.height));
    // The number of colour planes, which the format requires to be 1.
    put16(info + 12, 1);
    put16(info + 14, 24);
    put32(info + 20, static_cast<quint32>(imageSize));
    if (!FileBytes::writeAll(device, header, sizeof header))
        return false;

    // One buffer serves all rows. The pixel loop writes only the first width × 3 bytes, so the
    // padding behind them stays zero.
    QByteArray row(rowSize, '\0');
    for (int y = map.height - 1; y >= 0; --y) {
        const quint32* in = map.values.data() + map.index(0, y);
        auto* p = reinterpret_cast<unsigned char*>(row.data());
        for (int x = 0; x < map.width; ++x, p += 3) {
            // A pixel has room for 24 bits; a larger value is capped rather than losing its upper
            // bits. The bytes go out as blue, green, red, so 66051 becomes 1, 2, 3 and reads back
            // as the same value.
            const quint32 v = std::min(in[x], HeightMap::kMaxValue);
            p[0] = static_cast<unsigned char>(v >> 16);
            p[1] = static_cast<unsigned char>(v >> 8);
            p[2] = static_cast<unsigned char>(v);
        }
        if (!FileBytes::writeAll(device, row.constData(), rowSize))
            return false;
    }
    return true;
}

// An empty array means failure. It cannot be mistaken for a picture, since even one pixel takes 54
// + 4 = 58 bytes.
QByteArray encodeBmp(const HeightMap& map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeBmp(buffer, map))
        return QByteArray();
    return bytes;
}

}  // namespace BmpFile
