#include "preview/PictureFile.h"

#include "support/FileBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace PictureFile {

namespace {

// Room for the catalogue's pictures at the best quality, so that the
// encoder's buffer is not grown piece by piece.
constexpr qsizetype kExpectedBytes = 96 * 1024;

// Reads `size` bytes at `offset`; false when they are not all there.
bool readAt(QFile& file, qint64 offset, char* data, qint64 size)
{
#ifdef Q_OS_UNIX
    ssize_t count = -1;
    do {
        count = ::pread(file.handle(), data, size_t(size), off_t(offset));
    } while (count < 0 && errno == EINTR);
    return count == size;
#else
    return file.seek(offset) && file.read(data, size) == size;
#endif
}

}  // namespace

bool isJpeg(const QString& path)
{
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

int jpegQuality(int sliderValue)
{
    return std::clamp(sliderValue, 0, 100);
}

bool encode(const QImage& image, bool jpeg, int quality, QByteArray& bytes, Failure::Reason& why)
{
    bytes.clear();
    bytes.reserve(kExpectedBytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (jpeg)
        writer.setQuality(jpegQuality(quality));
    if (writer.write(image))
        return true;
    why = {QStringLiteral("Das Bild lässt sich nicht kodieren (%1)").arg(writer.errorString()),
           QStringLiteral("cannot encode the picture: %1").arg(writer.errorString())};
    return false;
}

bool save(const QImage& image, const QString& path, int quality, Failure::Reason& why)
{
    QByteArray bytes;
    return encode(image, isJpeg(path), quality, bytes, why) && FileBytes::replace(path, bytes, why);
}

bool isWholeJpeg(const QString& path)
{
    QFile file;
    Failure::Reason ignored;
    if (FileBytes::openForReading(path, file, ignored) != FileBytes::Opened::Yes)
        return false;
    // SOI and the first byte of the marker after it; EOI at the end.
    const qint64 size = file.size();
    char head[3] = {};
    char tail[2] = {};
    return size >= 5 && readAt(file, 0, head, 3) && readAt(file, size - 2, tail, 2) && head[0] == '\xFF' &&
           head[1] == '\xD8' && head[2] == '\xFF' && tail[0] == '\xFF' && tail[1] == '\xD9';
}

}  // namespace PictureFile
