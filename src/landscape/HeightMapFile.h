#pragma once

#include "landscape/FileStamp.h"
#include "landscape/HeightMap.h"
#include "support/Failure.h"

#include <QString>
#include <optional>

// The files around a layout "X.anl3": the height map "XH.bmp" and its backup
// "XH.bak" in the same folder, and the temporary file a save writes first.
struct HeightMapPaths {
    QString layout;
    QString heightMap;
    QString backup;
    QString temporary;
    // The height map file as this run read it (open) or last wrote it
    // (save). Empty for paths straight from forLayout, which read nothing.
    std::optional<FileStamp> stamp;

    // Empty when `layout` does not end in ".anl3" (in any case). Where file
    // names are case-sensitive, existing files whose names differ only in
    // case are taken, as Windows would.
    static std::optional<HeightMapPaths> forLayout(const QString& layout);
};

namespace HeightMapFile {

// What a chosen file that is no layout gets.
Failure notALayout(const QString& path);

// Reads the height map of `layout`, and remembers in `paths` what the file
// held. On failure neither `paths` nor `map` change.
Failure open(const QString& layout, HeightMapPaths& paths, HeightMap& map);

// Writes `map` as the layout's height map and keeps the previous map as the
// only backup. The new map is written completely to the temporary file
// first; only then does the old map become the backup and the new file the
// map. When a step fails, the steps before it are undone as far as they
// can be, so the layout always keeps a height map: the old one, or when even
// that cannot be put back, the old one as the backup and the new one as the
// temporary file, which the message names.
//
// A map that is no longer the one `paths.stamp` describes (another run saved
// it since this one read it) is not saved over: that would make the other
// run's map the backup and lose the one before. Nothing is written then. On
// success `paths.stamp` describes the file written.
Failure save(HeightMapPaths& paths, const HeightMap& map);

}  // namespace HeightMapFile
