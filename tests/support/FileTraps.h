#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class FifoReleaser;

// What a reader finds on disk where it expects a regular file, made for real:
// a FIFO, a folder, a symbolic link that leads to itself and a name longer
// than the file system allows. Each comes with the parts of the German and
// the English text that must say what was found.
class FileTraps {
public:
    struct Trap {
        const char* name;  // for the messages of a test
        QString path;
        QString german;
        QString english;
    };

    // Makes the traps in `folder` under names that end in `suffix`, so that
    // they stand where a caller derives a file name ("H.bmp" gives
    // "FifoH.bmp" beside the layout "Fifo.anl3"). The over-long name is only
    // a name: nothing can be made under it.
    FileTraps(const QString& folder, const QString& suffix);
    ~FileTraps();
    FileTraps(const FileTraps&) = delete;
    FileTraps& operator=(const FileTraps&) = delete;

    const QList<Trap>& traps() const { return m_traps; }
    // The path of the trap named `name`.
    QString path(const char* name) const;

private:
    QList<Trap> m_traps;
    std::unique_ptr<FifoReleaser> m_releaser;
};

// Lets a reader go that opened the FIFO at `path` and waits there for a
// writer: it reads an empty file after a moment. A test of that fault then
// fails instead of hanging.
class FifoReleaser {
public:
    explicit FifoReleaser(const QString& path);
    ~FifoReleaser();
    FifoReleaser(const FifoReleaser&) = delete;
    FifoReleaser& operator=(const FifoReleaser&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Lets files of this process grow to `bytes` only, the way a full disk
// would stop them, until the object ends. A write beyond fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 m_previous = 0;
    void (*m_previousHandler)(int) = nullptr;
};

// Makes renames fail for real, also for root: an immutable file cannot be
// renamed, an immutable folder takes no new file. Only root can set it, and
// only where the file system has the attribute (isSet() tells).
class Immutable {
public:
    explicit Immutable(const QString& path);
    ~Immutable();
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};
