#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QString>

class QFile;
class QFileDevice;
class QIODevice;

// Files read and written as a whole, and the words their failures are told in.
namespace FileBytes {

// How an attempt to open a file for reading ended.
enum class Opened { Yes, Missing, NotRegular, Refused };

// Opens the file at `path`, taken as written, for reading when it is a
// regular file. Folders, FIFOs, devices and sockets are refused before
// anything could wait on them or read them without end. On failure `file`
// stays closed and `why` says what the system found.
Opened openForReading(const QString& path, QFile& file, Failure::Reason& why);

// Reads up to `size` bytes from a file that openForReading opened: the
// count, 0 at its end, -1 with `why` set when the system reports an error.
qint64 readSome(QFile& file, char* data, qint64 size, Failure::Reason& why);

// Reads such a file until its end or `limit` bytes; false with `why` set
// when the system reports an error.
bool readUpTo(QFile& file, qint64 limit, QByteArray& bytes, Failure::Reason& why);

// The failures of reading the file at `path`, in the words every reader of
// whole files uses.
Failure openFailure(const QString& path, Opened opened, const Failure::Reason& why);
Failure readFailure(const QString& path, const Failure::Reason& why);

// Reads a whole file into `bytes`. The path is resolved without regard to
// case first (EEP's names are case-insensitive). Files of 2 GiB and more are
// refused: EEP's formats count their lengths in signed 32-bit numbers.
Failure read(const QString& path, QByteArray& bytes);

// Writes `bytes` as the whole new content of the file at `path` (taken as
// written) through a temporary file that replaces it only when complete, so
// a failed write never leaves the file half written. Where the folder takes
// no new file but the file may be changed, the file is written in place.
Failure write(const QString& path, const QByteArray& bytes);

// Writes all of `size` bytes, going on after a partial write, so that a full
// disk ends in an error of the device (with errno set) instead of a short count.
bool writeAll(QIODevice& device, const char* data, qint64 size);

// The reason for the last error of `device`, from `error`: the errno value
// saved right after the call that failed. Qt's own text, under a general
// German one, when that text is not the system's for `error`.
Failure::Reason reasonAfter(const QFileDevice& device, int error);

// Renames and removes a file with the system's own calls: Qt's rename
// copies the whole file where renaming fails, and both would hide the
// system's reason. False with `why` set when nothing changed. A rename
// replaces a file at `to` on Unix; callers move it away first.
bool rename(const QString& from, const QString& to, Failure::Reason& why);
bool remove(const QString& path, Failure::Reason& why);

}  // namespace FileBytes
