#include "landscape/HeightMapFile.h"

#include "landscape/BmpFile.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// An existing file named like `path` but for case, else `path` itself.
QString existingOrAsWritten(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    const QString resolved = EepPath::resolveCaseInsensitive(path);
    return QFileInfo::exists(resolved) ? resolved : path;
}

// The German step names the file it failed on and ends in a full stop.
Failure saveFailed(const HeightMapPaths& paths, const QString& germanStep, const QString& englishStep)
{
    return {QStringLiteral("Die Höhenkarte %1 konnte nicht gespeichert werden: %2")
                .arg(Failure::quoted(paths.heightMap), germanStep),
            QStringLiteral("cannot save height map %1: %2").arg(Failure::plain(paths.heightMap), englishStep)};
}

const QString& unchangedGerman()
{
    static const QString text = QStringLiteral(" Die bisherige Höhenkarte ist unverändert.");
    return text;
}

// Writes the whole map and makes sure it reached the disk before the old map is touched.
bool writeComplete(const QString& path, const HeightMap& map, Failure::Reason& why)
{
    QFile file(path);
    // Unbuffered, so that the write that fails is ours and its error the system's.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        why = FileBytes::reasonAfter(file, errno);
        return false;
    }
    if (!BmpFile::writeBmp(file, map) || !file.flush()) {
        why = FileBytes::reasonAfter(file, errno);
        file.close();
        QFile::remove(path);
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        why = Failure::systemReason(errno);
        file.close();
        QFile::remove(path);
        return false;
    }
#endif
    file.close();
    if (file.error() != QFileDevice::NoError) {
        why = FileBytes::reasonAfter(file, errno);
        QFile::remove(path);
        return false;
    }
    return true;
}

// A save that was ended between its two renames leaves the old map as the
// backup and the new one as the temporary file; the user must learn where.
Failure interruptedSave(const HeightMapPaths& paths)
{
    const bool newOne = QFileInfo::exists(paths.temporary);
    return {QStringLiteral("Die Höhenkarte %1 fehlt: Ein Speichervorgang wurde unterbrochen. Die bisherige Höhenkarte "
                           "liegt als Sicherung %2 vor%3. Benennen Sie die gewünschte Datei in %4 um.")
                .arg(Failure::quoted(paths.heightMap), Failure::quoted(paths.backup),
                     newOne ? QStringLiteral(", die neue als %1").arg(Failure::quoted(paths.temporary)) : QString(),
                     Failure::quoted(QFileInfo(paths.heightMap).fileName())),
            QStringLiteral("height map %1 is missing: a save was interrupted; the previous map is the backup %2%3; "
                           "rename the one you want to %4")
                .arg(Failure::plain(paths.heightMap), Failure::plain(paths.backup),
                     newOne ? QStringLiteral(", the new one %1").arg(Failure::plain(paths.temporary)) : QString(),
                     QFileInfo(paths.heightMap).fileName())};
}

// What a save refuses when the map is not the one the run read.
Failure changedSinceRead(const HeightMapPaths& paths)
{
    return saveFailed(paths,
                      QStringLiteral("Sie wurde geändert, seit sie geöffnet wurde, wohl von einem anderen Vorgang. Es "
                                     "wurde nichts gespeichert; die Höhenkarte bleibt, wie sie jetzt ist. Um mit ihr "
                                     "weiterzuarbeiten, öffnen Sie die Anlage erneut."),
                      QStringLiteral("it has changed since it was read (by another run?); nothing was saved, the map "
                                     "stays as it is"));
}

Failure saveLocked(HeightMapPaths& paths, const HeightMap& map);

}  // namespace

std::optional<HeightMapPaths> HeightMapPaths::forLayout(const QString& layout)
{
    static const QString suffix = QStringLiteral(".anl3");
    if (layout.size() < suffix.size() || !layout.endsWith(suffix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString base = layout.left(layout.size() - suffix.size());
    HeightMapPaths paths;
    paths.layout = layout;
    paths.heightMap = existingOrAsWritten(base + QStringLiteral("H.bmp"));
    paths.backup = existingOrAsWritten(base + QStringLiteral("H.bak"));
    paths.temporary = paths.heightMap + QStringLiteral(".tmp");
    return paths;
}

namespace HeightMapFile {

Failure notALayout(const QString& path)
{
    return {QStringLiteral("Die Datei %1 ist keine EEP-Anlage (*.anl3).").arg(Failure::quoted(path)),
            QStringLiteral("%1 is not a layout file (*.anl3)").arg(Failure::plain(path))};
}

Failure open(const QString& layout, HeightMapPaths& paths, HeightMap& map)
{
    const std::optional<HeightMapPaths> derived = HeightMapPaths::forLayout(layout);
    if (!derived)
        return notALayout(layout);
    if (!QFileInfo::exists(derived->heightMap) && QFileInfo::exists(derived->backup))
        return interruptedSave(*derived);
    HeightMap loaded;
    FileStamp stamp;
    const Failure failure = BmpFile::readBmpFile(derived->heightMap, loaded, &stamp);
    if (failure.failed())
        return failure;
    paths = *derived;
    paths.stamp = stamp;
    map = std::move(loaded);
    return Failure();
}

Failure save(HeightMapPaths& paths, const HeightMap& map)
{
    // One save of a map at a time, also between the window and the command
    // line: two interleaved saves would shuffle map, backup and temporary file
    // between them until neither held the previous map. A lock left by a run
    // that died is taken over (its process is gone).
    QLockFile lock(paths.heightMap + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        return {QStringLiteral("Die Höhenkarte %1 wird gerade von einem anderen Vorgang gespeichert. Sie ist "
                               "unverändert; bitte speichern Sie gleich noch einmal.")
                    .arg(Failure::quoted(paths.heightMap)),
                QStringLiteral("cannot save height map %1: it is being saved by another run right now (%2); the map "
                               "is unchanged, try again")
                    .arg(Failure::plain(paths.heightMap), Failure::plain(lock.fileName()))};
    }
    // Where no lock can be made (a write-protected folder), the save itself
    // fails below with the system's reason.
    return saveLocked(paths, map);
}

}  // namespace HeightMapFile

namespace {

Failure saveLocked(HeightMapPaths& paths, const HeightMap& map)
{
    const QString temporary = Failure::quoted(paths.temporary);
    const QString backup = Failure::quoted(paths.backup);
    Failure::Reason why;
    // Under the lock, so that no other run can save between this look and
    // the renames. A map that has gone since holds nothing to lose.
    if (paths.stamp && QFileInfo::exists(paths.heightMap)) {
        const std::optional<FileStamp> now = FileStamp::read(paths.heightMap, why);
        if (!now) {
            return saveFailed(
                paths,
                QStringLiteral("Sie lässt sich nicht lesen, um zu prüfen, ob sie noch die geöffnete ist "
                               "(%1).")
                        .arg(why.german) +
                    unchangedGerman(),
                QStringLiteral("cannot read it to check it is still the one opened: %1").arg(why.english));
        }
        if (*now != *paths.stamp)
            return changedSinceRead(paths);
    }
    if (QFileInfo::exists(paths.temporary) && !FileBytes::remove(paths.temporary, why)) {
        return saveFailed(
            paths, QStringLiteral("Die Datei %1 ist im Weg (%2).").arg(temporary, why.german) + unchangedGerman(),
            QStringLiteral("%1 is in the way: %2").arg(Failure::plain(paths.temporary), why.english));
    }
    if (!writeComplete(paths.temporary, map, why)) {
        return saveFailed(paths,
                          QStringLiteral("Die Datei %1 lässt sich nicht schreiben (%2).").arg(temporary, why.german) +
                              unchangedGerman(),
                          QStringLiteral("cannot write %1: %2").arg(Failure::plain(paths.temporary), why.english));
    }

    // A map that has gone since it was opened needs no backup, and the
    // backup of the save before stays then.
    const bool hadMap = QFileInfo::exists(paths.heightMap);
    if (hadMap) {
        if (QFileInfo::exists(paths.backup) && !FileBytes::remove(paths.backup, why)) {
            QFile::remove(paths.temporary);
            return saveFailed(
                paths,
                QStringLiteral("Die alte Sicherung %1 lässt sich nicht löschen (%2).").arg(backup, why.german) +
                    unchangedGerman(),
                QStringLiteral("cannot delete the old backup %1: %2").arg(Failure::plain(paths.backup), why.english));
        }
        if (!FileBytes::rename(paths.heightMap, paths.backup, why)) {
            QFile::remove(paths.temporary);
            return saveFailed(
                paths,
                QStringLiteral("Die Sicherung %1 lässt sich nicht anlegen (%2).").arg(backup, why.german) +
                    unchangedGerman(),
                QStringLiteral("cannot rename the height map to the backup %1: %2")
                    .arg(Failure::plain(paths.backup), why.english));
        }
    }
    if (FileBytes::rename(paths.temporary, paths.heightMap, why)) {
        // The next save of this run compares with what it wrote; where that
        // cannot be read back, a stamp no file has makes it refuse.
        paths.stamp = FileStamp::read(paths.heightMap, why).value_or(FileStamp());
        return Failure();
    }

    Failure::Reason restoreWhy;
    if (!hadMap || FileBytes::rename(paths.backup, paths.heightMap, restoreWhy)) {
        QFile::remove(paths.temporary);
        return saveFailed(
            paths,
            QStringLiteral("Die neue Datei lässt sich nicht an ihren Platz bringen (%1).").arg(why.german) +
                (hadMap ? unchangedGerman() : QString()),
            QStringLiteral("cannot rename %1 to the height map: %2").arg(Failure::plain(paths.temporary), why.english));
    }
    return saveFailed(
        paths,
        QStringLiteral("Die neue Datei lässt sich nicht an ihren Platz bringen (%1). Die bisherige Höhenkarte "
                       "liegt als Sicherung %2 vor, die neue als %3.")
            .arg(why.german, backup, temporary),
        QStringLiteral("cannot rename %1 to the height map: %2; the old height map is now %3, the new one %1")
            .arg(Failure::plain(paths.temporary), why.english, Failure::plain(paths.backup)));
}

}  // namespace
