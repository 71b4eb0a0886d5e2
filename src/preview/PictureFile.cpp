#include "preview/PictureFile.h"

#include <QImageWriter>
#include <algorithm>

namespace PictureFile {

bool isJpeg(const QString& path)
{
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

int jpegQuality(int sliderValue)
{
    return std::clamp(sliderValue, 0, 100);
}

bool save(const QImage& image, const QString& path, int quality, QString* why)
{
    QImageWriter writer(path, isJpeg(path) ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (isJpeg(path))
        writer.setQuality(jpegQuality(quality));
    if (writer.write(image))
        return true;
    if (why)
        *why = writer.errorString();
    return false;
}

}  // namespace PictureFile
