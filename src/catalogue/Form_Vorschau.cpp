#include "catalogue/Form_Vorschau.h"

#include "catalogue/CatalogueHtml.h"
#include "catalogue/CataloguePictures.h"
#include "catalogue/CatalogueTarget.h"
#include "catalogue/CatalogueTemplates.h"
#include "catalogue/EEP_Kategorien.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseLock.h"
#include "modeldb/clsADO.h"
#include "shell/Documents.h"
#include "support/Cp1252.h"
#include "support/DesktopSession.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"
#include "support/FolderListing.h"
#include "support/Folders.h"
#include "support/INI_Dateien.h"
#include "support/JobContext.h"
#include "support/TextCompare.h"
#include "support/UserDialogs.h"
#include "support/clsIniFile.h"
#include "support/clsLliste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>

using CatalogueTemplates::Template;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kKata1 = QStringLiteral("Kata1");
const QString kKata2 = QStringLiteral("Kata2");
const QString kPictures = QStringLiteral("Bilder");
const QString kLog = QStringLiteral("Modellkatalog.log");

// Cached descriptions go into the database in batches: one transaction a
// second instead of one per model.
constexpr qint64 kCommitMs = 1000;

QByteArray ansi(const QString& text)
{
    return Cp1252::encode(text);
}

QString native(const QString& folder, const QString& name)
{
    return QDir(QDir::fromNativeSeparators(folder)).filePath(name);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The values of a section of Categories\Models.ini by key, as GetProfile
// finds them (the first section of that name, its first key of that name),
// without searching the section again for every key.
class SectionKeys {
public:
    SectionKeys(const clsIniFile& file, const QString& section)
    {
        for (const clsIniFile::Section& candidate : file.sections()) {
            if (candidate.Name.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            m_count = qint32(candidate.Profiles.size());
            for (const clsIniFile::Profile& profile : candidate.Profiles) {
                const QString key = profile.Key.toUpper();
                if (!m_values.contains(key))
                    m_values.insert(key, profile.Value);
            }
            break;
        }
    }
    // GetProfileCount: -1 for a missing section.
    qint32 count() const { return m_count; }
    QString value(const QString& key) const
    {
        QString text = m_values.value(key.toUpper());
        return TrimIniValue(text);
    }

private:
    qint32 m_count = -1;
    QHash<QString, QString> m_values;
};

}  // namespace

// The files a run writes piece by piece. The page being filled stays open
// between models; the first failure is kept, and every later write is refused.
class Form_Vorschau::PageFiles {
public:
    explicit PageFiles(CatalogueTarget& target) : m_target(target) {}
    ~PageFiles() { close(); }

    // Writes `bytes` as the new content of `path`, which goes into the
    // target's record first.
    bool create(const QString& path, const QByteArray& bytes)
    {
        if (m_failure.failed())
            return false;
        const Failure recorded = m_target.record(path);
        if (recorded.failed()) {
            m_failure = recorded;
            return false;
        }
        return write(path, bytes, QIODevice::Truncate);
    }
    bool append(const QString& path, const QByteArray& bytes) { return write(path, bytes, QIODevice::Append); }
    bool isOpen(const QString& path) const { return m_file.isOpen() && m_path == path; }

    bool close()
    {
        if (!m_file.isOpen())
            return !m_failure.failed();
        if (!m_file.flush())
            record(errno);
        m_file.close();
        m_path.clear();
        return !m_failure.failed();
    }
    const Failure& failure() const { return m_failure; }

private:
    bool write(const QString& path, const QByteArray& bytes, QIODevice::OpenModeFlag mode)
    {
        if (m_failure.failed())
            return false;
        if (mode == QIODevice::Truncate || !isOpen(path)) {
            close();
            m_file.setFileName(path);
            m_path = path;
            if (!m_file.open(QIODevice::WriteOnly | mode)) {
                record(errno);
                return false;
            }
        }
        if (!FileBytes::writeAll(m_file, bytes.constData(), bytes.size())) {
            record(errno);
            m_file.close();
            return false;
        }
        return true;
    }
    void record(int error)
    {
        const Failure::Reason why = FileBytes::reasonAfter(m_file, error);
        m_failure = Failure(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2.")
                                .arg(Failure::quoted(m_file.fileName()), why.german),
                            QStringLiteral("cannot write %1: %2").arg(Failure::plain(m_file.fileName()), why.english));
    }

    CatalogueTarget& m_target;
    QFile m_file;
    QString m_path;
    Failure m_failure;
};

CatalogueOptions CatalogueOptions::fixed(bool update, bool pictures, bool lights, bool byFolder, bool byCategory)
{
    return CatalogueOptions{[update] { return update; }, [pictures] { return pictures; }, [lights] { return lights; },
                            [byFolder] { return byFolder; }, [byCategory] { return byCategory; }};
}

Form_Vorschau::Form_Vorschau(UserDialogs& dialogs, JobContext& job, DesktopSession* desktop)
    : m_dialogs(dialogs), m_job(job), m_desktop(desktop)
{
}

Form_Vorschau::~Form_Vorschau() = default;

const QStringList& Form_Vorschau::ownFiles()
{
    return CatalogueTarget::ownFiles();
}

const QStringList& Form_Vorschau::ownFolders()
{
    return CatalogueTarget::ownFolders();
}

QString Form_Vorschau::englishStatus(const QString& german)
{
    static const QHash<QString, QString> kTexts = {
        {QStringLiteral("Alte Dateien werden gelöscht..."), QStringLiteral("deleting the old files")},
        {QStringLiteral("Modellbestand wird eingelesen..."), QStringLiteral("reading the models")},
        {QStringLiteral("Katalog nach Verzeichnisstruktur wird erstellt..."),
         QStringLiteral("writing the catalogue by folder")},
        {QStringLiteral("Katalog nach EEP-Kategorie wird erstellt..."),
         QStringLiteral("writing the catalogue by EEP category")},
        {QStringLiteral("Hauptseiten werden erstellt..."), QStringLiteral("writing the main pages")},
        {QStringLiteral("Logdatei wird geschrieben..."), QStringLiteral("writing the log")},
    };
    const QString prefix = QStringLiteral("Lese Modelle von ");
    if (german.startsWith(prefix) && german.endsWith(QLatin1String(" ein...")))
        return QStringLiteral("reading the models of ") + german.mid(prefix.size()).chopped(7);
    return kTexts.value(german, german);
}

bool Form_Vorschau::cancelled() const
{
    return m_cancel || m_job.cancelRequested();
}

void Form_Vorschau::status(const QString& text)
{
    m_job.setStatus(text);
}

void Form_Vorschau::fail(const QString& german, const QString& english, int icon)
{
    if (!german.isEmpty())
        m_dialogs.message(german, UserDialogs::Icon(icon), UserDialogs::Buttons::Ok);
    if (m_result.failure.isEmpty())
        m_result.failure = english;
}

void Form_Vorschau::confineMouse()
{
    if (m_desktop && m_mouseArea)
        m_desktop->confineMouse(m_mouseArea());
}

CatalogueResult Form_Vorschau::Speichern(const CatalogueSettings& settings, const CatalogueOptions& options)
{
    m_settings = settings;
    m_options = options;
    m_result = CatalogueResult();
    m_errors.clear();
    m_pages.clear();
    m_models.clear();
    m_cancel = false;
    m_job.clearCancel();
    m_running = true;
    m_modelCount = 0;
    m_picturesTaken.clear();
    m_modelFolders.clear();
    m_pictureFolders.clear();
    m_folderFiles.clear();
    m_pageNames.clear();
    m_resourceFolder = m_settings.resourceFolder ? m_settings.resourceFolder() : QString();
    m_settings.target = QDir::fromNativeSeparators(m_settings.target);
    m_target = std::make_unique<CatalogueTarget>(m_settings.target);
    m_files = std::make_unique<PageFiles>(*m_target);

    // The run reads the models and writes their descriptions into the
    // database: no build may change or replace it meanwhile.
    DatabaseLock lock(m_settings.databaseFolder);
    if (lock.take()) {
        m_result.end = runSteps();
    } else {
        const QString database = DatabaseCheck::databaseFile(m_settings.databaseFolder);
        fail(DatabaseLock::catalogueRefusedGerman(database),
             DatabaseLock::catalogueRefusedEnglish(database, lock.fileName()), int(UserDialogs::Icon::Error));
        m_result.end = CatalogueResult::End::Failed;
    }

    // The end steps, after success, cancellation and failure alike.
    if (m_pictures) {
        m_pictures->cancel();
        m_result.pictures = m_pictures->saved();
        m_result.renderNanoseconds = m_pictures->renderNanoseconds();
        m_result.encodeNanoseconds = m_pictures->encodeNanoseconds();
        m_pictures.reset();
    }
    m_files.reset();
    m_target.reset();
    status(QString());
    if (m_desktop) {
        if (m_screenSaverOff)
            m_desktop->screenSaverRestore();
        m_desktop->releaseMouse();
    }
    m_screenSaverOff = false;
    m_result.errors = m_errors;
    m_result.modelCount = m_modelCount;
    if (m_result.end != CatalogueResult::End::Completed && m_result.failure.isEmpty() && cancelled())
        m_result.end = CatalogueResult::End::Cancelled;
    m_running = false;
    return m_result;
}

CatalogueResult::End Form_Vorschau::runSteps()
{
    const auto stopped = [this] {
        return m_result.failure.isEmpty() && cancelled() ? CatalogueResult::End::Cancelled
                                                         : CatalogueResult::End::Failed;
    };
    status(QStringLiteral("Alte Dateien werden gelöscht..."));
    // Only what the catalogue wrote goes: a folder that holds the user's own
    // files under the catalogue's names is refused before anything is removed.
    const Failure refused = m_target->check([this] { return modelNames(); });
    if (refused.failed()) {
        fail(refused.german(), refused.english(), int(UserDialogs::Icon::Error));
        return CatalogueResult::End::Failed;
    }
    if (m_options.update()) {
        m_target->removeLinks();
        DeleteHtmlFiles(m_settings.target);
    } else if (QFileInfo(m_settings.target).isDir() && !m_target->removeOutputs()) {
        fail(QStringLiteral("Verzeichnis kann nicht geleert werden\nEs ist von einem Programm gesperrt"),
             QStringLiteral("cannot clear the catalogue's files and folders in %1: a file is in use or access is "
                            "denied")
                 .arg(shown(m_settings.target)),
             int(UserDialogs::Icon::Error));
        return CatalogueResult::End::Failed;
    }
    m_target->startRecord();

    if (m_desktop) {
        m_desktop->screenSaverOff();
        m_screenSaverOff = true;
    }
    if (m_options.pictures())
        confineMouse();

    if (m_options.byFolder() && folderCatalogue() == Step::Stop)
        return stopped();
    if (m_options.byCategory() && categoryCatalogue() == Step::Stop)
        return stopped();

    status(QStringLiteral("Hauptseiten werden erstellt..."));
    if (!writeMainPages())
        return CatalogueResult::End::Failed;
    status(QStringLiteral("Logdatei wird geschrieben..."));
    if (!m_errors.isEmpty() && !writeLog())
        return CatalogueResult::End::Failed;
    OpenDocument(m_dialogs, m_result.indexPage);
    return CatalogueResult::End::Completed;
}

QSet<QString> Form_Vorschau::modelNames()
{
    QSet<QString> names;
    clsADO db;
    db.file = DatabaseCheck::databaseFile(m_settings.databaseFolder);
    if (!QFileInfo(db.file).isFile() || !db.openDB(m_settings.password))
        return names;
    if (db.execute(QStringLiteral("SELECT gsbfile FROM gsbfiles"))) {
        for (const QVariant& value : db.GetRows().value(0)) {
            QString name = value.toString();
            name.chop(4);
            name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            names.insert(name.toCaseFolded());
        }
    }
    db.closeDB();
    return names;
}

bool Form_Vorschau::recordOutput(const QString& path)
{
    const Failure recorded = m_target->record(path);
    if (!recorded.failed())
        return true;
    fail(recorded.german(), recorded.english(), int(UserDialogs::Icon::Error));
    return false;
}

void Form_Vorschau::DeleteHtmlFiles(const QString& folder)
{
    const QString target = QDir::fromNativeSeparators(folder);
    for (const QString& kata : {kKata1, kKata2}) {
        const QString path = native(target, kata);
        if (CatalogueTarget::isLink(QFileInfo(path)))
            CatalogueTarget::removeFile(path);
        else
            deleteHtmlBelow(path);
    }
    m_job.yield();
    // In the target folder itself only the catalogue's own pages: whatever
    // else is there is the user's.
    const FolderListing listing = FolderListing::of(target);
    for (const QString& file : listing.files) {
        if (file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) &&
            ownFiles().contains(file, Qt::CaseInsensitive))
            CatalogueTarget::removeFile(native(target, file));
    }
}

void Form_Vorschau::deleteHtmlBelow(const QString& folder)
{
    m_job.yield();
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (cancelled())
            return;
        if (entry.isDir() && !CatalogueTarget::isLink(entry))
            deleteHtmlBelow(entry.filePath());
    }
    for (const QFileInfo& entry : entries) {
        if (CatalogueTarget::isLink(entry) || (entry.isFile() && entry.fileName().endsWith(QLatin1String(".html"), Qt::CaseInsensitive)))
            CatalogueTarget::removeFile(entry.filePath());
    }
}

bool Form_Vorschau::openDatabase(clsADO& db)
{
    db.file = DatabaseCheck::databaseFile(m_settings.databaseFolder);
    // openDB would make a new, empty database where none is.
    if (!QFileInfo(db.file).isFile()) {
        fail(QString(), QStringLiteral("there is no model database at %1").arg(shown(db.file)), 0);
        return false;
    }
    if (!db.openDB(m_settings.password)) {
        fail(QString(), QStringLiteral("cannot open the model database %1: %2").arg(shown(db.file), db.lastError()), 0);
        return false;
    }
    return true;
}

QString Form_Vorschau::nativeFolder(const QString& relativeFolder)
{
    auto found = m_modelFolders.constFind(relativeFolder);
    if (found != m_modelFolders.constEnd())
        return *found;
    const QString folder = EepPath::toNative(m_resourceFolder, relativeFolder);
    m_modelFolders.insert(relativeFolder, folder);
    return folder;
}

bool Form_Vorschau::modelFromRow(const QString& gsbfile, qint64 id, const QString& categoryPath, CatalogueModel& model)
{
    const qsizetype cut = gsbfile.lastIndexOf(QLatin1Char('\\'));
    model.relativeFolder = QLatin1Char('\\') + (cut >= 0 ? gsbfile.left(cut) : QString());
    model.ModelFile = gsbfile.mid(cut + 1);
    model.BaseName = model.ModelFile.left(std::max<qsizetype>(0, model.ModelFile.size() - 4));
    model.ModelId = id;
    model.CategoryPath = categoryPath;
    model.ModelFolder = nativeFolder(model.relativeFolder);
    return true;
}

QString Form_Vorschau::iniFileOf(const CatalogueModel& model)
{
    // EEP's names are compared without case; each model folder is listed
    // once, not once for every model in it.
    auto files = m_folderFiles.find(model.ModelFolder);
    if (files == m_folderFiles.end()) {
        QHash<QString, QString> names;
        for (const QString& file : FolderListing::of(model.ModelFolder).files) {
            const QString key = file.toCaseFolded();
            if (!names.contains(key) || file == key)
                names.insert(key, file);
        }
        files = m_folderFiles.insert(model.ModelFolder, names);
    }
    const QString wanted = model.BaseName + QStringLiteral(".ini");
    if (files->contains(wanted))
        return native(model.ModelFolder, wanted);
    const QString name = files->value(wanted.toCaseFolded());
    return name.isEmpty() ? QString() : native(model.ModelFolder, name);
}

Form_Vorschau::Step Form_Vorschau::folderCatalogue()
{
    m_job.setMaximum(0);
    status(QStringLiteral("Modellbestand wird eingelesen..."));
    clsADO db;
    if (!openDatabase(db))
        return Step::Stop;
    if (!db.execute(QStringLiteral(
            "SELECT * FROM gsbfiles WHERE NOT (gsbfile LIKE '%.def') ORDER BY gsbfile COLLATE GERMAN ASC"))) {
        fail(QString(), QStringLiteral("cannot read the models from the database: %1").arg(db.lastError()), 0);
        return Step::Stop;
    }
    const QList<QVariantList> columns = db.GetRows();
    const qint32 rows = db.RowsCount();
    m_models.clear();
    m_models.reserve(rows);
    m_job.setMaximum(rows);
    for (qint32 i = 0; i < rows; ++i) {
        CatalogueModel model;
        modelFromRow(columns[0][i].toString(), columns[2][i].toLongLong(), QString(), model);
        m_models.append(model);
        m_job.progress(i);
        if (i % 5 == 4)
            m_job.yield();
        if (cancelled())
            return Step::Stop;
    }

    status(QStringLiteral("Katalog nach Verzeichnisstruktur wird erstellt..."));
    m_job.setMaximum(qint64(m_models.size()) - 1);
    if (writeModels(db, kKata1, true) == Step::Stop)
        return Step::Stop;
    if (closeCatalogue(QStringLiteral("navi1.html")) == Step::Stop)
        return Step::Stop;
    db.closeDB();
    m_modelCount = int(m_models.size());
    return Step::Done;
}

Form_Vorschau::Step Form_Vorschau::categoryCatalogue()
{
    m_pages.clear();
    m_job.setMaximum(0);
    clsADO db;
    if (!openDatabase(db))
        return Step::Stop;
    EEP_Kategorien categories;
    categories.Lesen(m_resourceFolder, &m_job);
    categories.Sort();
    clsIniFile modelsIni;
    qint32 errorNumber = 0;
    QString errorText;
    modelsIni.IniFileRead(EepPath::toNative(m_resourceFolder, QStringLiteral("\\Categories\\Models.ini")), errorNumber,
                          errorText);

    m_models.clear();
    for (qint32 k = 1; k <= categories.count(); ++k) {
        const SectionKeys section(modelsIni, categories.ItemName(k));
        const qint32 count = section.count();
        m_job.setMaximum(std::max(0, count));
        status(QStringLiteral("Lese Modelle von ") + categories.ItemPath(k) + QStringLiteral(" ein..."));
        for (qint32 j = 1; j <= count; ++j) {
            const QString entry = section.value(QStringLiteral("File%1").arg(j - 1, 4, 10, QLatin1Char('0'))).mid(1);
            // Found as Windows finds the file, without regard to case.
            if (!db.execute(QStringLiteral("SELECT * FROM gsbfiles WHERE gsbfile_key=?"),
                            {TextCompare::caseKey(entry)})) {
                fail(QString(),
                     QStringLiteral("cannot look up the model %1 in the database: %2").arg(entry, db.lastError()), 0);
                return Step::Stop;
            }
            // A model the database does not know (it is older than the
            // installation) is left out.
            if (db.RowsCount() > 0) {
                const QList<QVariantList> columns = db.GetRows();
                CatalogueModel model;
                modelFromRow(columns[0][0].toString(), columns[2][0].toLongLong(), categories.ItemPath(k), model);
                m_models.append(model);
            }
            m_job.progress(j);
            if (j % 5 == 0)
                m_job.yield();
            if (cancelled())
                return Step::Stop;
        }
    }

    status(QStringLiteral("Katalog nach EEP-Kategorie wird erstellt..."));
    m_job.setMaximum(m_models.size());
    if (writeModels(db, kKata2, false) == Step::Stop)
        return Step::Stop;
    if (closeCatalogue(QStringLiteral("navi2.html")) == Step::Stop)
        return Step::Stop;
    db.closeDB();
    m_modelCount = int(m_models.size());
    return Step::Done;
}

Form_Vorschau::Step Form_Vorschau::writeModels(clsADO& db, const QString& kata, bool byFolder)
{
    if (Failure::Reason why; !MakeFolders(native(m_settings.target, kata), &why)) {
        const QString folder = shown(native(m_settings.target, kata));
        fail(QStringLiteral("Der Ordner %1 kann nicht angelegt werden (%2).").arg(Failure::quoted(folder), why.german),
             QStringLiteral("cannot create the folder %1: %2").arg(folder, why.english), int(UserDialogs::Icon::Error));
        return Step::Stop;
    }
    m_cell = 0;
    m_previousFolder = QString();
    db.BeginTrans();
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    const auto stop = [&db] {
        if (db.TransStatus() != 0 && !db.CommitTrans())
            db.RollbackTrans();
        return Step::Stop;
    };

    for (qsizetype i = 0; i < m_models.size(); ++i) {
        QString description;
        if (!BuildModelEntry(description, db, int(i))) {
            if (byFolder && !m_result.failure.isEmpty() && !(m_pictures && m_pictures->failed()))
                m_dialogs.message(QStringLiteral("Fehler beim Daten holen"), UserDialogs::Icon::None,
                                  UserDialogs::Buttons::Ok);
            return stop();
        }
        QElapsedTimer writing;
        writing.start();
        const bool written = writeIntoPage(m_models[i], description, kata, byFolder);
        m_result.pageNanoseconds += writing.nsecsElapsed();
        if (!written) {
            fail(m_files->failure().german(), m_files->failure().english(), int(UserDialogs::Icon::Error));
            return stop();
        }
        m_job.progress(byFolder ? i : i + 1);
        if (i % 5 == 4)
            m_job.yield();
        if (i % 10 == 0 && m_options.pictures())
            confineMouse();
        if (m_pictures && m_pictures->failed()) {
            fail(m_pictures->failureGerman(), m_pictures->failureEnglish(), int(UserDialogs::Icon::Error));
            return stop();
        }
        if (sinceCommit.elapsed() >= kCommitMs && db.TransStatus() != 0) {
            if (!db.CommitTrans())
                db.RollbackTrans();
            db.BeginTrans();
            sinceCommit.restart();
        }
        if (cancelled())
            return stop();
    }
    if (db.TransStatus() != 0 && !db.CommitTrans())
        db.RollbackTrans();
    return Step::Done;
}

QString Form_Vorschau::pictureFolder(const CatalogueModel& model)
{
    auto found = m_pictureFolders.constFind(model.relativeFolder);
    if (found != m_pictureFolders.constEnd())
        return *found;
    QString relative = model.relativeFolder;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The folders are made as the links name them, so that the links find
    // them also where names differ by case.
    const QString folder = QDir::cleanPath(m_settings.target + QStringLiteral("/") + kPictures + relative);
    if (Failure::Reason why; !MakeFolders(folder, &why)) {
        fail(QStringLiteral("Der Ordner %1 kann nicht angelegt werden (%2).")
                 .arg(Failure::quoted(shown(folder)), why.german),
             QStringLiteral("cannot create the folder %1: %2").arg(shown(folder), why.english),
             int(UserDialogs::Icon::Error));
        return QString();
    }
    CataloguePictures::removeLeftovers(folder);
    m_pictureFolders.insert(model.relativeFolder, folder);
    return folder;
}

bool Form_Vorschau::BuildModelEntry(QString& description, clsADO& db, int index)
{
    const CatalogueModel& model = m_models[index];
    if (m_options.pictures() && !takePictures(db, model))
        return false;

    if (!db.execute(QStringLiteral("SELECT * FROM gsbinfo WHERE gsbfile_ID=?"), {model.ModelId})) {
        fail(QStringLiteral("Fehler beim Holen vorhandener Infos aus DB"),
             QStringLiteral("cannot read the stored description of %1 from the database: %2")
                 .arg(shown(native(model.ModelFolder, model.ModelFile)), db.lastError()),
             int(UserDialogs::Icon::None));
        return false;
    }
    // The stored text holds whatever the options were when it was made; the
    // database build removes it when the model changes. One with markup the
    // catalogue does not write comes from a version that wrote the model's
    // texts as they stood: it is made anew.
    if (db.RowsCount() > 0) {
        description = db.GetField(1, 2);
        if (CatalogueHtml::isOwnMarkup(description))
            return true;
        if (!db.execute(QStringLiteral("DELETE FROM gsbinfo WHERE gsbfile_ID=?"), {model.ModelId})) {
            fail(QStringLiteral("Fehler beim Speichern der HTML-Daten in DB"),
                 QStringLiteral("cannot replace the stored description of %1 in the database: %2")
                     .arg(shown(native(model.ModelFolder, model.ModelFile)), db.lastError()),
                 int(UserDialogs::Icon::None));
            return false;
        }
    }
    if (!describe(db, model, description))
        return false;
    if (description.size() >= 256)
        return true;
    return storeDescription(db, model, description);
}

bool Form_Vorschau::takePictures(clsADO& db, const CatalogueModel& model)
{
    const QString folder = pictureFolder(model);
    if (folder.isEmpty())
        return false;
    const QString first = native(folder, model.BaseName + QStringLiteral("1.jpg"));
    const QString second = native(folder, model.BaseName + QStringLiteral("2.jpg"));
    // An update keeps a whole second picture, also when the first is missing.
    if (m_picturesTaken.contains(second) || CataloguePictures::keeps(first, second))
        return true;

    const QString modelFile = shown(native(model.ModelFolder, model.ModelFile));
    if (!db.execute(QStringLiteral("SELECT gsb.mod2file FROM gsb WHERE gsb.gsbfile_id=? GROUP BY gsb.mod2file_key "
                                   "ORDER BY gsb.mod2file COLLATE GERMAN"),
                    {model.ModelId})) {
        fail(QStringLiteral("Fehler bei MOD2 aus DB holen"),
             QStringLiteral("cannot read the meshes of %1 from the database: %2").arg(modelFile, db.lastError()),
             int(UserDialogs::Icon::None));
        return false;
    }
    const QList<QVariantList> columns = db.GetRows();
    bool usable = true;
    for (const QVariant& value : columns.value(0)) {
        QString name = value.toString();
        if (name.endsWith(QLatin1String(".mod2"), Qt::CaseSensitive))
            name.chop(5);
        if (!name.isEmpty() && !meshExists(name)) {
            m_errors.append(QStringLiteral("Fehler in ") + modelFile + QLatin1Char(':') + kCrLf +
                            QStringLiteral("MOD2 ") + name + QStringLiteral(".mod2 fehlt") + kCrLf);
            usable = false;
        }
        if (name.endsWith(QLatin1String("od2"), Qt::CaseSensitive)) {
            m_errors.append(QStringLiteral("Modell ") + modelFile + QStringLiteral(" nicht verarbeitbar:") + kCrLf +
                            QStringLiteral("MOD2 ") + name + QStringLiteral(".mod2 hat problematischen Dateinamen") +
                            kCrLf);
            usable = false;
        }
    }
    if (!usable)
        return true;
    if (!m_pictures)
        m_pictures =
            std::make_unique<CataloguePictures>(m_resourceFolder, m_settings.quality, m_settings.parallelPictures);
    if (!recordOutput(first) || !recordOutput(second))
        return false;
    m_pictures->add(native(model.ModelFolder, model.ModelFile), first, second);
    m_picturesTaken.insert(second);
    return true;
}

bool Form_Vorschau::meshExists(const QString& name)
{
    auto found = m_meshes.constFind(name);
    if (found != m_meshes.constEnd())
        return *found;
    const bool exists =
        QFileInfo(EepPath::toNative(m_resourceFolder, QStringLiteral("\\Modelle\\") + name + QStringLiteral(".mod2")))
            .isFile();
    m_meshes.insert(name, exists);
    return exists;
}

bool Form_Vorschau::describe(clsADO& db, const CatalogueModel& model, QString& description)
{
    const QString modelFile = shown(native(model.ModelFolder, model.ModelFile));
    const auto queryFailed = [&](const QString& german, const QString& what) {
        fail(german,
             QStringLiteral("cannot read the %1 of %2 from the database: %3").arg(what, modelFile, db.lastError()),
             int(UserDialogs::Icon::None));
        return false;
    };
    // The rows of a one-column result as text, each followed by ",", the last "," dropped.
    const auto joined = [&db] {
        QString text = db.GetString(QStringLiteral(","), QStringLiteral(","));
        text.chop(1);
        return text;
    };

    clsLliste lights;
    if (m_options.lights()) {
        if (!db.execute(
                QStringLiteral("SELECT Beleuchtung.beleuchtung FROM Beleuchtung, mod2files, gsb WHERE "
                               "Beleuchtung.mod2file_ID=mod2files.ID AND mod2files.mod2file_key=gsb.mod2file_key "
                               "AND gsb.gsbfile_ID=? GROUP BY Beleuchtung.beleuchtung"),
                {model.ModelId}))
            return queryFailed(QStringLiteral("Fehler beim Holen der Beleuchtung aus DB"), QStringLiteral("light IDs"));
        for (const QVariant& value : db.GetRows().value(0))
            lights.add(qint32(value.toLongLong()));
    }

    const QString ini = iniFileOf(model);
    if (!ini.isEmpty()) {
        QByteArray bytes;
        FileBytes::read(ini, bytes);
        description = CatalogueHtml::EscapeHtml(
                          ReadIniValueFromBytes(bytes, QStringLiteral("FileInfo"), QStringLiteral("Name_GER")), false) +
                      QStringLiteral("<br/>");
        if (!ReadIniValueFromBytes(bytes, QStringLiteral("SMOKE1"), QStringLiteral("ID")).isEmpty())
            description += QStringLiteral("<b><i>Rauch&nbsp;</i></b>");
        if (!ReadIniValueFromBytes(bytes, QStringLiteral("FIRE1"), QStringLiteral("ID")).isEmpty())
            description += QStringLiteral("<b><i>Feuer</i></b>");
    } else {
        description = CatalogueHtml::escapeText(model.BaseName);
    }

    if (lights.count() > 0) {
        description += QStringLiteral("<br/><b>Licht:</b>") + kCrLf + CatalogueHtml::lightTexts(lights);
        description.chop(2);
        description += QStringLiteral("<br/>");
    }

    if (m_options.lights()) {
        if (!db.execute(
                QStringLiteral("SELECT Textur.textur FROM Textur, mod2files, gsb WHERE "
                               "Textur.mod2file_ID=mod2files.ID AND mod2files.mod2file_key=gsb.mod2file_key AND "
                               "gsb.gsbfile_ID=? GROUP BY Textur.textur"),
                {model.ModelId}))
            return queryFailed(QStringLiteral("Fehler beim Holen der Texturen aus DB"), QStringLiteral("texture IDs"));
        const QString textures = db.RowsCount() > 0 ? joined() : QString();
        if (!textures.isEmpty())
            description += QStringLiteral("<br/><b>Textur-IDs:</b> ") + textures + kCrLf;
        description += QStringLiteral("<br/>");
    }

    if (m_settings.axes) {
        if (!db.execute(QStringLiteral("SELECT Achsen.Achse FROM Achsen WHERE Achsen.gsbfile_ID=? GROUP BY "
                                       "Achsen.Achse COLLATE GERMAN ORDER BY Achsen.Achse COLLATE GERMAN"),
                        {model.ModelId}))
            return queryFailed(QStringLiteral("Fehler beim Holen der Achsen aus DB"), QStringLiteral("axes"));
        const QString axes = db.RowsCount() > 0 ? joined() : QString();
        if (!axes.isEmpty())
            description += QStringLiteral("<br/><b>Achsen:</b>") + CatalogueHtml::escapeText(axes);
    }
    return true;
}

bool Form_Vorschau::storeDescription(clsADO& db, const CatalogueModel& model, const QString& description)
{
    if (db.execute(QStringLiteral("INSERT INTO gsbinfo (gsbfile_ID, Info) VALUES (?, ?)"),
                   {model.ModelId, description}))
        return true;
    const QString why = db.lastError();
    writeDiagnostic(model, description);
    fail(QStringLiteral("Fehler beim Speichern der HTML-Daten in DB"),
         QStringLiteral("cannot store the description of %1 in the database: %2")
             .arg(shown(native(model.ModelFolder, model.ModelFile)), why),
         int(UserDialogs::Icon::None));
    return false;
}

void Form_Vorschau::writeDiagnostic(const CatalogueModel& model, const QString& description)
{
    // In the program's data folder, where the program may write, not in the
    // root of a drive. Whether it can be written does not matter.
    if (m_settings.dataFolder.isEmpty() || !QDir().mkpath(m_settings.dataFolder))
        return;
    FileBytes::write(native(m_settings.dataFolder, QStringLiteral("trassomat.txt")),
                     ansi(QString::number(model.ModelId) + QLatin1Char('\t') + description + kCrLf));
}

bool Form_Vorschau::writeIntoPage(const CatalogueModel& model, const QString& description, const QString& kata,
                                  bool byFolder)
{
    const QString key = byFolder ? model.relativeFolder : model.CategoryPath;
    auto name = m_pageNames.constFind(key);
    if (name == m_pageNames.constEnd())
        name = m_pageNames.insert(key,
                                  byFolder ? CatalogueHtml::folderPageName(key) : CatalogueHtml::categoryPageName(key));
    const QString folder = native(m_settings.target, kata);
    const QString file = native(folder, *name);
    if (!m_files->isOpen(file) && !QFileInfo::exists(file)) {
        const QString title = byFolder ? model.relativeFolder.mid(1) : model.CategoryPath;
        const QByteArray shownTitle = ansi(CatalogueHtml::escapeText(title));
        const QByteArray head = CatalogueTemplates::bytes(Template::Kopf) + shownTitle +
                                CatalogueTemplates::bytes(Template::Body) + shownTitle +
                                CatalogueTemplates::bytes(Template::Tab1);
        if (!m_files->create(file, head))
            return false;
        m_pages.append({folder, kata + QLatin1Char('\\') + *name, title});
        m_cell = 0;
    }
    if (m_previousFolder.isNull() || model.relativeFolder != m_previousFolder)
        m_cell = 0;
    m_previousFolder = model.relativeFolder;

    QString cell;
    if (m_cell == 0)
        cell += CatalogueHtml::rowStart();
    cell += CatalogueHtml::cellStart();
    if (m_options.pictures()) {
        const QString path = CatalogueHtml::picturePath(model.relativeFolder, model.BaseName);
        cell += CatalogueHtml::firstPicture(path) + CatalogueHtml::secondPicture(path);
    }
    cell += description + CatalogueHtml::cellEnd();
    if (++m_cell == 2) {
        cell += CatalogueHtml::rowEnd();
        m_cell = 0;
    }
    return m_files->append(file, ansi(cell));
}

Form_Vorschau::Step Form_Vorschau::closeCatalogue(const QString& navigationFile)
{
    QElapsedTimer timer;
    timer.start();
    const bool pictures = !m_pictures || m_pictures->finish();
    m_result.pictureWaitNanoseconds += timer.nsecsElapsed();
    if (!pictures) {
        fail(m_pictures->failureGerman(), m_pictures->failureEnglish(), int(UserDialogs::Icon::Error));
        return Step::Stop;
    }
    timer.restart();
    const Step step = writeNavigation(navigationFile);
    m_result.pageNanoseconds += timer.nsecsElapsed();
    return step;
}

Form_Vorschau::Step Form_Vorschau::writeNavigation(const QString& navigationFile)
{
    const auto written = [this] {
        if (!m_files->failure().failed())
            return true;
        fail(m_files->failure().german(), m_files->failure().english(), int(UserDialogs::Icon::Error));
        return false;
    };
    const QString navigation = native(m_settings.target, navigationFile);
    m_files->create(navigation, CatalogueTemplates::bytes(Template::Kopf) + ansi(CatalogueHtml::navigationHead()));
    const QByteArray pageEnd = CatalogueTemplates::bytes(Template::Tab2) +
                               ansi(CatalogueHtml::pageFooter(m_settings.homePage)) +
                               CatalogueTemplates::bytes(Template::Ende);
    for (qsizetype p = 0; p < m_pages.size(); ++p) {
        const CataloguePage& page = m_pages[p];
        m_files->append(native(page.PageFolder, page.PagePath.section(QLatin1Char('\\'), 1)), pageEnd);
        m_files->append(navigation, ansi(CatalogueHtml::navigationLink(page.PagePath, page.PageLabel)));
        if (!written())
            return Step::Stop;
        if (p % 5 == 4) {
            m_job.yield();
            if (cancelled()) {
                m_files->close();
                return Step::Stop;
            }
        }
    }
    m_files->append(navigation, ansi(CatalogueHtml::navigationEnd()));
    m_files->close();
    return written() ? Step::Done : Step::Stop;
}

bool Form_Vorschau::writeMainPages()
{
    const QString target = m_settings.target;
    const auto write = [this, &target](const QString& name, const QByteArray& bytes) {
        if (!recordOutput(native(target, name)))
            return false;
        const Failure failure = FileBytes::write(native(target, name), bytes);
        if (!failure.failed())
            return true;
        fail(failure.german(), failure.english(), int(UserDialogs::Icon::Error));
        return false;
    };
    if (Failure::Reason why; !MakeFolders(target, &why)) {
        fail(QStringLiteral("Der Ordner %1 kann nicht angelegt werden (%2).")
                 .arg(Failure::quoted(shown(target)), why.german),
             QStringLiteral("cannot create the folder %1: %2").arg(shown(target), why.english),
             int(UserDialogs::Icon::Error));
        return false;
    }

    const QDateTime now = m_settings.now ? m_settings.now() : QDateTime::currentDateTime();
    const QString computer = m_settings.computerName ? m_settings.computerName() : QSysInfo::machineHostName();
    QString facts =
        now.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss"));
    // A Windows computer name has at most 15 characters, and one of 15 did
    // not fit the original's buffer beside its closing NUL.
    if (!computer.isEmpty() && computer.size() < 15)
        facts += QStringLiteral(" auf Rechner ") + CatalogueHtml::escapeText(computer);
    facts += QStringLiteral("<br/>") + kCrLf + QString::number(m_modelCount) + QStringLiteral(" Modelle") +
             QStringLiteral("<br/>davon ") + QString::number(m_errors.size()) +
             QStringLiteral(" Modelle, die nicht katalogisiert werden konnten");
    QByteArray index = CatalogueTemplates::bytes(Template::Start1) + ansi(facts) +
                       CatalogueTemplates::bytes(Template::Start2, m_settings.homePage);
    const bool byFolder = m_options.byFolder();
    const bool byCategory = m_options.byCategory();
    if (byFolder)
        index += ansi(CatalogueHtml::folderCatalogueLink());
    if (byCategory)
        index += ansi(CatalogueHtml::categoryCatalogueLink());
    index += CatalogueTemplates::bytes(Template::Ende);
    m_result.indexPage = native(target, QStringLiteral("index.html"));
    if (!write(QStringLiteral("index.html"), index))
        return false;

    using CatalogueTemplates::Picture;
    if (byFolder && !(write(QStringLiteral("kata1.html"), CatalogueTemplates::bytes(Template::Frameset)) &&
                      write(QStringLiteral("startseite1.html"), CatalogueTemplates::bytes(Template::Startseite1)) &&
                      write(QStringLiteral("kat1.gif"), CatalogueTemplates::bytes(Picture::Kat1))))
        return false;
    if (byCategory && !(write(QStringLiteral("kata2.html"), CatalogueTemplates::categoryFrameset()) &&
                        write(QStringLiteral("startseite2.html"), CatalogueTemplates::bytes(Template::Startseite2)) &&
                        write(QStringLiteral("kat2.gif"), CatalogueTemplates::bytes(Picture::Kat2))))
        return false;
    return write(QStringLiteral("tannwald.gif"), CatalogueTemplates::bytes(Picture::Logo));
}

bool Form_Vorschau::writeLog()
{
    if (!m_settings.programFolder.isEmpty()) {
        const QString old = native(m_settings.programFolder, kLog);
        if (QFileInfo::exists(old))
            CatalogueTarget::removeFile(old);
    }
    QString text;
    for (const QString& entry : std::as_const(m_errors))
        text += entry + kCrLf;
    text += kCrLf + QStringLiteral("Für weitere Infos schauen Sie bitte in die Hilfe.") + kCrLf;
    const QString log = native(m_settings.target, kLog);
    if (!recordOutput(log))
        return false;
    const Failure failure = FileBytes::write(log, ansi(text));
    if (failure.failed()) {
        fail(failure.german(), failure.english(), int(UserDialogs::Icon::Error));
        return false;
    }
    m_result.logFile = log;
    m_dialogs.message(QStringLiteral("Es wurden Fehler gefunden. Diese finden Sie in der Datei Modellkatalog.log"),
                      UserDialogs::Icon::Error, UserDialogs::Buttons::Ok);
    return true;
}
