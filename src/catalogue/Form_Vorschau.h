#pragma once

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

class CataloguePictures;
class CatalogueTarget;
class DesktopSession;
class JobContext;
class UserDialogs;
class clsADO;

// One model of a catalogue run.
struct CatalogueModel {
    QString ModelFolder;     // native path of the folder of the model file
    QString ModelFile;       // file name with extension
    QString BaseName;        // ModelFile without its last four characters
    qint64 ModelId = 0;      // gsbfiles.ID
    QString CategoryPath;    // the category's display path (category catalogue only)
    QString relativeFolder;  // the folder below the resource folder, with a leading "\"
};

// One page written in a run.
struct CataloguePage {
    QString PageFolder;  // native: the target folder's "Kata1" or "Kata2"
    QString PagePath;    // "Kata1\" or "Kata2\" and the page's file name
    QString PageLabel;   // the text of its navigation link
};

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
    // Draw the pictures on a second thread (CataloguePictures).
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
    QString failure;     // why it failed, in English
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

    // Removes the catalogue's pages from `folder` before an update: every
    // ".html" file below its "Kata1" and "Kata2" (depth first, read-only ones
    // too) and the catalogue's own pages in the folder itself. A link there is
    // removed, not entered. Errors are ignored.
    void DeleteHtmlFiles(const QString& folder);

    // The English form of a status text the run shows, for the command line.
    static QString englishStatus(const QString& german);
    // The names the catalogue writes into its target folder; a run without
    // "Update" removes them first, and only them.
    static const QStringList& ownFiles();
    static const QStringList& ownFolders();

private:
    enum class Step { Done, Stop };
    class PageFiles;

    CatalogueResult::End runSteps();
    bool cancelled() const;
    void status(const QString& text);
    void fail(const QString& german, const QString& english, int icon);
    void deleteHtmlBelow(const QString& folder);
    void confineMouse();
    // Adds a file to the target's record before it is written; false, with
    // the run failed, when the record cannot be written.
    bool recordOutput(const QString& path);
    QSet<QString> modelNames();

    Step folderCatalogue();
    Step categoryCatalogue();
    Step writeModels(clsADO& db, const QString& kata, bool byFolder);
    bool openDatabase(clsADO& db);
    bool modelFromRow(const QString& gsbfile, qint64 id, const QString& categoryPath, CatalogueModel& model);
    QString nativeFolder(const QString& relativeFolder);
    QString iniFileOf(const CatalogueModel& model);
    // The model's folder below the target's "Bilder", made when missing; "" when it cannot be made.
    QString pictureFolder(const CatalogueModel& model);
    bool meshExists(const QString& name);

    bool BuildModelEntry(QString& description, clsADO& db, int index);
    bool takePictures(clsADO& db, const CatalogueModel& model);
    bool describe(clsADO& db, const CatalogueModel& model, QString& description);
    bool storeDescription(clsADO& db, const CatalogueModel& model, const QString& description);
    void writeDiagnostic(const CatalogueModel& model, const QString& description);

    bool writeIntoPage(const CatalogueModel& model, const QString& description, const QString& kata, bool byFolder);
    Step closeCatalogue(const QString& navigationFile);
    Step writeNavigation(const QString& navigationFile);
    bool writeMainPages();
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
    QList<CataloguePage> m_pages;
    QStringList m_errors;
    int m_cell = 0;
    QString m_previousFolder;  // null before a catalogue's first model
    int m_modelCount = 0;

    std::unique_ptr<CataloguePictures> m_pictures;
    QSet<QString> m_picturesTaken;                          // second pictures drawn or queued in this run
    QHash<QString, QString> m_modelFolders;                 // relative folder -> native folder
    QHash<QString, QString> m_pictureFolders;               // relative folder -> its created folder below "Bilder"
    QHash<QString, QHash<QString, QString>> m_folderFiles;  // native folder -> its files by case-folded name
    QHash<QString, QString> m_pageNames;                    // relative folder or category path -> page file name
    QHash<QString, bool> m_meshes;                          // mesh name -> whether its file exists
    std::unique_ptr<PageFiles> m_files;
    std::unique_ptr<CatalogueTarget> m_target;
};
