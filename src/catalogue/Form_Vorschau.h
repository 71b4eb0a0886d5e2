#pragma once

#include "support/Failure.h"

#include "catalogue/CatalogueModel.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CatalogueDescriptions;
class CatalogueSearch;
class CataloguePageFiles;
class CataloguePages;
class CataloguePictures;
class CatalogueTarget;
class JobStatus;
class ModelFiles;
namespace EepPath {
class FolderCache;
}
class DesktopSession;
class JobContext;
class UserDialogs;
class clsADO;

// What a run starts from and keeps for its whole length.
struct CatalogueSettings {
    QString target;     // the target folder (zielpfad), native
    int quality = 100;  // JPEG quality as the slider gives it, 0 to 255
    bool axes = false;  // "Achsen auflisten"
    QString databaseFolder;
    QString password;
    QString homePage;       // the maker's address in the pages' links
    QString programFolder;  // an old "Modellkatalog.log" there is removed
    // The program's data folder, where "trassomat.txt" records a description
    // the database would not take.
    QString dataFolder;
    // EEP's resource folder, read when the run starts.
    std::function<QString()> resourceFolder;
    // The start page's date and computer; by default the clock and this computer's name.
    std::function<QDateTime()> now;
    std::function<QString()> computerName;
    // Draw the pictures on threads of their own (CataloguePictures).
    bool parallelPictures = true;
};

// The check boxes a run reads at each point it needs them, so that a change
// during a run takes effect from then on.
struct CatalogueOptions {
    std::function<bool()> update;      // "Update"
    std::function<bool()> pictures;    // "Bilder"
    std::function<bool()> lights;      // "Licht/Texturen auflisten"
    std::function<bool()> byFolder;    // "Katalog nach Verzeichnissen"
    std::function<bool()> byCategory;  // "Katalog nach EEP-Kategorien"

    static CatalogueOptions fixed(bool update, bool pictures, bool lights, bool byFolder, bool byCategory);
};

struct CatalogueResult {
    enum class End { Completed, Cancelled, Failed };
    End end = End::Failed;
    int modelCount = 0;  // of the last catalogue written
    QStringList errors;  // the log's entries
    QString logFile;     // written when there were errors
    QString indexPage;   // written when the run completed
    QString searchPage;  // the search over both catalogues, written with the start page
    Failure failure;     // why it failed; the German text was shown in its message
    // Pictures saved, and the time their drawing and encoding took (all threads).
    qint64 pictures = 0;
    qint64 renderNanoseconds = 0;
    qint64 encodeNanoseconds = 0;
    // The time the run's thread spent writing pages and navigation, and waiting for the last pictures.
    qint64 pageNanoseconds = 0;
    qint64 pictureWaitNanoseconds = 0;
};

// The catalogue run. The original carried it in its capture window, whose
// preview control drew each model on the screen; here the pictures are drawn
// offscreen (CataloguePictures) and the window itself is not needed, so this
// class keeps only the run: Speichern and Cancel.
//
// Messages go to the user through `dialogs`, progress and status through
// `job`, whose yield lets a second click of the tab's button (Cancel) through.
class Form_Vorschau {
public:
    Form_Vorschau(UserDialogs& dialogs, JobContext& job, DesktopSession* desktop = nullptr);
    ~Form_Vorschau();
    Form_Vorschau(const Form_Vorschau&) = delete;
    Form_Vorschau& operator=(const Form_Vorschau&) = delete;

    // The screen area the mouse pointer is kept in while pictures are taken
    // (the tab's button); none by default.
    void setMouseArea(std::function<QRect()> area) { m_mouseArea = std::move(area); }

    // Writes the catalogue into `settings.target` and returns when it has
    // ended: completed, cancelled or failed.
    CatalogueResult Speichern(const CatalogueSettings& settings, const CatalogueOptions& options);
    // Asks the run to stop after its current model, row or category entry.
    void Cancel() { m_cancel = true; }
    bool running() const { return m_running; }

private:
    enum class Step { Done, Stop };

    CatalogueResult::End runSteps();
    bool cancelled() const;
    void status(const JobStatus& text);
    void fail(const QString& german, const QString& english, int icon);
    void endRun();
    bool clearTarget();
    void confineMouse();
    // Adds a file to the target's record before it is written; false, with
    // the run failed, when the record cannot be written.
    bool recordOutput(const QString& path);

    Step folderCatalogue();
    Step categoryCatalogue();
    Step readCategoryModels(clsADO& db);
    Step writeModels(clsADO& db, const QString& kata, bool byFolder);
    bool openDatabase(clsADO& db);
    // The model's folder below the target's "Bilder", made when missing; "" when it cannot be made.
    QString pictureFolder(const CatalogueModel& model);

    bool BuildModelEntry(QString& description, clsADO& db, int index);
    bool takePictures(clsADO& db, const CatalogueModel& model);
    bool usableMeshes(clsADO& db, const CatalogueModel& model, bool& usable);

    Step closeCatalogue(const QString& navigationFile);
    bool writeMainPages();
    bool readSearchIds(clsADO& db);
    // Makes `folder` and the folders above it; false, with the failure told, when it cannot.
    bool makeFolder(const QString& folder);
    bool writeFile(const QString& path, const QByteArray& bytes);
    bool writeLog();

    UserDialogs& m_dialogs;
    JobContext& m_job;
    DesktopSession* m_desktop;
    std::function<QRect()> m_mouseArea;

    CatalogueSettings m_settings;
    CatalogueOptions m_options;
    CatalogueResult m_result;
    QString m_resourceFolder;
    bool m_cancel = false;
    bool m_running = false;
    bool m_screenSaverOff = false;

    QList<CatalogueModel> m_models;
    QStringList m_errors;
    int m_modelCount = 0;

    // The folders below the resource folder, listed once a run for the
    // model files and the pictures' meshes alike.
    std::unique_ptr<EepPath::FolderCache> m_folders;
    std::unique_ptr<ModelFiles> m_modelFiles;
    std::unique_ptr<CatalogueDescriptions> m_descriptions;
    std::unique_ptr<CataloguePictures> m_pictures;
    QSet<QString> m_picturesTaken;                          // second pictures drawn or queued in this run
    QHash<QString, QString> m_pictureFolders;               // relative folder -> its created folder below "Bilder"
    std::unique_ptr<CataloguePageFiles> m_files;
    std::unique_ptr<CataloguePages> m_pages;  // of the catalogue being written
    std::unique_ptr<CatalogueTarget> m_target;
    std::unique_ptr<CatalogueSearch> m_search;  // every model the run writes into a page
};
