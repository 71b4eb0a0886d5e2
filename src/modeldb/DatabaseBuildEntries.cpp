#include "modeldb/DatabaseBuild.h"

#include "support/TextCompare.h"

#include <cmath>

// Entering one file of a pass. Each file is checked against what the tables
// take before anything of it is written, so that it goes in completely or not
// at all without a savepoint of its own (which would copy every page it
// touches). A write that fails all the same (a full disk, a damaged file)
// ends the build.

namespace {

// Whether a text fits a text column of the tables, which hold up to 255
// characters. Counted in code points, as SQLite counts them (and never
// fewer: SQLite stops at a NUL).
bool fitsColumn(const QString& text)
{
    constexpr qsizetype kLength = 255;
    if (text.size() <= kLength)
        return true;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++characters;
    }
    return characters <= kLength;
}

// A whole number as the database stores it.
QVariant wholeNumber(double value)
{
    if (std::fabs(value) < 9.0e15)
        return QVariant(qint64(value));
    return QVariant(value);
}

QString withoutLast(const QString& text, int count)
{
    return text.left(std::max<qsizetype>(0, text.size() - count));
}

}  // namespace

void DatabaseBuild::ensureParsed(BuildFileData& data, const QString& nativePath, BuildFileKind kind)
{
    if (!data.parsed)
        data = BuildFileReader::read(nativePath, kind);
}

bool DatabaseBuild::deleteFile(Table fileTable, qint64 id, const QString& path)
{
    // Rows still queued must be in the tables before anything is deleted from them.
    if (!flushRows())
        return false;
    for (const QString& statement : DatabaseSchema::deleteFileStatements(fileTable)) {
        if (!m_db.execute(statement, {id}))
            return fatal(Fault::EnterFile, QStringLiteral("cannot enter %1: %2").arg(path, databaseReason()), path);
    }
    return true;
}

bool DatabaseBuild::queue(Table table, std::initializer_list<QVariant> values)
{
    if (m_rows.add(table, values))
        return true;
    return fatal(Fault::Enter, QStringLiteral("cannot enter files: %1").arg(databaseReason()));
}

bool DatabaseBuild::flushRows()
{
    if (m_rows.flush())
        return true;
    return fatal(Fault::Enter, QStringLiteral("cannot enter files: %1").arg(databaseReason()));
}

bool DatabaseBuild::processModel(const QString& path, const QString& key, const QString& nativePath,
                                 BuildFileData& data)
{
    const auto existing = m_gsbFiles.constFind(key);
    if (existing != m_gsbFiles.constEnd() && existing->hash == data.digest)
        return true;  // unchanged
    if (!fitsColumn(path)) {
        m_result.errors.append(QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht verarbeitet werden"));
        return true;
    }
    ensureParsed(data, nativePath, BuildFileKind::Model);
    if (!data.readable) {
        m_result.errors.append(QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht gelesen werden"));
        return true;
    }
    const QString name = withoutLast(path, 4);
    for (const QString& axis : std::as_const(data.axes)) {
        if (!fitsColumn(axis)) {
            m_result.errors.append(QStringLiteral("Achsen von ") + name +
                                   QStringLiteral(" konnten nicht verarbeitet werden"));
            return true;
        }
    }
    for (const QString& mesh : std::as_const(data.meshFiles)) {
        if (!fitsColumn(mesh)) {
            m_result.errors.append(QStringLiteral("Datei ") + name +
                                   QStringLiteral(" konnte nicht verarbeitet werden, da die Datei \r\n") + mesh +
                                   QStringLiteral(" nicht verarbeitbar ist"));
            return true;
        }
    }

    if (existing != m_gsbFiles.constEnd() && !deleteFile(Table::GsbFiles, existing->id, path))
        return false;
    const qint64 id = m_nextGsbFileId++;
    if (!queue(Table::GsbFiles, {path, data.digest, id, key}))
        return false;
    for (const QString& axis : std::as_const(data.axes)) {
        if (!queue(Table::Achsen, {id, axis}))
            return false;
    }
    for (qsizetype i = 0; i < data.meshFiles.size(); ++i) {
        if (!queue(Table::Gsb, {id, data.meshFiles[i], data.meshKeys[i]}))
            return false;
    }
    m_gsbFiles.insert(key, {data.digest, id});
    return true;
}

bool DatabaseBuild::processMesh(const QString& path, const QString& key, const QString& nativePath, BuildFileData& data)
{
    const auto existing = m_mod2Files.constFind(key);
    if (existing != m_mod2Files.constEnd() && existing->hash == data.digest)
        return true;  // unchanged
    const QString name = withoutLast(path, 5);
    if (!fitsColumn(path)) {
        m_result.errors.append(QStringLiteral("Datei ") + name +
                               QStringLiteral(".mod2 konnte nicht verarbeitet werden (Dateinamensfehler)."));
        return true;
    }
    ensureParsed(data, nativePath, BuildFileKind::Mesh);

    // The models' rows in gsb stay: they name the mesh by its path, not its ID.
    if (existing != m_mod2Files.constEnd() && !deleteFile(Table::Mod2Files, existing->id, path))
        return false;
    const qint64 id = m_nextMod2FileId++;
    if (!queue(Table::Mod2Files, {path, data.digest, id, key}))
        return false;
    if (data.readable) {
        for (qint32 i = 1; i <= data.textures.count(); ++i) {
            if (!queue(Table::Textur, {id, data.textures.Item(i)}))
                return false;
        }
        for (qint32 i = 1; i <= data.lights.count(); ++i) {
            if (!queue(Table::Beleuchtung, {id, data.lights.Item(i)}))
                return false;
        }
    } else {
        // The mesh keeps its row with its digest, so an update does not try it again until it changes.
        m_result.errors.append(QStringLiteral("Datei Modelle\\") + name +
                               QStringLiteral(".mod2 konnte nicht gelesen werden."));
    }
    m_mod2Files.insert(key, {data.digest, id});
    return true;
}

bool DatabaseBuild::processTrackStyle(const QString& path, const QString& key, const QString& nativePath,
                                      BuildFileData& data)
{
    const auto existing = m_gsbFiles.constFind(key);
    if (existing != m_gsbFiles.constEnd() && existing->hash == data.digest)
        return true;  // unchanged
    // Its path goes into gsbfiles, gsb and mod2files alike.
    if (!fitsColumn(path)) {
        m_result.errors.append(QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht verarbeitet werden"));
        return true;
    }
    ensureParsed(data, nativePath, BuildFileKind::TrackStyle);

    if (existing != m_gsbFiles.constEnd()) {
        // Entered as a model and as a mesh of its own, each with every row
        // that holds its old ID, so that nothing is left behind under it.
        if (!deleteFile(Table::GsbFiles, existing->id, path))
            return false;
        const auto mesh = m_mod2Files.constFind(key);
        if (mesh != m_mod2Files.constEnd() && !deleteFile(Table::Mod2Files, mesh->id, path))
            return false;
    }
    const qint64 fileId = m_nextGsbFileId++;
    const qint64 meshId = m_nextMod2FileId++;
    if (!queue(Table::GsbFiles, {path, data.digest, fileId, key}) || !queue(Table::Gsb, {fileId, path, key}) ||
        !queue(Table::Mod2Files, {path, data.digest, meshId, key}) ||
        !queue(Table::Textur, {meshId, wholeNumber(data.trackTexture)}))
        return false;
    m_gsbFiles.insert(key, {data.digest, fileId});
    m_mod2Files.insert(key, {data.digest, meshId});
    return true;
}
