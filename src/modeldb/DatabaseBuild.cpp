#include "modeldb/DatabaseBuild.h"

#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseLock.h"
#include "modeldb/DatabaseSchema.h"
#include "modeldb/FilePrefetcher.h"
#include "shell/ResourceScan.h"
#include "support/Cp1252.h"
#include "support/EepPath.h"
#include "support/JobContext.h"
#include "support/TextCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cmath>

namespace {

const QString kCounting = QStringLiteral("Verzeichisse zählen");
const QString kClosing = QStringLiteral("Datenbank abschließen");

// A batch of files is committed once it has been open this long.
constexpr qint64 kBatchMs = 1000;

// The folder of a file relative to `root`, in EEP's form with "\\"; empty
// for `root` itself, whose files are their bare names, so that a model's
// mesh name "x" finds the mesh "Modelle\\x.mod2".
QString relativeFolder(const QString& folder, const QString& root)
{
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    QString relative;
    if (cleaned.startsWith(root + QLatin1Char('/')))
        relative = cleaned.mid(root.size() + 1);
    else if (cleaned != root)
        relative = QDir(root).relativeFilePath(cleaned);
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return relative;
}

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

struct DatabaseBuild::Pass {
    BuildFileKind kind;
    QString scanRoot;    // native folder the scan starts in
    QString relativeTo;  // the stored paths are relative to this folder
    QString extension;
    qint16 countLevel;
    qint16 collectLevel;
    QString collectText;
    QString processText;
    // In a new database, the tables whose indexes are made once this pass
    // has found its files: the file thread reads them meanwhile.
    QStringList indexedTables;
};

DatabaseBuild::DatabaseBuild(DatabaseBuildSettings settings, JobContext& job)
    : m_settings(std::move(settings)), m_job(job), m_rows(m_db)
{
}

DatabaseBuild::~DatabaseBuild() = default;

QString DatabaseBuild::englishPhase(const QString& german)
{
    static const QHash<QString, QString> phases = {
        {kCounting, QStringLiteral("Counting folders")},
        {QStringLiteral("GSB-Dateien einlesen"), QStringLiteral("Collecting model files")},
        {QStringLiteral("GSB-Dateien verarbeiten"), QStringLiteral("Processing model files")},
        {QStringLiteral("MOD2-Dateien einlesen"), QStringLiteral("Collecting mesh files")},
        {QStringLiteral("MOD2-Dateien verarbeiten"), QStringLiteral("Processing mesh files")},
        {QStringLiteral("Splines einlesen"), QStringLiteral("Collecting track styles")},
        {QStringLiteral("Splines verarbeiten"), QStringLiteral("Processing track styles")},
        {kClosing, QStringLiteral("Finishing the database")},
        {finishedText(), QStringLiteral("Done")},
        {failedText(), QStringLiteral("Failed")},
    };
    return phases.value(german, german);
}

QString DatabaseBuild::errorLogText(const QStringList& errors, const QDateTime& end)
{
    const QString newline = QStringLiteral("\r\n");
    QString text = QStringLiteral("Bei der Datenbankerstellung am ") +
                   end.toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
                   QStringLiteral(" sind folgende Fehler aufgetreten:") + newline;
    text += QString(81, QLatin1Char('=')) + newline + newline;
    for (const QString& error : errors)
        text += error + newline + newline;
    return text;
}

DatabaseBuildResult DatabaseBuild::run()
{
    m_result = DatabaseBuildResult();
    m_partial.clear();
    m_database = DatabaseCheck::databaseFile(m_settings.databaseFolder);
    // The folder first, so that the first build in a new folder is locked as well.
    if (!m_settings.databaseFolder.isEmpty())
        QDir().mkpath(QDir::fromNativeSeparators(m_settings.databaseFolder));
    DatabaseLock lock(m_settings.databaseFolder);
    if (!lock.take()) {
        m_result.refusal = DatabaseLock::buildRefusedGerman(m_database);
        return failureEnd(DatabaseLock::buildRefusedEnglish(m_database, lock.fileName()));
    }
    // What a full build left that was killed (the lock says none runs now)
    // must not be taken for the start of this one.
    const QString partial = m_database + QStringLiteral(".tmp");
    for (const QString& leftover :
         {partial, partial + QStringLiteral(".compacted"), partial + QStringLiteral(".neu")}) {
        if (!clsADO::deleteFile(leftover))
            return failureEnd(
                QStringLiteral("cannot delete %1, left by an earlier build").arg(QDir::toNativeSeparators(leftover)));
    }
    if (!m_settings.update)
        m_partial = partial;
    m_db.file = m_settings.update ? m_database : m_partial;
    if (!m_db.openDB(m_settings.password))
        return failureEnd(m_db.lastError());
    // Tables of another layout (an older version's, without the case keys)
    // cannot be brought up to date file by file: the update becomes a full
    // build, which replaces them only once it is complete.
    if (m_settings.update && DatabaseSchema::hasTables(m_db) && DatabaseSchema::hasCurrentLayout(m_db) == false) {
        m_db.closeDB();
        m_settings.update = false;
        m_partial = partial;
        m_db.file = m_partial;
        m_result.warning = QStringLiteral("the database had the layout of another version and was built anew");
        if (!m_db.openDB(m_settings.password))
            return failureEnd(m_db.lastError());
    }

    // The tables of a new database, the emptied status table and, in an
    // update, the indexes an interrupted build may not have made yet are
    // committed together before any file is entered: from here on the
    // database counts as incomplete.
    if (!m_db.BeginTrans())
        return failureEnd(m_db.lastError());
    if (!m_settings.update) {
        for (const QString& statement :
             DatabaseSchema::tableStatements() + QStringList{DatabaseSchema::layoutStatement()}) {
            if (!m_db.execute(statement))
                return failureEnd(QStringLiteral("cannot create the tables: %1").arg(m_db.lastError()));
        }
    }
    if (!m_db.execute(QStringLiteral("DELETE FROM status")))
        return failureEnd(QStringLiteral("cannot empty the status table: %1").arg(m_db.lastError()));
    if (m_settings.update) {
        for (const QString& statement : DatabaseSchema::indexStatements()) {
            if (!m_db.execute(statement))
                return failureEnd(QStringLiteral("cannot create the indexes: %1").arg(m_db.lastError()));
        }
    }
    if (!m_db.CommitTrans())
        return failureEnd(m_db.lastError());
    m_gsbFiles.clear();
    m_mod2Files.clear();
    m_filesLoaded = !m_settings.update;
    if (!loadNextIds())
        return failureEnd(QStringLiteral("cannot read the entered files: %1").arg(m_db.lastError()));

    const QString resources = m_settings.resourceFolder.isEmpty()
                                  ? QString()
                                  : QDir::cleanPath(QDir::fromNativeSeparators(m_settings.resourceFolder));
    const auto folderOf = [&resources](const QString& name) {
        return resources.isEmpty() ? QString() : QDir::cleanPath(EepPath::toNative(resources, name));
    };
    const QString meshes = folderOf(QStringLiteral("Modelle"));
    const Pass passes[] = {
        {BuildFileKind::Model,
         resources,
         resources,
         QStringLiteral(".gsb"),
         0,
         0,
         QStringLiteral("GSB-Dateien einlesen"),
         QStringLiteral("GSB-Dateien verarbeiten"),
         {}},
        {BuildFileKind::Mesh,
         meshes,
         meshes,
         QStringLiteral(".mod2"),
         1,
         -1,
         QStringLiteral("MOD2-Dateien einlesen"),
         QStringLiteral("MOD2-Dateien verarbeiten"),
         {QStringLiteral("gsb"), QStringLiteral("gsbfiles"), QStringLiteral("Achsen"), QStringLiteral("gsbinfo")}},
        {BuildFileKind::TrackStyle,
         folderOf(QStringLiteral("Gleisstile")),
         resources,
         QStringLiteral(".def"),
         1,
         -1,
         QStringLiteral("Splines einlesen"),
         QStringLiteral("Splines verarbeiten"),
         {}},
    };
    for (const Pass& pass : passes) {
        const PassEnd end = runPass(pass);
        if (end == PassEnd::Failed)
            return failureEnd(m_fatal);
        if (end == PassEnd::Cancelled) {
            m_result.cancelled = true;
            if (!commitBatch())
                return failureEnd(m_fatal);
            return closingSteps();
        }
    }

    // The normal end; the error log follows once the database is in place.
    if (closing)
        closing();
    if (!writeStatusRows())
        return failureEnd(QStringLiteral("cannot write the status rows: %1").arg(m_db.lastError()));
    return closingSteps();
}

DatabaseBuild::PassEnd DatabaseBuild::runPass(const Pass& pass)
{
    const QHash<QString, FileRow>& known = pass.kind == BuildFileKind::Mesh ? m_mod2Files : m_gsbFiles;
    // The files are read while the scan goes on finding them. In an update,
    // a file whose digest the database holds is not parsed.
    FilePrefetcher prefetcher(pass.kind, m_settings.prefetch);
    QStringList paths;
    QStringList nativePaths;
    QString lastFolder;
    QString lastRelative;
    FileCollection list;
    list.added = [&](const FileEntry& entry) {
        if (entry.folder != lastFolder) {
            lastFolder = entry.folder;
            lastRelative = relativeFolder(entry.folder, pass.relativeTo);
        }
        paths.append(lastRelative.isEmpty() ? entry.fileName : lastRelative + QLatin1Char('\\') + entry.fileName);
        nativePaths.append(entry.folder.endsWith(QLatin1Char('/')) ? entry.folder + entry.fileName
                                                                   : entry.folder + QLatin1Char('/') + entry.fileName);
        const auto found = known.isEmpty() ? known.constEnd() : known.constFind(TextCompare::caseKey(paths.last()));
        prefetcher.add({nativePaths.last(), found == known.constEnd() ? QString() : found->hash});
    };

    m_job.setMaximum(0);
    m_job.setStatus(kCounting);
    // Without a resource folder there is nothing to scan (an empty path would be the working folder).
    if (!pass.scanRoot.isEmpty())
        CountFolders(pass.scanRoot, m_job, pass.countLevel);
    m_job.setStatus(pass.collectText);
    if (!pass.scanRoot.isEmpty())
        CollectFiles(pass.scanRoot, list, pass.extension, pass.collectLevel, m_job);
    prefetcher.finish();
    // An update learns which files the database holds while the first files
    // are read (they are parsed all the same, not knowing it).
    if (!m_filesLoaded) {
        if (!loadFileRows()) {
            m_fatal = QStringLiteral("cannot read the entered files: %1").arg(m_db.lastError());
            return PassEnd::Failed;
        }
        m_filesLoaded = true;
    }
    m_job.yield();
    if (m_job.cancelRequested())
        return PassEnd::Cancelled;
    const qsizetype count = paths.size();
    if (count == 0)
        return PassEnd::Done;
    m_job.setMaximum(count - 1);
    m_job.setStatus(pass.processText);
    if (!m_settings.update && !pass.indexedTables.isEmpty() &&
        !createIndexes(DatabaseSchema::indexStatements(pass.indexedTables)))
        return PassEnd::Failed;
    QHash<QString, FileRow>& entered = pass.kind == BuildFileKind::Mesh ? m_mod2Files : m_gsbFiles;
    entered.reserve(entered.size() + count);

    for (qsizetype index = 0; index < count; ++index) {
        BuildFileData data = prefetcher.takeNext();
        if (!m_batchOpen) {
            if (!m_db.BeginTrans()) {
                m_fatal = m_db.lastError();
                return PassEnd::Failed;
            }
            m_batchOpen = true;
            m_batchTimer.start();
        }
        bool ok = false;
        switch (pass.kind) {
            case BuildFileKind::Model:
                ok = processModel(paths[index], nativePaths[index], data);
                break;
            case BuildFileKind::Mesh:
                ok = processMesh(paths[index], nativePaths[index], data);
                break;
            case BuildFileKind::TrackStyle:
                ok = processTrackStyle(paths[index], nativePaths[index], data);
                break;
        }
        // When SQLite had to give up the whole batch, earlier files went
        // with it: the build cannot go on as if they were entered.
        if (!ok || batchLost()) {
            if (m_fatal.isEmpty())
                m_fatal = QStringLiteral("the database lost its open changes: %1").arg(m_db.lastError());
            return PassEnd::Failed;
        }
        if (m_batchTimer.elapsed() >= kBatchMs && !commitBatch())
            return PassEnd::Failed;
        // What was entered so far stays.
        if (m_job.cancelRequested())
            return PassEnd::Cancelled;
        m_job.progress(index);
        if (index % 5 == 0)
            m_job.yield();
    }
    // The batch goes on into the next pass.
    return PassEnd::Done;
}

bool DatabaseBuild::loadFileRows()
{
    const std::pair<QString, QHash<QString, FileRow>*> tables[] = {
        {QStringLiteral("SELECT gsbfile, hash, ID FROM gsbfiles"), &m_gsbFiles},
        {QStringLiteral("SELECT mod2file, hash, ID FROM mod2files"), &m_mod2Files},
    };
    for (const auto& [query, rows] : tables) {
        if (!m_db.execute(query))
            return false;
        rows->reserve(m_db.RowsCount());
        for (const QVariantList& row : m_db.RecordS().rows)
            rows->insert(TextCompare::caseKey(row[0].toString()), {row[1].toString(), row[2].toLongLong()});
    }
    return true;
}

bool DatabaseBuild::createIndexes(const QStringList& statements)
{
    if (!flushRows())
        return false;
    if (!m_batchOpen) {
        if (!m_db.BeginTrans()) {
            m_fatal = m_db.lastError();
            return false;
        }
        m_batchOpen = true;
        m_batchTimer.start();
    }
    // Sorting for the indexes may use a second thread.
    m_db.execute(QStringLiteral("PRAGMA threads=2"));
    for (const QString& statement : statements) {
        if (!m_db.execute(statement)) {
            m_fatal = QStringLiteral("cannot create the indexes: %1").arg(m_db.lastError());
            return false;
        }
    }
    return true;
}

bool DatabaseBuild::batchLost() const
{
    return m_batchOpen && m_db.TransStatus() == 0;
}

bool DatabaseBuild::commitBatch()
{
    if (!m_batchOpen)
        return true;
    if (!flushRows())
        return false;
    m_batchOpen = false;
    if (!m_db.CommitTrans()) {
        m_fatal = QStringLiteral("cannot commit: %1").arg(m_db.lastError());
        return false;
    }
    return true;
}

void DatabaseBuild::ensureParsed(BuildFileData& data, const QString& nativePath, BuildFileKind kind)
{
    if (!data.parsed)
        data = BuildFileReader::read(nativePath, kind);
}

bool DatabaseBuild::deleteRows(const QStringList& statements, qint64 id, const QString& path)
{
    // Rows still queued must be in the tables before anything is deleted from them.
    if (!flushRows())
        return false;
    for (const QString& statement : statements) {
        if (!m_db.execute(statement, {id})) {
            m_fatal = QStringLiteral("cannot enter %1: %2").arg(path, m_db.lastError());
            return false;
        }
    }
    return true;
}

bool DatabaseBuild::queue(BufferedInserts::Table table, std::initializer_list<QVariant> values)
{
    if (m_rows.add(table, values))
        return true;
    m_fatal = QStringLiteral("cannot enter files: %1").arg(m_db.lastError());
    return false;
}

bool DatabaseBuild::flushRows()
{
    if (m_rows.flush())
        return true;
    m_fatal = QStringLiteral("cannot enter files: %1").arg(m_db.lastError());
    return false;
}

bool DatabaseBuild::loadNextIds()
{
    // The IDs AUTOINCREMENT would give: above every ID the table ever had.
    for (auto [table, next] : {std::pair{QStringLiteral("gsbfiles"), &m_nextGsbFileId},
                               std::pair{QStringLiteral("mod2files"), &m_nextMod2FileId}}) {
        if (!m_db.execute(QStringLiteral("SELECT MAX(ID) FROM ") + table))
            return false;
        qint64 highest = m_db.RecordS().rows.value(0).value(0).toLongLong();
        if (m_db.execute(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {table}) &&
            m_db.RowsCount() > 0)
            highest = std::max(highest, m_db.RecordS().rows[0][0].toLongLong());
        *next = highest + 1;
    }
    return true;
}

// Each file is checked against what the tables take before anything of it
// is written, so that it goes in completely or not at all without a
// savepoint of its own (which would copy every page it touches). A write
// that fails all the same (a full disk, a damaged file) ends the build.

bool DatabaseBuild::processModel(const QString& path, const QString& nativePath, BuildFileData& data)
{
    const QString key = TextCompare::caseKey(path);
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
    QStringList meshes;
    meshes.reserve(data.meshNames.size());
    for (const QString& mesh : std::as_const(data.meshNames)) {
        meshes.append(mesh + QStringLiteral(".mod2"));
        if (!fitsColumn(meshes.last())) {
            m_result.errors.append(QStringLiteral("Datei ") + name +
                                   QStringLiteral(" konnte nicht verarbeitet werden, da die Datei \r\n") + mesh +
                                   QStringLiteral(".mod2 nicht verarbeitbar ist"));
            return true;
        }
    }

    if (existing != m_gsbFiles.constEnd() && !deleteRows({QStringLiteral("DELETE FROM gsb WHERE gsbfile_ID=?"),
                                                          QStringLiteral("DELETE FROM Achsen WHERE gsbfile_ID=?"),
                                                          QStringLiteral("DELETE FROM gsbfiles WHERE ID=?"),
                                                          QStringLiteral("DELETE FROM gsbinfo WHERE gsbfile_ID=?")},
                                                         existing->id, path))
        return false;
    const qint64 id = m_nextGsbFileId++;
    if (!queue(BufferedInserts::GsbFiles, {path, key, data.digest, id}))
        return false;
    for (const QString& axis : std::as_const(data.axes)) {
        if (!queue(BufferedInserts::Achsen, {id, axis}))
            return false;
    }
    for (const QString& mesh : std::as_const(meshes)) {
        if (!queue(BufferedInserts::Gsb, {id, mesh, TextCompare::caseKey(mesh)}))
            return false;
    }
    m_gsbFiles.insert(key, {data.digest, id});
    return true;
}

bool DatabaseBuild::processMesh(const QString& path, const QString& nativePath, BuildFileData& data)
{
    const QString key = TextCompare::caseKey(path);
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
    if (existing != m_mod2Files.constEnd() &&
        !deleteRows({QStringLiteral("DELETE FROM Beleuchtung WHERE mod2file_ID=?"),
                     QStringLiteral("DELETE FROM Textur WHERE mod2file_ID=?"),
                     QStringLiteral("DELETE FROM mod2files WHERE ID=?")},
                    existing->id, path))
        return false;
    const qint64 id = m_nextMod2FileId++;
    if (!queue(BufferedInserts::Mod2Files, {path, key, data.digest, id}))
        return false;
    if (data.readable) {
        for (qint32 i = 1; i <= data.textures.count(); ++i) {
            if (!queue(BufferedInserts::Textur, {id, data.textures.Item(i)}))
                return false;
        }
        for (qint32 i = 1; i <= data.lights.count(); ++i) {
            if (!queue(BufferedInserts::Beleuchtung, {id, data.lights.Item(i)}))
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

bool DatabaseBuild::processTrackStyle(const QString& path, const QString& nativePath, BuildFileData& data)
{
    const QString key = TextCompare::caseKey(path);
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
        // Entered as a model and as a mesh of its own; the catalogue keeps no description of it.
        if (!deleteRows({QStringLiteral("DELETE FROM gsb WHERE gsbfile_ID=?"),
                         QStringLiteral("DELETE FROM Achsen WHERE gsbfile_ID=?"),
                         QStringLiteral("DELETE FROM gsbfiles WHERE ID=?")},
                        existing->id, path))
            return false;
        const auto mesh = m_mod2Files.constFind(key);
        if (mesh != m_mod2Files.constEnd() &&
            !deleteRows({QStringLiteral("DELETE FROM Beleuchtung WHERE mod2file_ID=?"),
                         QStringLiteral("DELETE FROM Textur WHERE mod2file_ID=?"),
                         QStringLiteral("DELETE FROM mod2files WHERE ID=?")},
                        mesh->id, path))
            return false;
    }
    const qint64 fileId = m_nextGsbFileId++;
    const qint64 meshId = m_nextMod2FileId++;
    if (!queue(BufferedInserts::GsbFiles, {path, key, data.digest, fileId}) ||
        !queue(BufferedInserts::Gsb, {fileId, path, key}) ||
        !queue(BufferedInserts::Mod2Files, {path, key, data.digest, meshId}) ||
        !queue(BufferedInserts::Textur, {meshId, wholeNumber(data.trackTexture)}))
        return false;
    m_gsbFiles.insert(key, {data.digest, fileId});
    m_mod2Files.insert(key, {data.digest, meshId});
    return true;
}

bool DatabaseBuild::writeErrorLog()
{
    const QString folder = QDir::fromNativeSeparators(m_settings.databaseFolder);
    const QString path = QDir(folder).filePath(QStringLiteral("db_fehler.txt"));
    QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(Cp1252::encode(errorLogText(m_result.errors, QDateTime::currentDateTime())));
    if (!file.commit())
        return false;
    m_result.errorLog = path;
    return true;
}

bool DatabaseBuild::writeStatusRows()
{
    // The last files, the indexes of a new database and all six status rows
    // are committed together: a build that stops before leaves no partial
    // proof of completeness behind.
    if (batchLost())
        return false;
    if (!m_settings.update) {
        if (!createIndexes(DatabaseSchema::indexStatements()))
            return false;
    } else if (!flushRows() || (!m_batchOpen && !m_db.BeginTrans())) {
        return false;
    }
    m_batchOpen = false;
    for (const DatabaseSchema::StatusRow& status : DatabaseSchema::statusRows()) {
        const qint64 count = DatabaseSchema::rowCount(m_db, status.table);
        if (count < 0 || !m_db.execute(QStringLiteral("INSERT INTO status VALUES (?, ?)"),
                                       {status.typ, DatabaseSchema::countDigest(count)}))
            return false;
    }
    return m_db.CommitTrans();
}

DatabaseBuildResult DatabaseBuild::failureEnd(const QString& reason)
{
    m_db.closeDB();
    // The database in place stays as it was.
    if (!m_partial.isEmpty())
        clsADO::deleteFile(m_partial);
    m_job.clearCancel();
    m_job.setStatus(failedText());
    m_result.failed = true;
    m_result.failure = reason;
    return m_result;
}

DatabaseBuildResult DatabaseBuild::closingSteps()
{
    QStringList warnings;
    if (!m_result.warning.isEmpty())
        warnings.append(m_result.warning);
    if (!m_partial.isEmpty() && m_result.cancelled && QFileInfo::exists(m_database)) {
        // A cancelled full build leaves the database it would have replaced.
        m_db.closeDB();
        clsADO::deleteFile(m_partial);
    } else {
        if (!m_db.Compact())
            warnings.append(QStringLiteral("cannot compact the database: %1").arg(m_db.lastError()));
        m_db.closeDB();
        if (!m_partial.isEmpty() && !putInPlace())
            return failureEnd(m_fatal);
    }
    if (!m_result.cancelled && !m_result.errors.isEmpty() && !writeErrorLog())
        warnings.append(QStringLiteral("cannot write the error log %1")
                            .arg(QDir::toNativeSeparators(
                                QDir(m_settings.databaseFolder).filePath(QStringLiteral("db_fehler.txt")))));
    m_result.warning = warnings.join(QStringLiteral("; "));
    m_job.clearCancel();
    m_job.setStatus(finishedText());
    return m_result;
}

bool DatabaseBuild::putInPlace()
{
    QString error;
    if (clsADO::replaceFile(m_partial, m_database, &error))
        return true;
    m_fatal = QStringLiteral("cannot put the new database in the place of %1: %2; the database there is unchanged")
                  .arg(QDir::toNativeSeparators(m_database), error);
    return false;
}
