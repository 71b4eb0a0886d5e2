#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

class QFileDevice;

// What a file held when it was read: its size, the time of its last change
// and a digest of its bytes. A later stamp of the same file differs once
// anyone has written it since, even with the same bytes or within the same
// second.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    QByteArray digest;

    bool operator==(const FileStamp&) const = default;

    // The stamp of the open `file`, whose bytes were read as `bytes`.
    static FileStamp of(const QFileDevice& file, QByteArrayView bytes);

    // The stamp of the file at `path` as it is now: read whole in pieces, so
    // that memory stays small. nullopt with `why` set when it cannot be read.
    static std::optional<FileStamp> read(const QString& path, Failure::Reason& why);
};
