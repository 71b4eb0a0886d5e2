#include "support/FileBytes.h"

#include "support/EepPath.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace FileBytes {

bool read(const QString& path, QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString resolved = EepPath::resolveCaseInsensitive(path);
    const QFileInfo info(resolved);
    if (path.isEmpty() || !info.exists())
        return fail(QStringLiteral("file not found"));
    if (!info.isFile())
        return fail(QStringLiteral("not a regular file"));
    if (info.size() > std::numeric_limits<qint32>::max())
        return fail(QStringLiteral("file is too large (%1 bytes)").arg(info.size()));
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open file: %1").arg(file.errorString()));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read file: %1").arg(file.errorString()));
    return true;
}

}  // namespace FileBytes
