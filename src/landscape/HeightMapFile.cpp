#include "landscape/HeightMapFile.h"

#include "landscape/BmpFile.h"
#include "support/EepPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// An existing file named like `path` but for case, else `path` itself.
QString existingOrAsWritten(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    const QString resolved = EepPath::resolveCaseInsensitive(path);
    return QFileInfo::exists(resolved) ? resolved : path;
}

LandscapeError saveFailed(const HeightMapPaths& paths, const QString& germanReason,
                          const QString& englishReason)
{
    return {QStringLiteral("Die Höhenkarte \"%1\" konnte nicht gespeichert werden: %2")
                .arg(native(paths.heightMap), germanReason),
            QStringLiteral("cannot save height map %1: %2").arg(native(paths.heightMap), englishReason)};
}

const QString& unchangedGerman()
{
    static const QString text = QStringLiteral(" Die bisherige Höhenkarte ist unverändert.");
    return text;
}

// Writes the whole map and makes sure it reached the disk before the old map is touched.
bool writeComplete(const QString& path, const HeightMap& map, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return false;
    }
    if (!BmpFile::writeBmp(file, map) || !file.flush()) {
        error = file.errorString();
        file.close();
        QFile::remove(path);
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        error = QStringLiteral("fsync failed");
        file.close();
        QFile::remove(path);
        return false;
    }
#endif
    file.close();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        QFile::remove(path);
        return false;
    }
    return true;
}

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

LandscapeError notALayout(const QString& path)
{
    return {QStringLiteral("Die Datei \"%1\" ist keine EEP-Anlage (*.anl3).").arg(native(path)),
            QStringLiteral("%1 is not a layout file (*.anl3)").arg(native(path))};
}

LandscapeError open(const QString& layout, HeightMapPaths& paths, HeightMap& map)
{
    const std::optional<HeightMapPaths> derived = HeightMapPaths::forLayout(layout);
    if (!derived)
        return notALayout(layout);
    HeightMap loaded;
    const LandscapeError error = BmpFile::readBmpFile(derived->heightMap, loaded);
    if (error.failed())
        return error;
    paths = *derived;
    map = std::move(loaded);
    return LandscapeError::none();
}

LandscapeError save(const HeightMapPaths& paths, const HeightMap& map)
{
    if (QFileInfo(paths.temporary).isDir() ||
        (QFileInfo::exists(paths.temporary) && !QFile::remove(paths.temporary))) {
        return saveFailed(
            paths,
            QStringLiteral("Die Datei \"%1\" ist im Weg.").arg(native(paths.temporary)) + unchangedGerman(),
            QStringLiteral("%1 is in the way").arg(native(paths.temporary)));
    }
    QString writeError;
    if (!writeComplete(paths.temporary, map, writeError)) {
        return saveFailed(
            paths,
            QStringLiteral("Die Datei \"%1\" lässt sich nicht schreiben.").arg(native(paths.temporary)) +
                unchangedGerman(),
            QStringLiteral("cannot write %1: %2").arg(native(paths.temporary), writeError));
    }

    // A map that has gone since it was opened needs no backup, and the
    // backup of the save before stays then.
    const bool hadMap = QFileInfo::exists(paths.heightMap);
    if (hadMap) {
        if (QFileInfo(paths.backup).isDir() ||
            (QFileInfo::exists(paths.backup) && !QFile::remove(paths.backup))) {
            QFile::remove(paths.temporary);
            return saveFailed(paths,
                              QStringLiteral("Die alte Sicherung \"%1\" lässt sich nicht löschen.")
                                      .arg(native(paths.backup)) +
                                  unchangedGerman(),
                              QStringLiteral("cannot delete the old backup %1").arg(native(paths.backup)));
        }
        if (!QFile::rename(paths.heightMap, paths.backup)) {
            QFile::remove(paths.temporary);
            return saveFailed(
                paths,
                QStringLiteral("Die Sicherung \"%1\" lässt sich nicht anlegen.").arg(native(paths.backup)) +
                    unchangedGerman(),
                QStringLiteral("cannot rename the height map to the backup %1").arg(native(paths.backup)));
        }
    }
    if (QFile::rename(paths.temporary, paths.heightMap))
        return LandscapeError::none();

    if (!hadMap || QFile::rename(paths.backup, paths.heightMap)) {
        QFile::remove(paths.temporary);
        return saveFailed(paths,
                          QStringLiteral("Die neue Datei lässt sich nicht an ihren Platz bringen.") +
                              (hadMap ? unchangedGerman() : QString()),
                          QStringLiteral("cannot rename %1 to the height map").arg(native(paths.temporary)));
    }
    return saveFailed(
        paths,
        QStringLiteral("Die bisherige Höhenkarte liegt als Sicherung \"%1\" vor, die neue als \"%2\".")
            .arg(native(paths.backup), native(paths.temporary)),
        QStringLiteral("the old height map is now %1, the new one %2")
            .arg(native(paths.backup), native(paths.temporary)));
}

}  // namespace HeightMapFile
