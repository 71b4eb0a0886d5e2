#pragma once

#include "support/clsLliste.h"

#include <QString>
#include <QStringList>

namespace FileBytes {
class ReadFolder;
}

// The three kinds of file the database build enters.
enum class BuildFileKind { Model, Mesh, TrackStyle };

// What the build takes from one file: its digest and, once the contents are
// parsed, what the database stores of them. Digest and contents come from the
// same bytes, read once.
struct BuildFileData {
    QString digest;         // MD5, 32 upper-case digits; "" when the file cannot be read
    bool parsed = false;    // the fields below are filled
    bool readable = false;  // the reader accepted the contents
    QString readError;      // why not, in English

    QStringList axes;         // models: element names stored as axes, in list order
    // models: the file names of GetMod2Names, each with one ".mod2" (a
    // trailing one, in any case, cut off first), and their case keys
    // (TextCompare::caseKey), made where the file is read
    QStringList meshFiles;
    QStringList meshKeys;
    clsLliste textures;       // meshes: distinct texture IDs above 0
    clsLliste lights;         // meshes: distinct light IDs
    double trackTexture = 0;  // track styles: "TexturID" as a whole number, 0 when missing
};

namespace BuildFileReader {

// Reads the file at `path` (native, as the scan found it), digests it and
// parses it, unless its digest equals `knownDigest`: the digest the database
// holds for the file in an update, null when it holds none. An unchanged file
// is only digested. A reader of many files passes the `folder` it keeps
// open for them (FileBytes::ReadFolder) and a `buffer` for their bytes, which
// spares a new block of a few kilobytes for each of tens of thousands of files.
BuildFileData read(const QString& path, BuildFileKind kind, const QString& knownDigest = QString(),
                   FileBytes::ReadFolder* folder = nullptr, QByteArray* buffer = nullptr);

// A mesh name as the build stores it: without a trailing ".mod2" (any case),
// which the model would otherwise name twice.
QString meshNameWithoutExtension(const QString& name);

}  // namespace BuildFileReader
