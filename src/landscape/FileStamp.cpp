/*
 * Builds stamps that show whether a file has changed, either from bytes already in memory or by
 * reading the file in pieces. Both ways use the same digest and take the time from the open file,
 * so an unchanged file gives equal stamps. A failed open or read gives no stamp.
 */
#include "landscape/FileStamp.h"

#include "support/FileBytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <vector>

namespace {

constexpr QCryptographicHash::Algorithm kDigest = QCryptographicHash::Sha256;

}  // namespace

FileStamp FileStamp::of(const QFileDevice& file, QByteArrayView bytes)
{
    FileStamp stamp;
    stamp.size = bytes.size();
    // Of the open file, not of whatever the path names by now.
    stamp.modified = file.fileTime(QFileDevice::FileModificationTime);
    stamp.digest = QCryptographicHash::hash(bytes, kDigest);
    return stamp;
}

std::optional<FileStamp> FileStamp::read(const QString& path, Failure::Reason& why)
{
    QFile file;
    switch (FileBytes::openForReading(path, file, why)) {
        case FileBytes::Opened::Yes:
            break;
        case FileBytes::Opened::Missing:
            why = Failure::systemReason(ENOENT);
            return std::nullopt;
        case FileBytes::Opened::NotRegular:
        case FileBytes::Opened::Refused:
            return std::nullopt;
    }
    FileStamp stamp;
    // Taken before the first read, so a write during the loop leaves the older time in the stamp.
    stamp.modified = file.fileTime(QFileDevice::FileModificationTime);
    QCryptographicHash hash(kDigest);
    std::vector<char> buffer(size_t(1) << 20);
    // The field starts at -1, so it is zeroed before counting; an empty file gets size 0.
    stamp.size = 0;
    for (;;) {
        const qint64 count = FileBytes::readSome(file, buffer.data(), qint64(buffer.size()), why);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), count));
        stamp.size += count;
    }
    stamp.digest = hash.result();
    return stamp;
}
