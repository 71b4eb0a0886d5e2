#include "modeldb/BuildFileReader.h"

#include "formats/ModelAxes.h"
#include "formats/m_GSB.h"
#include "formats/m_MOD2.h"
#include "modeldb/clsHash.h"
#include "support/FileBytes.h"
#include "support/INI_Dateien.h"
#include "support/NumberText.h"
#include "support/TextCompare.h"

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <cmath>
#include <limits>

namespace BuildFileReader {

namespace {

constexpr qsizetype kKeptBuffer = 4 << 20;

// The whole file, read straight into memory: the scan gave its exact name,
// so unlike FileBytes::read there is nothing to resolve, and a build reads
// tens of thousands of files.
bool readFile(const QString& path, FileBytes::ReadFolder* folder, QByteArray& bytes, QString& error)
{
    // A FIFO or device among EEP's files must not hold the build.
    FileBytes::ReadFile file;
    Failure::Reason why;
    const FileBytes::Opened opened =
        folder ? folder->open(path, file, why) : FileBytes::openForReading(path, file, why);
    if (opened != FileBytes::Opened::Yes) {
        error = QStringLiteral("cannot open file: %1").arg(why.english);
        return false;
    }
    const qint64 size = file.size();
    if (size > std::numeric_limits<qint32>::max()) {
        error = QStringLiteral("file is too large (%1 bytes)").arg(size);
        return false;
    }
    // One byte more than the size, so that a file that grew is noticed.
    bytes.resize(size + 1);
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > std::numeric_limits<qint32>::max()) {
                error = QStringLiteral("file is too large");
                return false;
            }
            bytes.resize(bytes.size() * 2);
        }
        const qint64 read = file.read(bytes.data() + done, bytes.size() - done);
        if (read < 0) {
            error = QStringLiteral("cannot read file: %1").arg(file.errorString());
            return false;
        }
        if (read == 0)
            break;
        done += read;
    }
    bytes.truncate(done);
    return true;
}

void parseModel(const QByteArray& bytes, BuildFileData& data)
{
    GsbFile file;
    InitGsbFile(file);
    GsbElementList elements;
    Failure failure;
    data.readable = ReadGSBData(bytes, file, elements, &failure);
    if (!data.readable) {
        data.readError = failure.english();
        return;
    }
    data.axes = ModelAxes::storedAxes(elements);
    const QStringList names = GetMod2Names(file, elements);
    data.meshFiles.reserve(names.size());
    data.meshKeys.reserve(names.size());
    for (const QString& name : names) {
        data.meshFiles.append(meshNameWithoutExtension(name) + QStringLiteral(".mod2"));
        data.meshKeys.append(TextCompare::caseKey(data.meshFiles.last()));
    }
}

void parseMesh(const QByteArray& bytes, BuildFileData& data)
{
    Mod2File file;
    Failure failure;
    data.readable = ReadMOD2Data(bytes, file, &failure);
    if (!data.readable) {
        data.readError = failure.english();
        return;
    }
    for (const Mod2Group& group : file.groups) {
        for (const Mod2Item& item : group.items) {
            if (item.textureId > 0)
                data.textures.add(item.textureId);
            for (const Mod2LightEntry& light : item.lights)
                data.lights.add(light.lightId());
        }
    }
}

void parseTrackStyle(const QByteArray& bytes, BuildFileData& data)
{
    data.readable = true;
    const QString value = ReadIniValueFromBytes(bytes, QStringLiteral("GLEIS_STIL"), QStringLiteral("TexturID"));
    const double number = NumberText::readLeading(value).value_or(0.0);
    data.trackTexture = std::nearbyint(number);  // the default rounding: halves to even
}

}  // namespace

BuildFileData read(const QString& path, BuildFileKind kind, const QString& knownDigest, FileBytes::ReadFolder* folder,
                   QByteArray* buffer)
{
    BuildFileData data;
    // What the parse keeps of the bytes, it copies, so the caller's buffer
    // may take the next file. (Not a thread_local: built with MinGW, one
    // with a destructor crashes the thread that ends.)
    QByteArray own;
    QByteArray& bytes = buffer ? *buffer : own;
    // A file far larger than EEP's usual ones leaves no block of its size behind.
    const auto release = qScopeGuard([&bytes] {
        if (bytes.capacity() > kKeptBuffer)
            bytes = QByteArray();
    });
    QString error;
    const bool opened = readFile(path, folder, bytes, error);
    if (opened)
        data.digest = clsHash::toHexText(QCryptographicHash::hash(bytes, QCryptographicHash::Md5), QString());
    if (!knownDigest.isNull() && knownDigest == data.digest)
        return data;
    data.parsed = true;
    if (!opened) {
        // A track style that cannot be read still has its (missing) texture 0.
        data.readable = kind == BuildFileKind::TrackStyle;
        data.readError = error;
        return data;
    }
    switch (kind) {
        case BuildFileKind::Model:
            parseModel(bytes, data);
            break;
        case BuildFileKind::Mesh:
            parseMesh(bytes, data);
            break;
        case BuildFileKind::TrackStyle:
            parseTrackStyle(bytes, data);
            break;
    }
    return data;
}

QString meshNameWithoutExtension(const QString& name)
{
    if (name.endsWith(QLatin1String(".mod2"), Qt::CaseInsensitive))
        return name.left(name.size() - 5);
    return name;
}

}  // namespace BuildFileReader
