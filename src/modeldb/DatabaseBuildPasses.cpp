#include "modeldb/DatabaseBuild.h"

#include "modeldb/FilePrefetcher.h"
#include "shell/ResourceScan.h"
#include "support/EepPath.h"
#include "support/TextCompare.h"

#include <QDir>
#include <atomic>
#include <iterator>
#include <memory>
#include <thread>

// The passes of a build: finding the files of each, reading them ahead and
// entering them in batches.

namespace {

// A batch of files is committed once it has been open this long.
constexpr qint64 kBatchMs = 1000;

const JobStatus kCounting(QStringLiteral("Verzeichisse zählen"), QStringLiteral("Counting folders"));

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

}  // namespace

struct DatabaseBuild::Pass {
    BuildFileKind kind;
    QString scanRoot;    // native folder the scan starts in
    QString relativeTo;  // the stored paths are relative to this folder
    QString extension;
    qint16 countLevel;
    qint16 collectLevel;
    JobStatus collectText;
    JobStatus processText;
};

// The files a pass found, as stored and as this system names them, and their reading.
struct DatabaseBuild::FoundFiles {
    FoundFiles(BuildFileKind kind, bool threaded) : prefetcher(kind, threaded) {}
    FilePrefetcher prefetcher;
    QStringList paths;
    QStringList keys;  // of the paths, as the tables compare them
    QStringList nativePaths;
    qint64 folders = 0;        // counted: the progress maximum of the collection
    qint64 foldersLooked = 0;  // the collection's last progress
};

namespace {

// The job of a scan made on a thread of its own: its progress goes nowhere,
// and the build stops it through an atomic flag.
class AheadJob : public JobContext {
public:
    bool cancelRequested() const override { return m_cancel.load(std::memory_order_relaxed); }
    void requestCancel() override { m_cancel.store(true, std::memory_order_relaxed); }
    void clearCancel() override { m_cancel.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancel{false};
};

}  // namespace

// The scan of the next pass, made while this pass enters its files: the
// scan needs one processor core and the file system, and made at the start
// of its pass it would leave the other core without files to read. Its
// files are read as it finds them, as in a scan of their own pass.
struct DatabaseBuild::ScanAhead {
    ~ScanAhead() { stop(); }
    // For a build that ends before it reaches that pass.
    void stop()
    {
        if (!thread.joinable())
            return;
        job.requestCancel();
        thread.join();
    }
    std::unique_ptr<FoundFiles> take()
    {
        if (thread.joinable())
            thread.join();
        return std::move(found);
    }

    std::unique_ptr<FoundFiles> found;
    AheadJob job;
    std::thread thread;
};

DatabaseBuild::PassEnd DatabaseBuild::runPasses()
{
    // The file of a full build takes the database's place only when it is
    // complete, and is synced once before that (clsADO::replaceFile): until
    // then a journal on disk and a sync at every commit would protect
    // nothing and keep the build waiting for the disk. The journal stays in
    // memory, so that a failed statement is still undone.
    if (!m_partial.isEmpty() && (!m_db.execute(QStringLiteral("PRAGMA journal_mode=MEMORY")) ||
                                 !m_db.execute(QStringLiteral("PRAGMA synchronous=OFF")))) {
        fatal(Fault::Create, QStringLiteral("cannot set up the new database: %1").arg(databaseReason()));
        return PassEnd::Failed;
    }
    const QString resources = m_settings.resourceFolder.isEmpty()
                                  ? QString()
                                  : QDir::cleanPath(QDir::fromNativeSeparators(m_settings.resourceFolder));
    const auto folderOf = [&resources](const QString& name) {
        return resources.isEmpty() ? QString() : QDir::cleanPath(EepPath::toNative(resources, name));
    };
    const QString meshes = folderOf(QStringLiteral("Modelle"));
    const Pass passes[] = {
        {BuildFileKind::Model, resources, resources, QStringLiteral(".gsb"), 0, 0,
         JobStatus(QStringLiteral("GSB-Dateien einlesen"), QStringLiteral("Collecting model files")),
         JobStatus(QStringLiteral("GSB-Dateien verarbeiten"), QStringLiteral("Processing model files"))},
        {BuildFileKind::Mesh, meshes, meshes, QStringLiteral(".mod2"), 1, -1,
         JobStatus(QStringLiteral("MOD2-Dateien einlesen"), QStringLiteral("Collecting mesh files")),
         JobStatus(QStringLiteral("MOD2-Dateien verarbeiten"), QStringLiteral("Processing mesh files"))},
        {BuildFileKind::TrackStyle, folderOf(QStringLiteral("Gleisstile")), resources, QStringLiteral(".def"), 1, -1,
         JobStatus(QStringLiteral("Splines einlesen"), QStringLiteral("Collecting track styles")),
         JobStatus(QStringLiteral("Splines verarbeiten"), QStringLiteral("Processing track styles"))},
    };
    ScanAhead ahead;
    const size_t count = std::size(passes);
    for (size_t i = 0; i < count; ++i) {
        const PassEnd end = runPass(passes[i], i + 1 < count ? &passes[i + 1] : nullptr, ahead);
        if (end != PassEnd::Done)
            return end;
    }
    return PassEnd::Done;
}

DatabaseBuild::PassEnd DatabaseBuild::runPass(const Pass& pass, const Pass* next, ScanAhead& ahead)
{
    std::unique_ptr<FoundFiles> scanned = ahead.take();
    if (scanned) {
        // What the scan would have shown, had it run now.
        m_job.setMaximum(0);
        m_job.setStatus(kCounting);
        m_job.setMaximum(scanned->folders);
        m_job.setStatus(pass.collectText);
        m_job.progress(scanned->foldersLooked);
    } else {
        scanned = std::make_unique<FoundFiles>(pass.kind, m_settings.prefetch);
        collect(pass, *scanned, m_job);
    }
    FoundFiles& found = *scanned;
    // An update learns which files the database holds while the first files
    // are read (they are parsed all the same, not knowing it).
    if (!m_filesLoaded) {
        if (!loadFileRows()) {
            fatal(Fault::Read, QStringLiteral("cannot read the entered files: %1").arg(databaseReason()));
            return PassEnd::Failed;
        }
        m_filesLoaded = true;
    }
    // Without reading ahead everything runs on this thread, one step after the other.
    if (next && m_settings.prefetch) {
        // The next pass's scan looks up the rows of its own file table,
        // which this pass does not change.
        ahead.found = std::make_unique<FoundFiles>(next->kind, true);
        ahead.thread = std::thread([this, next, &ahead] { collect(*next, *ahead.found, ahead.job); });
    }
    m_job.yield();
    if (m_job.cancelRequested())
        return PassEnd::Cancelled;
    if (found.paths.isEmpty())
        return PassEnd::Done;
    m_job.setMaximum(found.paths.size() - 1);
    m_job.setStatus(pass.processText);
    return enterFiles(pass, found);
}

void DatabaseBuild::collect(const Pass& pass, FoundFiles& found, JobContext& job)
{
    const QHash<QString, FileRow>& known = pass.kind == BuildFileKind::Mesh ? m_mod2Files : m_gsbFiles;
    // The files are read while the scan goes on finding them. In an update,
    // a file whose digest the database holds is not parsed.
    QString lastFolder;
    QString lastRelative;
    FileCollection list;
    list.added = [&](const FileEntry& entry) {
        if (entry.folder != lastFolder) {
            lastFolder = entry.folder;
            lastRelative = relativeFolder(entry.folder, pass.relativeTo);
        }
        found.paths.append(lastRelative.isEmpty() ? entry.fileName : lastRelative + QLatin1Char('\\') + entry.fileName);
        found.nativePaths.append(entry.folder.endsWith(QLatin1Char('/'))
                                     ? entry.folder + entry.fileName
                                     : entry.folder + QLatin1Char('/') + entry.fileName);
        // Made here, on the scan's thread, rather than where the rows are written.
        found.keys.append(TextCompare::caseKey(found.paths.last()));
        const auto row = known.isEmpty() ? known.constEnd() : known.constFind(found.keys.last());
        found.prefetcher.add({found.nativePaths.last(), row == known.constEnd() ? QString() : row->hash});
    };

    job.setMaximum(0);
    job.setStatus(kCounting);
    // The collection goes through the folders the count listed, without listing them again.
    ScanListings listings;
    // Without a resource folder there is nothing to scan (an empty path would be the working folder).
    if (!pass.scanRoot.isEmpty())
        CountFolders(pass.scanRoot, job, pass.countLevel, &listings);
    found.folders = job.maximum();
    job.setStatus(pass.collectText);
    if (!pass.scanRoot.isEmpty())
        CollectFiles(pass.scanRoot, list, pass.extension, pass.collectLevel, job, &listings);
    found.foldersLooked = job.count();
    found.prefetcher.finish();
}

DatabaseBuild::PassEnd DatabaseBuild::enterFiles(const Pass& pass, FoundFiles& found)
{
    const qsizetype count = found.paths.size();
    QHash<QString, FileRow>& entered = pass.kind == BuildFileKind::Mesh ? m_mod2Files : m_gsbFiles;
    entered.reserve(entered.size() + count);
    for (qsizetype index = 0; index < count; ++index) {
        BuildFileData data = found.prefetcher.takeNext();
        if (!m_batchOpen && !openBatch())
            return PassEnd::Failed;
        // When SQLite had to give up the whole batch, earlier files went
        // with it: the build cannot go on as if they were entered.
        if (!enterFile(pass.kind, found.paths[index], found.keys[index], found.nativePaths[index], data) ||
            batchLost()) {
            if (!m_fatal.failed())
                fatal(Fault::Lost, QStringLiteral("the database lost its open changes: %1").arg(databaseReason()));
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

bool DatabaseBuild::enterFile(BuildFileKind kind, const QString& path, const QString& key, const QString& nativePath,
                              BuildFileData& data)
{
    switch (kind) {
        case BuildFileKind::Model:
            return processModel(path, key, nativePath, data);
        case BuildFileKind::Mesh:
            return processMesh(path, key, nativePath, data);
        case BuildFileKind::TrackStyle:
            return processTrackStyle(path, key, nativePath, data);
    }
    return false;
}

bool DatabaseBuild::loadFileRows()
{
    const std::pair<Table, QHash<QString, FileRow>*> tables[] = {
        {Table::GsbFiles, &m_gsbFiles},
        {Table::Mod2Files, &m_mod2Files},
    };
    for (const auto& [table, rows] : tables) {
        if (!m_db.execute(DatabaseSchema::fileRowsQuery(table)))
            return false;
        rows->reserve(m_db.RowsCount());
        for (const QVariantList& row : m_db.RecordS().rows)
            rows->insert(TextCompare::caseKey(row[0].toString()), {row[1].toString(), row[2].toLongLong()});
    }
    return true;
}

bool DatabaseBuild::openBatch()
{
    if (!m_db.BeginTrans())
        return fatal(Fault::Write, databaseReason());
    m_batchOpen = true;
    m_batchTimer.start();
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
    if (!m_db.CommitTrans())
        return fatal(Fault::Write, QStringLiteral("cannot commit: %1").arg(databaseReason()));
    return true;
}

bool DatabaseBuild::loadNextIds()
{
    // The IDs AUTOINCREMENT would give: above every ID the table ever had.
    for (auto [table, next] :
         {std::pair{Table::GsbFiles, &m_nextGsbFileId}, std::pair{Table::Mod2Files, &m_nextMod2FileId}}) {
        const QString name = DatabaseSchema::describe(table).name;
        if (!m_db.execute(QStringLiteral("SELECT MAX(ID) FROM ") + name))
            return false;
        qint64 highest = m_db.RecordS().rows.value(0).value(0).toLongLong();
        if (m_db.execute(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {name}) &&
            m_db.RowsCount() > 0)
            highest = std::max(highest, m_db.RecordS().rows[0][0].toLongLong());
        *next = highest + 1;
    }
    return true;
}
