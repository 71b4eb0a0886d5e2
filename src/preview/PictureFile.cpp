#include "preview/PictureFile.h"

#include "support/FileBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cstdio>
#endif

namespace PictureFile {

namespace {

// Room for the catalogue's pictures at the best quality, so that the
// encoder's buffer is not grown piece by piece.
constexpr qsizetype kExpectedBytes = 96 * 1024;

#ifdef Q_OS_LINUX
enum class Linked { Done, Failed, NotTried };

// Where the picture's name is free, as it is for every picture of a new
// catalogue, the picture is written into a file without a name in its
// folder, which takes the name once it is complete. A run that is killed
// or a full disk leave nothing behind, and the folder changes once instead
// of three times (a temporary name made, renamed over, removed), which is
// much of the work of saving a catalogue's picture. NotTried where the name
// is taken (a picture of an earlier run, a link, a folder) or the file
// system has no such files: the usual way then decides.
Linked linkNew(const QString& path, const QByteArray& bytes, Failure::Reason& why)
{
    const QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : name.left(slash);
    int fd = -1;
    do {
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Linked::NotTried;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            why = Failure::systemReason(count < 0 ? errno : ENOSPC);
            ::close(fd);
            return Linked::Failed;
        }
        done += count;
    }
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
        ::close(fd);
        return Linked::NotTried;
    }
    // Some file systems tell of a failed write only at the close: the name
    // must not stay on a picture that is not whole.
    if (::close(fd) != 0 && errno != EINTR) {
        why = Failure::systemReason(errno);
        ::unlink(name.constData());
        return Linked::Failed;
    }
    return Linked::Done;
}
#endif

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
    if (!encode(image, isJpeg(path), quality, bytes, why))
        return false;
#ifdef Q_OS_LINUX
    switch (linkNew(path, bytes, why)) {
        case Linked::Done:
            return true;
        case Linked::Failed:
            return false;
        case Linked::NotTried:
            break;
    }
#endif
    return FileBytes::replace(path, bytes, why);
}

bool isWholeJpeg(const QString& path)
{
    return find(path) == Found::WholeJpeg;
}

Found find(const QString& path)
{
    char head[3] = {};
    char tail[2] = {};
    const auto whole = [&head, &tail] {
        return head[0] == '\xFF' && head[1] == '\xD8' && head[2] == '\xFF' && tail[0] == '\xFF' && tail[1] == '\xD9';
    };
#ifdef Q_OS_UNIX
    // An update asks this of every picture it keeps: five calls of the
    // system, without a QFile around them.
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? Found::Nothing : Found::Other;
    struct stat status {};
    const bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 5 &&
                      ::pread(fd, head, 3, 0) == 3 && ::pread(fd, tail, 2, status.st_size - 2) == 2;
    ::close(fd);
    return read && whole() ? Found::WholeJpeg : Found::Other;
#else
    QFile file;
    Failure::Reason why;
    const FileBytes::Opened opened = FileBytes::openForReading(path, file, why);
    if (opened != FileBytes::Opened::Yes)
        return opened == FileBytes::Opened::Missing ? Found::Nothing : Found::Other;
    const qint64 size = file.size();
    const bool read =
        size >= 5 && file.seek(0) && file.read(head, 3) == 3 && file.seek(size - 2) && file.read(tail, 2) == 2;
    return read && whole() ? Found::WholeJpeg : Found::Other;
#endif
}

}  // namespace PictureFile
