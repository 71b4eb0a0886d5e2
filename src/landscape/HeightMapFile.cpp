#include "landscape/HeightMapFile.h"

#include "landscape/BmpFile.h"
#include "support/FileBytes.h"
#include "support/FileSwap.h"

#include <QFileInfo>
#include <cerrno>

namespace {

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

Failure saveLocked(HeightMapPaths& paths, const HeightMap& map, FileSwap& swap);

}  // namespace

std::optional<HeightMapPaths> HeightMapPaths::forLayout(const QString& layout)
{
    static const QString suffix = QStringLiteral(".anl3");
    if (layout.size() < suffix.size() || !layout.endsWith(suffix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString base = layout.left(layout.size() - suffix.size());
    HeightMapPaths paths;
    paths.layout = layout;
    paths.heightMap = FileBytes::existingOrAsWritten(base + QStringLiteral("H.bmp"));
    paths.backup = FileBytes::existingOrAsWritten(base + QStringLiteral("H.bak"));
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
    // between them until neither held the previous map. The new map reaches
    // the disk before the old one is touched.
    FileSwap swap({paths.heightMap, paths.temporary, paths.backup, paths.heightMap + QStringLiteral(".lock"), true});
    if (!swap.lock()) {
        return {QStringLiteral("Die Höhenkarte %1 wird gerade von einem anderen Vorgang gespeichert. Sie ist "
                               "unverändert; bitte speichern Sie gleich noch einmal.")
                    .arg(Failure::quoted(paths.heightMap)),
                QStringLiteral("cannot save height map %1: it is being saved by another run right now (%2); the map "
                               "is unchanged, try again")
                    .arg(Failure::plain(paths.heightMap), Failure::plain(paths.heightMap + QStringLiteral(".lock")))};
    }
    return saveLocked(paths, map, swap);
}

}  // namespace HeightMapFile

namespace {

// Under the lock, so that no other run can save between this look and the
// renames. A map that has gone since holds nothing to lose.
Failure checkUnchanged(const HeightMapPaths& paths)
{
    Failure::Reason why;
    if (!paths.stamp || !QFileInfo::exists(paths.heightMap))
        return Failure();
    const std::optional<FileStamp> now = FileStamp::read(paths.heightMap, why);
    if (!now) {
        return saveFailed(paths,
                          QStringLiteral("Sie lässt sich nicht lesen, um zu prüfen, ob sie noch die geöffnete ist "
                                         "(%1).")
                                  .arg(why.german) +
                              unchangedGerman(),
                          QStringLiteral("cannot read it to check it is still the one opened: %1").arg(why.english));
    }
    return *now != *paths.stamp ? changedSinceRead(paths) : Failure();
}

Failure unwritten(const HeightMapPaths& paths, const Failure::Reason& why)
{
    return saveFailed(paths,
                      QStringLiteral("Die Datei %1 lässt sich nicht schreiben (%2).")
                              .arg(Failure::quoted(paths.temporary), why.german) +
                          unchangedGerman(),
                      QStringLiteral("cannot write %1: %2").arg(Failure::plain(paths.temporary), why.english));
}

// Neither way round: the old map is the backup, the new one the temporary file.
Failure notPutBack(const HeightMapPaths& paths, const Failure::Reason& why)
{
    return saveFailed(
        paths,
        QStringLiteral("Die neue Datei lässt sich nicht an ihren Platz bringen (%1). Die bisherige Höhenkarte "
                       "liegt als Sicherung %2 vor, die neue als %3.")
            .arg(why.german, Failure::quoted(paths.backup), Failure::quoted(paths.temporary)),
        QStringLiteral("cannot rename %1 to the height map: %2; the old height map is now %3, the new one %1")
            .arg(Failure::plain(paths.temporary), why.english, Failure::plain(paths.backup)));
}

// What a failed step of putting the new map in place did.
Failure swapFailed(const HeightMapPaths& paths, const FileSwap::Report& report)
{
    const Failure::Reason& why = report.why;
    const QString backup = Failure::quoted(paths.backup);
    // Where the backup of the save before could not return to its name.
    const QString parked =
        report.parkedBackup.isEmpty()
            ? QString()
            : QStringLiteral(" Die alte Sicherung liegt jetzt als %1 vor.").arg(Failure::quoted(report.parkedBackup));
    switch (report.failedAt) {
        case FileSwap::Step::None:
        case FileSwap::Step::Locked:
            break;
        case FileSwap::Step::InTheWay:
            return saveFailed(
                paths,
                QStringLiteral("Die Datei %1 ist im Weg (%2).").arg(Failure::quoted(paths.temporary), why.german) +
                    unchangedGerman(),
                QStringLiteral("%1 is in the way: %2").arg(Failure::plain(paths.temporary), why.english));
        case FileSwap::Step::Create:
        case FileSwap::Step::Write:
            return unwritten(paths, why);
        case FileSwap::Step::OldBackup:
            return saveFailed(
                paths,
                QStringLiteral("Die alte Sicherung %1 lässt sich nicht löschen (%2).").arg(backup, why.german) +
                    unchangedGerman(),
                QStringLiteral("cannot delete the old backup %1: %2").arg(Failure::plain(paths.backup), why.english));
        case FileSwap::Step::Backup:
            return saveFailed(
                paths,
                QStringLiteral("Die Sicherung %1 lässt sich nicht anlegen (%2).").arg(backup, why.german) +
                    unchangedGerman() + parked,
                QStringLiteral("cannot rename the height map to the backup %1: %2")
                    .arg(Failure::plain(paths.backup), why.english));
        case FileSwap::Step::PutInPlace:
            if (!report.putBack)
                return notPutBack(paths, why);
            return saveFailed(
                paths,
                QStringLiteral("Die neue Datei lässt sich nicht an ihren Platz bringen (%1).").arg(why.german) +
                    (report.hadTarget ? unchangedGerman() : QString()) + parked,
                QStringLiteral("cannot rename %1 to the height map: %2")
                    .arg(Failure::plain(paths.temporary), why.english));
    }
    return Failure();
}

Failure saveLocked(HeightMapPaths& paths, const HeightMap& map, FileSwap& swap)
{
    const Failure changed = checkUnchanged(paths);
    if (changed.failed())
        return changed;
    if (!swap.create())
        return swapFailed(paths, swap.report());
    // What the swap has not put in place it removes.
    if (!BmpFile::writeBmp(swap.file(), map))
        return unwritten(paths, FileBytes::reasonAfter(swap.file(), errno));
    if (!swap.commit())
        return swapFailed(paths, swap.report());
    // The next save of this run compares with what it wrote; where that
    // cannot be read back, a stamp no file has makes it refuse.
    Failure::Reason why;
    paths.stamp = FileStamp::read(paths.heightMap, why).value_or(FileStamp());
    return Failure();
}

}  // namespace
