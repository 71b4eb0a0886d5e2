/*
 * Decides whether the files under the catalogue's names in a target folder are its own, clears
 * them, and keeps a record of what a run writes. check() reads the earlier record and gathers the
 * recognised files in m_accepted. startRecord() keeps those that still exist, so removals belong
 * between the two. record() is then called before each file is written, and its first new path
 * creates the record file. The walks through the folder do not follow links, so what lies behind
 * one is neither judged nor deleted.
 */
#include "catalogue/CatalogueTarget.h"

#include "catalogue/CataloguePaths.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueTemplates.h"
#include "support/Cp1252.h"
#include "support/FileBytes.h"
#include "support/FolderListing.h"
#include "support/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

bool CatalogueTarget::isLink(const QFileInfo& info)
{
    // Both are asked, since a Windows junction is not a symbolic link to Qt and would otherwise be
    // walked into like a plain folder.
    return info.isSymbolicLink() || info.isJunction();
}

bool CatalogueTarget::removeFile(const QString& path)
{
    QFile file(path);
    if (file.remove())
        return true;
    // On Windows a read-only file cannot be deleted until it is made writable. A file that has
    // gone in the meantime counts as removed.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return file.remove() || !QFileInfo(path).exists();
}

namespace {

const auto shown = CataloguePaths::shown;

const QString kRecord = QStringLiteral(".trassomat-katalog");
// Must be the record's first line. With another text here, readRecord() would refuse every folder
// that holds an earlier record.
const QByteArray kRecordHead = "Trassomat-Katalog 1";
const QString kPictures = QStringLiteral("Bilder");

// A record of this size is not ours: a catalogue of every EEP model takes a
// few megabytes.
constexpr qint64 kRecordLimit = qint64(256) << 20;
// Where a page of the catalogue shows its generator mark.
constexpr qint64 kHeadBytes = 1024;
// 64 MiB. A log is known by its closing line, so it has to be read to its end and not just at its
// head.
constexpr qint64 kLogLimit = qint64(64) << 20;

QDir::Filters everything()
{
    // Hidden and system entries count too: left out, they would escape the check, and one left in
    // a folder would make rmdir fail in removeTree().
    return QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
}

bool isPage(const QFileInfo& entry)
{
    return entry.fileName().endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

void removePagesBelow(const QString& folder, const std::function<void()>& yield, const std::function<bool()>& cancelled)
{
    yield();
    const QFileInfoList entries = QDir(folder).entryInfoList(everything());
    for (const QFileInfo& entry : entries) {
        // Asked before each entry, while the subfolders are cleared; a true answer here leaves
        // this folder's own pages in place.
        if (cancelled())
            return;
        if (entry.isDir() && !CatalogueTarget::isLink(entry))
            removePagesBelow(entry.filePath(), yield, cancelled);
    }
    for (const QFileInfo& entry : entries) {
        // Links go whatever their name, but of the plain files only pages; other files and the
        // folders themselves stay.
        if (CatalogueTarget::isLink(entry) || (entry.isFile() && isPage(entry)))
            CatalogueTarget::removeFile(entry.filePath());
    }
}

// Removes a folder with everything in it; a link is removed, not followed.
bool removeTree(const QString& path)
{
    bool removed = true;
    for (const QFileInfo& entry : QDir(path).entryInfoList(everything())) {
        // The call stands before "&& removed", so that one failure does not keep the remaining
        // entries from being removed.
        if (entry.isDir() && !CatalogueTarget::isLink(entry))
            removed = removeTree(entry.filePath()) && removed;
        else
            removed = CatalogueTarget::removeFile(entry.filePath()) && removed;
    }
    // rmdir takes only an empty folder, so it fails when anything inside could not be removed.
    return QDir().rmdir(path) && removed;
}

void removeLinksBelow(const QString& path)
{
    for (const QFileInfo& entry : QDir(path).entryInfoList(everything())) {
        // Tested before isDir(), which is also true for a link to a folder and would lead the walk
        // out of the target.
        if (CatalogueTarget::isLink(entry))
            CatalogueTarget::removeFile(entry.filePath());
        else if (entry.isDir())
            removeLinksBelow(entry.filePath());
    }
}

// Up to `limit` bytes of a regular file; false for anything else (a FIFO
// must not make the check wait).
bool readHead(const QString& path, qint64 limit, QByteArray& bytes)
{
    QFile file;
    Failure::Reason why;
    // A file that cannot be opened counts as not recognised, which makes the check refuse the
    // folder rather than replace it.
    if (FileBytes::openForReading(path, file, why) != FileBytes::Opened::Yes)
        return false;
    return FileBytes::readUpTo(file, limit, bytes, why);
}

// A page of the catalogue: every template it starts with names the generator.
bool isCataloguePage(const QString& path)
{
    QByteArray head;
    return readHead(path, kHeadBytes, head) && head.startsWith("<!DOCTYPE html") &&
           head.contains("<meta name=\"generator\" content=\"Trassomat by Tannwald\"");
}

bool isCataloguePicture(const QString& path)
{
    using CatalogueTemplates::Picture;
    QByteArray bytes;
    // 64 KiB, compared with the built-in pictures byte for byte. A built-in picture larger than
    // this would be read cut short and no longer match.
    if (!readHead(path, kHeadBytes * 64, bytes))
        return false;
    for (const Picture picture : {Picture::Kat1, Picture::Kat2, Picture::Logo}) {
        if (bytes == CatalogueTemplates::bytes(picture))
            return true;
    }
    return false;
}

bool isCatalogueSearchData(const QString& path)
{
    QByteArray head;
    return readHead(path, kHeadBytes, head) && head.startsWith(CatalogueSearch::dataHead() + "\r\n");
}

bool isCatalogueLog(const QString& path)
{
    QByteArray bytes;
    // A log that ends before this line is not recognised by its content; only the record can then
    // show that it belongs to the catalogue.
    return readHead(path, kLogLimit, bytes) &&
           bytes.endsWith(Cp1252::encode(QStringLiteral("\r\nFür weitere Infos schauen Sie bitte in die Hilfe.\r\n")));
}

// What a file under one of the catalogue's names gets when the catalogue did not write it.
Failure foreignFile(const QString& path)
{
    return Failure(QStringLiteral("Die Datei %1 stammt nicht vom Modellkatalog; er würde sie ersetzen. Bitte "
                                  "wählen Sie einen anderen Zielordner.")
                       .arg(Failure::quoted(shown(path))),
                   QStringLiteral("%1 was not written by the catalogue and would be replaced; choose another folder")
                       .arg(shown(path)));
}

}  // namespace

// Fixed as an absolute path with "/", since record() forms its relative paths against it and a
// later change of the current folder must not shift them.
CatalogueTarget::CatalogueTarget(const QString& folder)
    : m_folder(QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath()))
{
}

CatalogueTarget::~CatalogueTarget() = default;

const QString& CatalogueTarget::recordName()
{
    return kRecord;
}

const QStringList& CatalogueTarget::ownFiles()
{
    // isOwn() chooses its test by the ending: .html, .gif, .js, and anything else as the log. A
    // new name with another ending needs a test of its own there.
    static const QStringList kFiles = {
        QStringLiteral("index.html"),        QStringLiteral("kata1.html"),       QStringLiteral("kata2.html"),
        QStringLiteral("navi.html"),         QStringLiteral("navi1.html"),       QStringLiteral("navi2.html"),
        QStringLiteral("startseite.html"),   QStringLiteral("startseite1.html"), QStringLiteral("startseite2.html"),
        QStringLiteral("kat1.gif"),          QStringLiteral("kat2.gif"),         QStringLiteral("tannwald.gif"),
        QStringLiteral("Modellkatalog.log"), CatalogueSearch::pageName(),        CatalogueSearch::dataName(),
    };
    return kFiles;
}

const QStringList& CatalogueTarget::ownFolders()
{
    static const QStringList kFolders = {QStringLiteral("Kata1"), QStringLiteral("Kata2"), kPictures};
    return kFolders;
}

QString CatalogueTarget::key(const QString& relative) const
{
#ifdef Q_OS_WIN
    // Windows treats "Bilder" and "bilder" as one folder, other systems may hold both. Everything
    // put into or looked up in m_recorded has to pass through here.
    return relative.toCaseFolded();
#else
    return relative;
#endif
}

Failure CatalogueTarget::readRecord()
{
    m_recorded.clear();
    const QString path = QDir(m_folder).filePath(kRecord);
    const QFileInfo info(path);
    // A link in the record's place is replaced by the record like any other.
    if (isLink(info) || !info.exists())
        return Failure();
    QByteArray bytes;
    if (!readHead(path, kRecordLimit, bytes))
        return foreignFile(path);
    const QList<QByteArray> lines = bytes.split('\n');
    // Trimmed because splitting at "\n" leaves the "\r" of the line end. Splitting gives at least
    // one element, so an empty record is refused here as well.
    if (lines.first().trimmed() != kRecordHead)
        return foreignFile(path);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Only the "\r" is cut, not other spaces, which may belong to a file name.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            m_recorded.insert(key(QString::fromUtf8(line)));
    }
    return Failure();
}

Failure CatalogueTarget::check(const ModelNames& models)
{
    // Each check starts afresh. The model names are only noted as a source here and read when
    // isOwnPicture() first needs them.
    m_accepted.clear();
    m_modelSource = models;
    m_models.clear();
    m_modelsRead = false;
    const QDir folder(m_folder);
    if (!folder.exists())
        return Failure();
    // Has to come before the walk, since isOwn() asks the record first.
    const Failure record = readRecord();
    if (record.failed())
        return record;

    for (const QFileInfo& entry : folder.entryInfoList(everything())) {
        const QString name = entry.fileName();
        // Passed over because the removing methods take away the link itself and leave what it
        // points to.
        if (isLink(entry))
            continue;
        // An entry under neither list of names is ignored, so files of the user's own beside the
        // catalogue do not stand in its way.
        if (ownFolders().contains(name, Qt::CaseInsensitive)) {
            // A plain file here would keep the folder of that name from being made.
            if (!entry.isDir())
                return foreignFile(entry.filePath());
            const QString example = foreignBelow(entry.filePath(), name);
            if (!example.isEmpty()) {
                // Cuts the first folder off, which the message already names:
                // "Bilder/Urlaub/a.png" becomes "Urlaub/a.png".
                const QString inside = shown(example.section(QLatin1Char('/'), 1));
                return Failure(QStringLiteral("Der Ordner %1 enthält Dateien, die nicht vom Modellkatalog stammen "
                                              "(etwa %2). Bitte wählen Sie einen anderen Zielordner.")
                                   .arg(Failure::quoted(shown(entry.filePath())), Failure::quoted(inside)),
                               QStringLiteral("%1 holds files the catalogue did not write (such as %2); choose "
                                              "another folder")
                                   .arg(shown(entry.filePath()), inside));
            }
        } else if (ownFiles().contains(name, Qt::CaseInsensitive)) {
            // A folder under a page's name cannot be removed as a file: the
            // run ends as for a locked file, and nothing in it is touched.
            if (entry.isDir())
                continue;
            if (!isOwn(name, entry))
                return foreignFile(entry.filePath());
            m_accepted.append(name);
        }
    }
    return Failure();
}

// The first file below `folder` (whose path below the target is
// `relative`) that the catalogue did not write, relative to the target;
// "" when there is none.
QString CatalogueTarget::foreignBelow(const QString& folder, const QString& relative)
{
    // Stops at the first foreign file, so after a refusal m_accepted holds only what was seen
    // until then. Folders are never foreign themselves, not even empty ones.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(everything())) {
        const QString path = relative + QLatin1Char('/') + entry.fileName();
        if (isLink(entry))
            continue;
        if (entry.isDir()) {
            const QString found = foreignBelow(entry.filePath(), path);
            if (!found.isEmpty())
                return found;
        } else if (entry.isFile() && isOwn(path, entry)) {
            m_accepted.append(path);
        } else {
            // Also reached by entries that are neither folder nor regular file, such as a FIFO.
            return path;
        }
    }
    return QString();
}

bool CatalogueTarget::isOwn(const QString& relative, const QFileInfo& info)
{
    // A recorded path is enough, whatever the file holds now: a page changed by hand still counts
    // as the catalogue's.
    if (m_recorded.contains(key(relative)))
        return true;
    const QString top = relative.section(QLatin1Char('/'), 0, 0);
    const QString name = info.fileName();
    // "index.html" has depth 0, "Kata1/Haus.html" 1 and "Bilder/Immobilien/Haus1.jpg" 2.
    const int depth = int(relative.count(QLatin1Char('/')));
    if (depth == 0) {
        if (name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
            return isCataloguePage(info.filePath());
        if (name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive))
            return isCataloguePicture(info.filePath());
        if (name.endsWith(QLatin1String(".js"), Qt::CaseInsensitive))
            return isCatalogueSearchData(info.filePath());
        return isCatalogueLog(info.filePath());
    }
    // Explorer's cache of a folder's pictures.
    if (name.compare(QLatin1String("Thumbs.db"), Qt::CaseInsensitive) == 0)
        return true;
    if (top.compare(kPictures, Qt::CaseInsensitive) == 0) {
        if (isOwnPicture(relative))
            return true;
        // What an interrupted write of a picture leaves beside it ("Haus1.jpg.k3X9aQ.trassomat-tmp"),
        // which the next run removes.
        if (!FileBytes::isTemporaryName(name))
            return false;
        // Leads back to the picture's name: without the suffix "Haus1.jpg.k3X9aQ" is left, and
        // cutting at the last dot gives "Haus1.jpg". The leftover is accepted when that picture
        // would be.
        QString picture = relative.chopped(FileBytes::temporarySuffix().size());
        picture.truncate(picture.lastIndexOf(QLatin1Char('.')));
        return m_recorded.contains(key(picture)) || isOwnPicture(picture);
    }
    // By content, pages are recognised only directly in their folder; one that lies deeper has to
    // be in the record.
    return depth == 1 && name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) && isCataloguePage(info.filePath());
}

// "Bilder/Immobilien/Haus1.jpg": the first or second picture of a model of the database.
bool CatalogueTarget::isOwnPicture(const QString& relative)
{
    if (!relative.endsWith(QLatin1String("1.jpg"), Qt::CaseInsensitive) &&
        !relative.endsWith(QLatin1String("2.jpg"), Qt::CaseInsensitive))
        return false;
    // Read only when a picture is met that the record does not name, and at most once for each
    // check. Without a source the set is empty and no picture matches.
    if (!m_modelsRead) {
        m_models = m_modelSource ? m_modelSource() : QSet<QString>();
        m_modelsRead = true;
    }
    // "Bilder/Immobilien/Haus1.jpg" loses "Bilder/" and the five characters "1.jpg", which leaves
    // "immobilien/haus" after case folding. The model names have to come in this form: with "/",
    // case-folded and without ending.
    const QString model = relative.mid(kPictures.size() + 1).chopped(5).toCaseFolded();
    return m_models.contains(model);
}

// Goes by names alone and does not ask isOwn(), so it relies on a check() that has passed.
bool CatalogueTarget::removeOutputs()
{
    bool removed = true;
    for (const QFileInfo& entry : QDir(m_folder).entryInfoList(everything())) {
        const QString name = entry.fileName();
        // A link or a plain file under a folder's name falls through to removeFile(). So does a
        // real folder under a page's name, which cannot be removed that way and makes the result
        // false.
        if (ownFolders().contains(name, Qt::CaseInsensitive) && entry.isDir() && !isLink(entry))
            removed = removeTree(entry.filePath()) && removed;
        else if (ownFiles().contains(name, Qt::CaseInsensitive) || ownFolders().contains(name, Qt::CaseInsensitive))
            removed = removeFile(entry.filePath()) && removed;
    }
    return removed;
}

void CatalogueTarget::removeLinks()
{
    for (const QFileInfo& entry : QDir(m_folder).entryInfoList(everything())) {
        const QString name = entry.fileName();
        const bool folder = ownFolders().contains(name, Qt::CaseInsensitive);
        if (!folder && !ownFiles().contains(name, Qt::CaseInsensitive))
            continue;
        // With the links gone, what is written afterwards under these names lands in the target
        // and not where a link led.
        if (isLink(entry))
            removeFile(entry.filePath());
        else if (folder && entry.isDir())
            removeLinksBelow(entry.filePath());
    }
}

void CatalogueTarget::removePages(const std::function<void()>& yield, const std::function<bool()>& cancelled)
{
    const QDir folder(m_folder);
    for (const QString& kata : {QStringLiteral("Kata1"), QStringLiteral("Kata2")}) {
        const QString path = folder.filePath(kata);
        // Without this test the walk would list the pages behind the link and delete them there.
        if (isLink(QFileInfo(path)))
            removeFile(path);
        else
            removePagesBelow(path, yield, cancelled);
    }
    yield();
    // In the folder itself only the catalogue's own pages and the search's
    // data, which goes with them: whatever else is there is the user's.
    for (const QString& file : FolderListing::of(m_folder).files) {
        // Both conditions are needed: the first spares the .gif pictures and the log, the second
        // spares pages under other names.
        if ((file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
             file.compare(CatalogueSearch::dataName(), Qt::CaseInsensitive) == 0) &&
            ownFiles().contains(file, Qt::CaseInsensitive))
            removeFile(folder.filePath(file));
    }
}

// Takes the error number as an argument, so that the caller reads errno directly after the failed
// call, before another call can change it.
Failure CatalogueTarget::recordFailure(int error) const
{
    const Failure::Reason why = FileBytes::reasonAfter(m_record, error);
    return Failure(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2.")
                       .arg(Failure::quoted(shown(m_record.fileName())), why.german),
                   QStringLiteral("cannot write %1: %2").arg(shown(m_record.fileName()), why.english));
}

void CatalogueTarget::startRecord()
{
    // A closed record makes the next new path in record() write the file anew.
    m_record.close();
    // From here on m_recorded no longer holds the earlier run's paths but those this run has kept
    // or written.
    m_recorded.clear();
    m_kept.clear();
    const QDir folder(m_folder);
    for (const QString& relative : std::as_const(m_accepted)) {
        // Files removed since the check drop out here, and a path accepted twice is kept once.
        if (QFileInfo::exists(folder.filePath(relative)) && !m_recorded.contains(key(relative))) {
            m_recorded.insert(key(relative));
            m_kept.append(relative);
        }
    }
    m_started = true;
}

Failure CatalogueTarget::writeRecord()
{
    const QString path = QDir(m_folder).filePath(kRecord);
    if (!m_started)
        return Failure(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(Failure::quoted(shown(path))),
                       QStringLiteral("cannot write %1: the record was not begun").arg(shown(path)));
    if (Failure made = CreateFolders(m_folder); made.failed())
        return made;
    QByteArray bytes = kRecordHead + "\r\n";
    // The kept files come first, so that a run stopped early still leaves them known to the next
    // check.
    for (const QString& relative : std::as_const(m_kept))
        bytes += relative.toUtf8() + "\r\n";
    // A link in its place is replaced, not written through.
    if (isLink(QFileInfo(path)))
        removeFile(path);
    // Whole or not at all: an earlier record stays until this one replaces it.
    const Failure written = FileBytes::write(path, bytes);
    if (written.failed())
        return written;
    m_record.setFileName(path);
    // Append is needed: WriteOnly alone would empty the file that has just been written.
    if (!m_record.open(QIODevice::WriteOnly | QIODevice::Append))
        return recordFailure(errno);
    return Failure();
}

Failure CatalogueTarget::record(const QString& path)
{
    // For the folder "C:/Katalog", the path "C:\Katalog\Kata1\Haus.html" becomes
    // "Kata1/Haus.html", the form in which check() looks files up.
    const QString relative = QDir(m_folder).relativeFilePath(
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath()));
    // Files that were kept or already noted need no second line; a call for one of them does not
    // create the record either.
    if (m_recorded.contains(key(relative)))
        return Failure();
    // Made with the first file the run writes, so that a run that writes
    // nothing leaves the folder as it was.
    if (!m_record.isOpen()) {
        const Failure begun = writeRecord();
        if (begun.failed())
            return begun;
    }
    const QByteArray line = relative.toUtf8() + "\r\n";
    // On disk before the file it names is begun.
    if (!FileBytes::writeAll(m_record, line.constData(), line.size()) || !m_record.flush())
        return recordFailure(errno);
    // Entered only after the line was written, so that a path whose line failed is tried again and
    // not taken as recorded.
    m_recorded.insert(key(relative));
    return Failure();
}
