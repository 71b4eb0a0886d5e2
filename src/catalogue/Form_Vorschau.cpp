/*
 * Makes a model catalogue in a target folder: pages by folder and by category, pictures, main
 * pages, search data and, when meshes were at fault, a log. Speichern sets up the helpers, takes
 * the database lock and hands over to runSteps; endRun then tears everything down, whatever the
 * outcome. Both catalogues fill m_models, send it through writeModels (pictures, description, page
 * and search entry for each model) and end in closeCatalogue; they share the picture maker, the
 * search and m_errors. A step reports its error through fail before it returns false or Stop, so a
 * stop without a recorded failure means a cancelled run.
 */
#include "catalogue/Form_Vorschau.h"

#include "catalogue/CatalogueDescriptions.h"
#include "catalogue/CatalogueMainPages.h"
#include "catalogue/CataloguePageFiles.h"
#include "catalogue/CataloguePages.h"
#include "catalogue/CataloguePaths.h"
#include "catalogue/CataloguePictures.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueTarget.h"
#include "catalogue/CategoryModels.h"
#include "catalogue/EEP_Kategorien.h"
#include "catalogue/ModelFiles.h"
#include "modeldb/CatalogueQueries.h"
#include "modeldb/CatalogueSearchQueries.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseLock.h"
#include "modeldb/clsADO.h"
#include "shell/Documents.h"
#include "support/Cp1252.h"
#include "support/DesktopSession.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"
#include "support/Folders.h"
#include "support/JobContext.h"
#include "support/TextCompare.h"
#include "support/UserDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>

namespace {

const auto native = CataloguePaths::below;
const auto shown = CataloguePaths::shown;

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

}  // namespace

// The options are functions, asked at the moment of use, so a caller can let them change during a
// run; pictures(), for one, is asked again for each model. The constants given here hold the whole
// run to one choice.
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

// A cancel comes from this object's own flag or from the job, and Speichern clears both at its
// start. writeModels asks at the end of each round, so a model once begun is carried through to
// its page.
bool Form_Vorschau::cancelled() const
{
    return m_cancel || m_job.cancelRequested();
}

void Form_Vorschau::status(const JobStatus& text)
{
    m_job.setStatus(text);
}

// An empty `german` shows no dialog, and the failure is then found only in the result. The first
// failure stays in the result: a later one still shows its message but does not hide the cause.
void Form_Vorschau::fail(const QString& german, const QString& english, int icon)
{
    if (!german.isEmpty())
        m_dialogs.message(german, UserDialogs::Icon(icon), UserDialogs::Buttons::Ok);
    if (!m_result.failure.failed())
        m_result.failure = Failure(german, english);
}

void Form_Vorschau::confineMouse()
{
    if (m_desktop && m_mouseArea)
        m_desktop->confineMouse(m_mouseArea());
}

// Sets all run state back, so one object can make several catalogues in turn. The settings are
// copied because the target path is rewritten below.
CatalogueResult Form_Vorschau::Speichern(const CatalogueSettings& settings, const CatalogueOptions& options)
{
    m_settings = settings;
    m_options = options;
    m_result = CatalogueResult();
    m_errors.clear();
    m_pages.reset();
    m_models.clear();
    m_cancel = false;
    // A cancel left from an earlier run would otherwise end this one at its first check.
    m_job.clearCancel();
    m_running = true;
    m_modelCount = 0;
    m_picturesTaken.clear();
    m_pictureFolders.clear();
    m_resourceFolder = m_settings.resourceFolder ? m_settings.resourceFolder() : QString();
    // The order matters: ModelFiles is handed the folder cache, CatalogueDescriptions the
    // ModelFiles, and CataloguePageFiles the target, so each must exist before the next. endRun
    // resets them the other way round.
    m_folders = std::make_unique<EepPath::FolderCache>();
    m_modelFiles = std::make_unique<ModelFiles>(m_resourceFolder, *m_folders);
    m_descriptions = std::make_unique<CatalogueDescriptions>(*m_modelFiles, m_settings.dataFolder);
    // Paths are joined with "/" further down, so on Windows "C:\Katalog" becomes "C:/Katalog"
    // before the target and the pages are given it.
    m_settings.target = QDir::fromNativeSeparators(m_settings.target);
    m_target = std::make_unique<CatalogueTarget>(m_settings.target);
    m_files = std::make_unique<CataloguePageFiles>(*m_target);
    m_search = std::make_unique<CatalogueSearch>();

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
    endRun();
    m_running = false;
    return m_result;
}

// The end steps, after success, cancellation and failure alike.
void Form_Vorschau::endRun()
{
    // The pictures go first: their maker was given a pointer to m_folders, which is reset below.
    // Its counts and times must be read before it is destroyed.
    if (m_pictures) {
        m_pictures->cancel();
        m_result.pictures = m_pictures->saved();
        m_result.renderNanoseconds = m_pictures->renderNanoseconds();
        m_result.encodeNanoseconds = m_pictures->encodeNanoseconds();
        m_pictures.reset();
    }
    m_pages.reset();
    m_files.reset();
    m_target.reset();
    m_search.reset();
    m_descriptions.reset();
    m_modelFiles.reset();
    m_folders.reset();
    status(JobStatus());
    if (m_desktop) {
        // Restored only if this run switched it off; a run refused by the lock or by clearTarget
        // never got that far.
        if (m_screenSaverOff)
            m_desktop->screenSaverRestore();
        m_desktop->releaseMouse();
    }
    m_screenSaverOff = false;
    m_result.errors = m_errors;
    m_result.modelCount = m_modelCount;
    // Settles the end state: a run that stopped without naming a failure while a cancel is pending
    // counts as cancelled. A completed run stays completed, even when the cancel came at the last
    // moment.
    if (m_result.end != CatalogueResult::End::Completed && !m_result.failure.failed() && cancelled())
        m_result.end = CatalogueResult::End::Cancelled;
}

CatalogueResult::End Form_Vorschau::runSteps()
{
    // A recorded failure outranks a cancel, so a user who cancels after an error still gets the
    // error as the result.
    const auto stopped = [this] {
        return !m_result.failure.failed() && cancelled() ? CatalogueResult::End::Cancelled
                                                         : CatalogueResult::End::Failed;
    };
    status({QStringLiteral("Alte Dateien werden gelöscht..."), QStringLiteral("deleting the old files")});
    if (!clearTarget())
        return CatalogueResult::End::Failed;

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

    status({QStringLiteral("Hauptseiten werden erstellt..."), QStringLiteral("writing the main pages")});
    if (!writeMainPages())
        return CatalogueResult::End::Failed;
    status({QStringLiteral("Logdatei wird geschrieben..."), QStringLiteral("writing the log")});
    // Comes after the main pages, which only state the number of errors. Without errors no log is
    // written and the result's logFile stays unset.
    if (!m_errors.isEmpty() && !writeLog())
        return CatalogueResult::End::Failed;
    OpenDocument(m_dialogs, m_result.indexPage);
    return CatalogueResult::End::Completed;
}

bool Form_Vorschau::clearTarget()
{
    // Only what the catalogue wrote goes: a folder that holds the user's own
    // files under the catalogue's names is refused before anything is removed.
    const Failure refused = m_target->check([this] {
        return CatalogueQueries::pictureNames(DatabaseCheck::databaseFile(m_settings.databaseFolder),
                                              m_settings.password);
    });
    if (refused.failed()) {
        fail(refused.german(), refused.english(), int(UserDialogs::Icon::Error));
        return false;
    }
    // An update keeps the pictures, so only links and pages go. Links go first, so that nothing is
    // later written through one. Otherwise all the outputs go, and a target folder that does not
    // exist yet has nothing to remove.
    if (m_options.update()) {
        m_target->removeLinks();
        m_target->removePages([this] { m_job.yield(); }, [this] { return cancelled(); });
    } else if (QFileInfo(m_settings.target).isDir() && !m_target->removeOutputs()) {
        fail(QStringLiteral("Verzeichnis kann nicht geleert werden\nEs ist von einem Programm gesperrt"),
             QStringLiteral("cannot clear the catalogue's files and folders in %1: a file is in use or access is "
                            "denied")
                 .arg(shown(m_settings.target)),
             int(UserDialogs::Icon::Error));
        return false;
    }
    // Only after the removal: the new record begins with the accepted files that are still on
    // disk, which would otherwise include those about to go.
    m_target->startRecord();
    return true;
}

bool Form_Vorschau::recordOutput(const QString& path)
{
    const Failure recorded = m_target->record(path);
    if (!recorded.failed())
        return true;
    fail(recorded.german(), recorded.english(), int(UserDialogs::Icon::Error));
    return false;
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
        fail(QString(),
             QStringLiteral("cannot open the model database %1: %2").arg(shown(db.file), db.failure().english()), 0);
        return false;
    }
    return true;
}

Form_Vorschau::Step Form_Vorschau::folderCatalogue()
{
    m_job.setMaximum(0);
    status({QStringLiteral("Modellbestand wird eingelesen..."), QStringLiteral("reading the models")});
    clsADO db;
    if (!openDatabase(db))
        return Step::Stop;
    const std::optional<QList<CatalogueQueries::ModelRow>> rows = CatalogueQueries::folderModels(db);
    // No value means that the query failed. An empty list is no failure: the run goes on and
    // writes a catalogue without models.
    if (!rows) {
        fail(QString(), QStringLiteral("cannot read the models from the database: %1").arg(db.failure().english()), 0);
        return Step::Stop;
    }
    m_models.clear();
    m_models.reserve(rows->size());
    m_job.setMaximum(rows->size());
    for (qsizetype i = 0; i < rows->size(); ++i) {
        // The empty last argument is where the category catalogue passes the category's display
        // path.
        m_models.append(m_modelFiles->model(rows->at(i).file, rows->at(i).id, QString()));
        m_job.progress(i);
        if (i % 5 == 4)
            m_job.yield();
        if (cancelled())
            return Step::Stop;
    }

    status({QStringLiteral("Katalog nach Verzeichnisstruktur wird erstellt..."),
            QStringLiteral("writing the catalogue by folder")});
    // writeModels reports the index itself for this catalogue but index + 1 for the categories, so
    // the maximum differs: ten models run from 0 to 9 of 9 here, and from 1 to 10 of 10 there.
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
    m_job.setMaximum(0);
    clsADO db;
    if (!openDatabase(db) || readCategoryModels(db) == Step::Stop)
        return Step::Stop;
    status({QStringLiteral("Katalog nach EEP-Kategorie wird erstellt..."),
            QStringLiteral("writing the catalogue by EEP category")});
    m_job.setMaximum(m_models.size());
    if (writeModels(db, kKata2, false) == Step::Stop)
        return Step::Stop;
    if (closeCatalogue(QStringLiteral("navi2.html")) == Step::Stop)
        return Step::Stop;
    db.closeDB();
    m_modelCount = int(m_models.size());
    return Step::Done;
}

// The models of every category of the installation, in the order of the
// categories, each as often as categories list it.
Form_Vorschau::Step Form_Vorschau::readCategoryModels(clsADO& db)
{
    EEP_Kategorien categories;
    // The scan lets events run but does not ask about a cancel itself; one requested meanwhile is
    // noticed after the first model looked up below.
    categories.Lesen(m_resourceFolder, &m_job);
    categories.Sort();
    const CategoryModels listed(m_resourceFolder);

    m_models.clear();
    for (qint32 k = 1; k <= categories.count(); ++k) {
        const QStringList files = listed.files(categories.ItemName(k));
        // Progress starts again for each category, so j is measured against this category's files
        // and not against all of them.
        m_job.setMaximum(files.size());
        status({QStringLiteral("Lese Modelle von ") + categories.ItemPath(k) + QStringLiteral(" ein..."),
                QStringLiteral("reading the models of ") + categories.ItemPath(k)});
        for (qsizetype j = 1; j <= files.size(); ++j) {
            const QString& entry = files[j - 1];
            // Found as Windows finds the file, without regard to case.
            const std::optional<QList<CatalogueQueries::ModelRow>> rows =
                CatalogueQueries::modelByKey(db, TextCompare::caseKey(entry));
            if (!rows) {
                fail(QString(),
                     QStringLiteral("cannot look up the model %1 in the database: %2")
                         .arg(entry, db.failure().english()),
                     0);
                return Step::Stop;
            }
            // A model the database does not know (it is older than the
            // installation) is left out.
            if (!rows->isEmpty())
                m_models.append(m_modelFiles->model(rows->first().file, rows->first().id, categories.ItemPath(k)));
            m_job.progress(j);
            if (j % 5 == 0)
                m_job.yield();
            if (cancelled())
                return Step::Stop;
        }
    }
    return Step::Done;
}

// Expects m_models to be filled and `db` to be open. Pictures are only handed over here;
// closeCatalogue waits for them and finishes the pages.
Form_Vorschau::Step Form_Vorschau::writeModels(clsADO& db, const QString& kata, bool byFolder)
{
    if (!makeFolder(native(m_settings.target, kata)))
        return Step::Stop;
    m_pages = std::make_unique<CataloguePages>(*m_files, m_settings.target, kata, byFolder);
    db.BeginTrans();
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    // A stop still commits the descriptions cached since the last commit, so a cancelled or failed
    // run does not lose them. The rollback only follows a commit that failed.
    const auto stop = [&db] {
        if (db.TransStatus() != 0 && !db.CommitTrans())
            db.RollbackTrans();
        return Step::Stop;
    };

    for (qsizetype i = 0; i < m_models.size(); ++i) {
        QString description;
        if (!BuildModelEntry(description, db, int(i))) {
            // An extra message for the folder catalogue alone, and only for a recorded failure
            // that the pictures did not cause; a plain cancel shows nothing.
            if (byFolder && m_result.failure.failed() && !(m_pictures && m_pictures->failed()))
                m_dialogs.message(QStringLiteral("Fehler beim Daten holen"), UserDialogs::Icon::None,
                                  UserDialogs::Buttons::Ok);
            return stop();
        }
        QElapsedTimer writing;
        writing.start();
        const bool written = m_pages->add(m_models[i], description, m_options.pictures());
        m_result.pageNanoseconds += writing.nsecsElapsed();
        if (!written) {
            fail(m_files->failure().german(), m_files->failure().english(), int(UserDialogs::Icon::Error));
            return stop();
        }
        // Asked after add, once the model has its place on a page. The search tells the catalogues
        // apart by number: 1 by folder, 2 by category.
        const auto [pagePath, pageLabel] = m_pages->pageOf(m_models[i]);
        m_search->add(byFolder ? 1 : 2, m_models[i], description, pagePath, pageLabel);
        m_job.progress(byFolder ? i : i + 1);
        if (i % 5 == 4)
            m_job.yield();
        if (i % 10 == 0 && m_options.pictures())
            confineMouse();
        // Pictures can fail after the loop has moved on from their model, so the state is asked
        // for at each model instead of only at the end.
        if (m_pictures && m_pictures->failed()) {
            fail(m_pictures->failureGerman(), m_pictures->failureEnglish(), int(UserDialogs::Icon::Error));
            return stop();
        }
        // The pages already hold their text, so a failed commit costs only the cached descriptions
        // of this batch: they are rolled back and the run goes on with a new transaction.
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
    // The IDs are read for the whole database and not for this catalogue's models, so when both
    // catalogues are made the second finds them already there.
    return m_search->hasIds() || readSearchIds(db) ? Step::Done : Step::Stop;
}

// Gives the folder for a model's pictures, or an empty string once a failure has been reported.
// Remembering each folder means that it is made and cleared of leftovers once a run, before the
// first new picture is meant for it.
QString Form_Vorschau::pictureFolder(const CatalogueModel& model)
{
    auto found = m_pictureFolders.constFind(model.relativeFolder);
    if (found != m_pictureFolders.constEnd())
        return *found;
    QString relative = model.relativeFolder;
    // The relative folder has to bring its own leading separator, as none is added after "Bilder":
    // "\Immobilien\Alt" ends up as "Bilder/Immobilien/Alt" below the target.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The folders are made as the links name them, so that the links find
    // them also where names differ by case.
    const QString folder = QDir::cleanPath(m_settings.target + QStringLiteral("/") + kPictures + relative);
    if (!makeFolder(folder))
        return QString();
    CataloguePictures::removeLeftovers(folder);
    m_pictureFolders.insert(model.relativeFolder, folder);
    return folder;
}

// Pictures come before the description, so when they fail `description` is left as it was and the
// model gets no page entry.
bool Form_Vorschau::BuildModelEntry(QString& description, clsADO& db, int index)
{
    const CatalogueModel& model = m_models[index];
    if (m_options.pictures() && !takePictures(db, model))
        return false;

    const Failure described = m_descriptions->describe(db, model, m_options.lights(), m_settings.axes, description);
    if (described.failed())
        fail(described.german(), described.english(), int(UserDialogs::Icon::None));
    return !described.failed();
}
// True means that the run may go on, not that pictures were ordered: it is also the answer for
// pictures kept or already taken, and for models with unusable meshes.
bool Form_Vorschau::takePictures(clsADO& db, const CatalogueModel& model)
{
    const QString folder = pictureFolder(model);
    if (folder.isEmpty())
        return false;
    // The second picture's path stands for the pair in m_picturesTaken. A model listed in several
    // categories, or in both catalogues, is therefore handed over once.
    const QString first = native(folder, model.BaseName + QStringLiteral("1.jpg"));
    const QString second = native(folder, model.BaseName + QStringLiteral("2.jpg"));
    // An update keeps a whole second picture, also when the first is missing.
    if (m_picturesTaken.contains(second) || CataloguePictures::keeps(first, second))
        return true;

    bool usable = true;
    if (!usableMeshes(db, model, usable))
        return false;
    // A model with a faulty mesh stays in the catalogue; it only gets no new pictures, and the log
    // says why.
    if (!usable)
        return true;
    // Made for the first model that needs it, so an update that keeps all its pictures starts
    // none. It then lives until endRun and serves both catalogues.
    if (!m_pictures)
        m_pictures = std::make_unique<CataloguePictures>(m_resourceFolder, m_settings.quality,
                                                         m_settings.parallelPictures, m_folders.get());
    // Both files must be in the record before add, since from then on they may be written at any
    // time.
    if (!recordOutput(first) || !recordOutput(second))
        return false;
    m_pictures->add(native(model.ModelFolder, model.ModelFile), first, second);
    m_picturesTaken.insert(second);
    return true;
}

// Whether every mesh of the model is there under a name the pictures can
// use; the log gets each one that is not. False when the database fails.
bool Form_Vorschau::usableMeshes(clsADO& db, const CatalogueModel& model, bool& usable)
{
    const QString modelFile = shown(native(model.ModelFolder, model.ModelFile));
    const std::optional<QStringList> meshes = CatalogueQueries::meshNames(db, model.ModelId);
    if (!meshes) {
        fail(
            QStringLiteral("Fehler bei MOD2 aus DB holen"),
            QStringLiteral("cannot read the meshes of %1 from the database: %2").arg(modelFile, db.failure().english()),
            int(UserDialogs::Icon::None));
        return false;
    }
    // Each name is a copy, as the ending is cut off: "haus.mod2" becomes "haus". The comparison
    // minds case, so "haus.MOD2" stays whole.
    for (QString name : *meshes) {
        if (name.endsWith(QLatin1String(".mod2"), Qt::CaseSensitive))
            name.chop(5);
        if (!name.isEmpty() && !m_modelFiles->meshExists(name)) {
            m_errors.append(QStringLiteral("Fehler in ") + modelFile + QLatin1Char(':') + kCrLf +
                            QStringLiteral("MOD2 ") + name + QStringLiteral(".mod2 fehlt") + kCrLf);
            usable = false;
        }
        // Looks at the name after the cut: "haus.mod2.mod2" has become "haus.mod2" and is refused,
        // as is a plain "wood2". A mesh that is missing as well gets both log entries.
        if (name.endsWith(QLatin1String("od2"), Qt::CaseSensitive)) {
            m_errors.append(QStringLiteral("Modell ") + modelFile + QStringLiteral(" nicht verarbeitbar:") + kCrLf +
                            QStringLiteral("MOD2 ") + name + QStringLiteral(".mod2 hat problematischen Dateinamen") +
                            kCrLf);
            usable = false;
        }
    }
    return true;
}

Form_Vorschau::Step Form_Vorschau::closeCatalogue(const QString& navigationFile)
{
    QElapsedTimer timer;
    timer.start();
    // Waits for the pictures still under way before the pages are finished. Without a picture
    // maker there is nothing to wait for.
    const bool pictures = !m_pictures || m_pictures->finish();
    m_result.pictureWaitNanoseconds += timer.nsecsElapsed();
    if (!pictures) {
        fail(m_pictures->failureGerman(), m_pictures->failureEnglish(), int(UserDialogs::Icon::Error));
        return Step::Stop;
    }
    timer.restart();
    // The callback lets events run and returns false once cancelled, which makes finish give up
    // early.
    const bool written = m_pages->finish(navigationFile, m_settings.homePage, [this] {
        m_job.yield();
        return !cancelled();
    });
    m_result.pageNanoseconds += timer.nsecsElapsed();
    if (written)
        return Step::Done;
    // No failure in m_files means that the callback stopped the work; runSteps then turns the Stop
    // into a cancelled run.
    if (m_files->failure().failed())
        fail(m_files->failure().german(), m_files->failure().english(), int(UserDialogs::Icon::Error));
    return Step::Stop;
}

bool Form_Vorschau::writeMainPages()
{
    const QString target = m_settings.target;
    // With neither catalogue chosen, nothing has made the target folder up to this point.
    if (!makeFolder(target))
        return false;
    CatalogueMainPages::Facts facts;
    // The caller may supply the time and the computer's name, which makes the pages repeatable;
    // otherwise the system's values are used.
    facts.now = m_settings.now ? m_settings.now() : QDateTime::currentDateTime();
    facts.computer = m_settings.computerName ? m_settings.computerName() : QSysInfo::machineHostName();
    facts.modelCount = m_modelCount;
    facts.errorCount = int(m_errors.size());
    facts.homePage = m_settings.homePage;
    facts.byFolder = m_options.byFolder();
    facts.byCategory = m_options.byCategory();
    m_result.indexPage = native(target, CatalogueMainPages::kIndexPage);
    for (const auto& [name, bytes] : CatalogueMainPages::files(facts)) {
        if (!writeFile(native(target, name), bytes))
            return false;
    }
    // The data before the page that loads it.
    const QString search = native(target, CatalogueSearch::pageName());
    if (!writeFile(native(target, CatalogueSearch::dataName()), m_search->data()) ||
        !writeFile(search, CatalogueSearch::page(facts.byFolder, facts.byCategory)))
        return false;
    m_result.searchPage = search;
    return true;
}

bool Form_Vorschau::makeFolder(const QString& folder)
{
    const Failure made = CreateFolders(folder);
    if (!made.failed())
        return true;
    fail(made.german(), made.english(), int(UserDialogs::Icon::Error));
    return false;
}

// The record entry comes first, so a write that fails or is cut short can leave an entry without a
// file, but not a file the next run would take for the user's own.
bool Form_Vorschau::writeFile(const QString& path, const QByteArray& bytes)
{
    if (!recordOutput(path))
        return false;
    const Failure failure = FileBytes::write(path, bytes);
    if (failure.failed()) {
        fail(failure.german(), failure.english(), int(UserDialogs::Icon::Error));
        return false;
    }
    return true;
}

// The IDs the search finds every model by, whether or not its description lists them.
bool Form_Vorschau::readSearchIds(clsADO& db)
{
    std::optional<CatalogueSearchQueries::IdsByModel> lights = CatalogueSearchQueries::lightIdsByModel(db);
    std::optional<CatalogueSearchQueries::IdsByModel> textures;
    if (lights)
        textures = CatalogueSearchQueries::textureIdsByModel(db);
    // `textures` stays empty when the lights could not be read, so this one check covers both
    // queries.
    if (!textures) {
        fail(QStringLiteral("Fehler beim Holen der Licht- und Textur-IDs für die Suche aus DB"),
             QStringLiteral("cannot read the light and texture IDs for the search from the database: %1")
                 .arg(db.failure().english()),
             int(UserDialogs::Icon::None));
        return false;
    }
    m_search->setIds(std::move(*lights), std::move(*textures));
    return true;
}

bool Form_Vorschau::writeLog()
{
    // Concerns a log in the program folder, not the target. Whether the removal worked is not
    // asked, as the new log is written elsewhere.
    if (!m_settings.programFolder.isEmpty()) {
        const QString old = native(m_settings.programFolder, kLog);
        if (QFileInfo::exists(old))
            CatalogueTarget::removeFile(old);
    }
    QString text;
    // Entries already end in a line break, so the one added here leaves a blank line between them.
    for (const QString& entry : std::as_const(m_errors))
        text += entry + kCrLf;
    text += kCrLf + QStringLiteral("Für weitere Infos schauen Sie bitte in die Hilfe.") + kCrLf;
    const QString log = native(m_settings.target, kLog);
    if (!writeFile(log, ansi(text)))
        return false;
    // Set only once the log is on disk, so the result never names a log that could not be written.
    m_result.logFile = log;
    m_dialogs.message(QStringLiteral("Es wurden Fehler gefunden. Diese finden Sie in der Datei Modellkatalog.log"),
                      UserDialogs::Icon::Error, UserDialogs::Buttons::Ok);
    return true;
}
