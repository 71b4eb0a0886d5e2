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

// A regular file opened for reading by openForReading with the two calls
// that opening it needs (open and fstat): for readers of many files, which
// want its bytes and its size and nothing of what a QFile offers besides.
class ReadFile {
public:
    ReadFile() = default;
    ~ReadFile() { close(); }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    bool isOpen() const;
    // The file's size when it was opened.
    qint64 size() const { return m_size; }
    // Up to `size` bytes: the count, 0 at the end, -1 with errorString() set.
    qint64 read(char* data, qint64 size);
    QString errorString() const { return m_reason.english; }
    const Failure::Reason& reason() const { return m_reason; }
    void close();

private:
    friend Opened openForReading(const QString& path, ReadFile& file, Failure::Reason& why);
    friend class ReadFolder;

    qint64 m_size = 0;
    Failure::Reason m_reason;
#ifdef Q_OS_UNIX
    int m_fd = -1;
    bool m_waits = true;  // the descriptor still has the flag that kept the opening from waiting
#else
    QFile* m_file = nullptr;
#endif
};

// openForReading for a ReadFile, with the same refusals.
Opened openForReading(const QString& path, ReadFile& file, Failure::Reason& why);

// For readers of many files one after the other, most of them in the same
// folders: the folder of the last file stays open, so that the system looks
// up only the name of the next file in it, not every folder of its path
// again. The folder is closed with the ReadFolder, so keep one only for a
// run of files.
class ReadFolder {
public:
    ReadFolder() = default;
    ~ReadFolder() { close(); }
    ReadFolder(const ReadFolder&) = delete;
    ReadFolder& operator=(const ReadFolder&) = delete;

    // openForReading of the file at `path` (taken as written), with the
    // same refusals and reasons.
    Opened open(const QString& path, ReadFile& file, Failure::Reason& why);
    void close();

private:
    QString m_folder;  // the open folder, as the paths name it
#ifdef Q_OS_UNIX
    int m_fd = -1;
#endif
};

// The failures of reading the file at `path`, in the words every reader of
// whole files uses.
Failure openFailure(const QString& path, Opened opened, const Failure::Reason& why);
Failure readFailure(const QString& path, const Failure::Reason& why);

// Reads a whole file into `bytes`. The path is resolved without regard to
// case first (EEP's names are case-insensitive). Files of 2 GiB and more are
// refused: EEP's formats count their lengths in signed 32-bit numbers.
Failure read(const QString& path, QByteArray& bytes);

// Writes `bytes` as the whole new content of the file at `path` (taken as
// written) through a temporary file that replaces it only when complete and
// on the disk, so a failed write never leaves the file half written. A link
// at `path` is followed: the file it leads to gets the new content. Where the
// folder takes no new file but the file may be changed, the file is written
// in place.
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
// replaces a file at `to`, on Windows too. Windows renames no file that is
// still open, here or elsewhere: close it first.
bool rename(const QString& from, const QString& to, Failure::Reason& why);
bool remove(const QString& path, Failure::Reason& why);

// The ending of the temporary files through which replace() writes: the
// file "Haus1.jpg" is first written as "Haus1.jpg.k3X9aQ.trassomat-tmp"
// beside it (six letters and digits drawn at random). Only a process that
// was killed while writing leaves such a file behind.
QString temporarySuffix();
// True for a file name that replace() gives its temporary files.
bool isTemporaryName(const QString& fileName);
// A fresh name of that kind beside `path`. A name already near the longest
// one loses characters at its end, so that its temporary file can be made
// wherever the file itself can.
QString temporaryNameFor(const QString& path);

// Whether anything stands at `path`: a file, a folder, or a symbolic link,
// also one that leads nowhere (it still takes the name).
bool existsAsEntry(const QString& path);
// What stands at `path`, or else an entry whose name differs from it only
// in case (as Windows would find it), or else `path` itself.
QString existingOrAsWritten(const QString& path);

// Puts `bytes` in place as the whole content of the file at `path` (taken
// as written): written into a new temporary file beside it, then renamed to
// `path` when complete. Unlike write() it never writes in place, so a file
// at `path` is either the old one or the new one, never half of either;
// whatever fails leaves `path` as it was and no temporary file behind. An
// existing file keeps its permissions; one that may not be written is
// refused. A symbolic link at `path` is replaced, not followed (see
// followLinks); folders, FIFOs, devices and sockets are refused as "not a
// regular file". False with `why` set.
bool replace(const QString& path, const QByteArray& bytes, Failure::Reason& why);

// Removes from `folder` (not below it) the regular files with the names
// of replace()'s temporary files, which a killed run left there; links and
// other files are left alone. Returns how many went.
int removeTemporaryFiles(const QString& folder);

// The file a write to `path` reaches when links are followed as the system
// follows them: `path` itself when it is no symbolic link, else the end of
// its chain of links, also when that end does not exist yet. False with
// `why` set for a chain that goes round in circles or never ends.
bool followLinks(const QString& path, QString& target, Failure::Reason& why);

// True when `a` and `b` both exist and are one file: the same inode on
// Unix, whatever the spelling, links or hard links; the same canonical path
// elsewhere.
bool sameFile(const QString& a, const QString& b);

// Whether replace() may put a new file at `path`: true when nothing is
// there, or a symbolic link, or a regular file that may be written. False,
// with `why` set, for folders, FIFOs, devices and sockets ("not a regular
// file (a FIFO)") and for files that may not be written.
bool canReplace(const QString& path, Failure::Reason& why);

}  // namespace FileBytes
