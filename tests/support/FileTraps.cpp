/*
 * Builds real obstacles in the file system and the process, and takes the lasting ones back when
 * the object ends. FileTraps makes its entries first and then starts a FifoReleaser, whose thread
 * keeps trying the FIFO until the destructor stops it. FileSizeLimit and Immutable change state
 * outside themselves and restore it in their destructors, so their scope decides how long a fault
 * lasts.
 */
#include "FileTraps.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <stdexcept>

FileTraps::FileTraps(const QString& folder, const QString& suffix)
{
    const QDir dir(folder);
    const QString fifo = dir.filePath(QStringLiteral("Fifo") + suffix);
    const QString folderTrap = dir.filePath(QStringLiteral("Ordner") + suffix);
    const QString loop = dir.filePath(QStringLiteral("Schleife") + suffix);
    // 300 letters exceed the 255 that common Linux file systems allow for one name.
    const QString tooLong = dir.filePath(QString(300, QLatin1Char('L')) + suffix);
    // The link names itself as its target, so resolving it can never end. mkfifo also fails on an
    // existing name, so a folder takes each suffix once.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0 || !dir.mkpath(folderTrap) || !QFile::link(loop, loop))
        throw std::runtime_error("cannot make the file traps");
    m_traps = {
        {"FIFO", fifo, QStringLiteral("Das ist eine benannte Pipe (FIFO), keine Datei"),
         QStringLiteral("not a regular file (a FIFO)")},
        {"folder", folderTrap, QStringLiteral("Das ist ein Ordner, keine Datei"),
         QStringLiteral("not a regular file (a directory)")},
        {"symbolic link loop", loop, QStringLiteral("Zu viele symbolische Verknüpfungen"),
         QStringLiteral("Too many levels of symbolic links")},
        {"over-long name", tooLong, QStringLiteral("Der Dateiname ist zu lang"), QStringLiteral("File name too long")},
    };
    m_releaser = std::make_unique<FifoReleaser>(fifo);
}

FileTraps::~FileTraps() = default;

QString FileTraps::path(const char* name) const
{
    for (const Trap& trap : m_traps) {
        if (QLatin1String(trap.name) == QLatin1String(name))
            return trap.path;
    }
    throw std::invalid_argument(name);
}

// The thread copies the encoded name and reads m_stop, which is declared before m_thread and so is
// ready when the thread starts.
FifoReleaser::FifoReleaser(const QString& path)
    : m_thread([this, name = QFile::encodeName(path)] {
          while (!m_stop) {
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
              // Succeeds only while a reader holds the FIFO open.
              const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          }
      })
{
}

FifoReleaser::~FifoReleaser()
{
    // The join may wait out the current sleep of 200 ms.
    m_stop = true;
    m_thread.join();
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered; the untouched hard limit lets the destructor raise it again
    // without root.
    m_previous = limit.rlim_cur;
    // Without this the process would end with SIGXFSZ instead of seeing the error.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}

Immutable::Immutable(const QString& path) : m_path(path)
{
    m_set = ::geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
}

Immutable::~Immutable()
{
    if (m_set)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
}
