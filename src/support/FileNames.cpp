#include "support/FileBytes.h"

#include "support/EepPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// The names files go by: the temporary names of a file being replaced, the
// ends of chains of links, other spellings of a name.
namespace FileBytes {

namespace {

// Six letters and digits make a clash of two writers of one file unlikely;
// the exclusive creation makes it harmless.
constexpr int kRandomLength = 6;
// The longest file name the usual file systems take, in bytes (NAME_MAX).
constexpr qsizetype kLongestName = 255;

const QString& suffix()
{
    static const QString kSuffix = QStringLiteral(".trassomat-tmp");
    return kSuffix;
}

bool isRandomCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

}  // namespace

QString temporarySuffix()
{
    return suffix();
}

bool isTemporaryName(const QString& fileName)
{
    const qsizetype end = fileName.size() - suffix().size();
    // At least one character of the file's own name before the dot.
    if (end < kRandomLength + 2 || !fileName.endsWith(suffix()) ||
        fileName[end - kRandomLength - 1] != QLatin1Char('.'))
        return false;
    for (qsizetype i = end - kRandomLength; i < end; ++i) {
        if (!isRandomCharacter(fileName[i]))
            return false;
    }
    return true;
}

QString temporaryNameFor(const QString& path)
{
    static const char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString random(kRandomLength, Qt::Uninitialized);
    for (QChar& c : random)
        c = QLatin1Char(kCharacters[QRandomGenerator::global()->bounded(int(sizeof kCharacters - 1))]);
    const QFileInfo info(path);
    QString name = info.fileName();
    const qsizetype added = 1 + kRandomLength + suffix().size();
    while (!name.isEmpty() && QFile::encodeName(name).size() + added > kLongestName)
        name.chop(1);
    return QDir(info.path()).filePath(name + QLatin1Char('.') + random + suffix());
}

bool existsAsEntry(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0;
#else
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
#endif
}

QString existingOrAsWritten(const QString& path)
{
    if (existsAsEntry(path))
        return path;
    const QString resolved = EepPath::resolveCaseInsensitive(path);
    return existsAsEntry(resolved) ? resolved : path;
}

int removeTemporaryFiles(const QString& folder)
{
    int removed = 0;
    // The name filter first, so that only those names are looked at more closely: a folder of
    // pictures holds thousands of files.
    const QStringList names = QDir(folder).entryList(
        {QLatin1Char('*') + suffix()}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort);
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QString path = QDir(folder).filePath(name);
#ifdef Q_OS_UNIX
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
#endif
        Failure::Reason ignored;
        if (remove(path, ignored))
            ++removed;
    }
    return removed;
}

bool followLinks(const QString& path, QString& target, Failure::Reason& why)
{
    // As many links as Linux follows before it gives up with ELOOP.
    constexpr int kMostLinks = 40;
    QString current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
#ifdef Q_OS_UNIX
        const QByteArray name = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = current;
            return true;
        }
        QByteArray text(qMax<qint64>(status.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), text.data(), size_t(text.size()));
        if (length < 0) {
            why = Failure::systemReason(errno);
            return false;
        }
        text.truncate(length);
        const QString next = QFile::decodeName(text);
#else
        const QFileInfo info(current);
        if (!info.isSymLink()) {
            target = current;
            return true;
        }
        const QString next = info.symLinkTarget();
#endif
        current = QDir::isAbsolutePath(next) ? next : QDir(QFileInfo(current).path()).filePath(next);
    }
    why = Failure::systemReason(ELOOP);
    return false;
}

bool sameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_UNIX
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
#else
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

}  // namespace FileBytes
