/*
 * Prepares the input of a catalogue run on disk and turns its results into values a test can
 * compare. An Installation starts with empty folders; writeSmall() fills the resources,
 * buildDatabase() reads them, and sql() and a run with settings() then work on the database, so
 * the calls belong in that order. All its paths come from one QTemporaryDir, and one password
 * serves building, opening and running. DesktopLog stands in for the desktop and records what it
 * was asked, while bytesOf() and filesBelow() read back the files of a run.
 */
#pragma once

// A small EEP installation for the catalogue tests: a resource folder with
// models in folders with umlauts, blanks and "&" in their names, meshes,
// model INI files and EEP's category index, the model database built from
// it, and a target folder, all in one temporary folder.

#include "EepFileBuilders.h"
#include "SmallModels.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/clsADO.h"
#include "support/Cp1252.h"
#include "support/DesktopSession.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace CatalogueFixtures {

// Used by buildDatabase(), sql() and settings() alike; they must agree, as they all work on the
// same database file.
inline const QString kPassword = QStringLiteral("Rb/9*dL&4?xz0q");
// Reaches a run in two ways: CatalogueCommand stores it in the settings for the child process, and
// settings() passes it on directly.
inline const QString kHomePage = QStringLiteral("https://tannwald.example/");

using SmallModels::Element;
using SmallModels::mesh;
using SmallModels::model;

// Where a run reports to: what a desktop session was asked.
class DesktopLog : public DesktopSession {
public:
    // The overrides only append a text and leave the real desktop alone, so a test can compare the
    // order of all calls as one list.
    void screenSaverOff() override { calls.append(QStringLiteral("screen saver off")); }
    void screenSaverRestore() override { calls.append(QStringLiteral("screen saver restored")); }
    // QRect(10, 20, 300, 200) is recorded as "mouse 10,20 300x200": the corner first, then width
    // and height.
    void confineMouse(const QRect& area) override
    {
        calls.append(
            QStringLiteral("mouse %1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
    }
    void releaseMouse() override { calls.append(QStringLiteral("mouse released")); }
    // In the order of the calls, and never cleared here, so a log used for two runs holds both.
    QStringList calls;
};

// The methods are const although they write files, since only the disk changes and not the object.
// The QTemporaryDir member makes it impossible to copy.
class Installation {
public:
    // The target Ziel exists from the start but is empty; a test that wants a target still to be
    // created takes another path().
    Installation()
    {
        QDir root(m_dir.path());
        for (const char* folder : {"Resourcen", "db", "Ziel", "Daten", "Programm"})
            root.mkpath(QLatin1String(folder));
    }

    QString root() const { return m_dir.path(); }
    QString resources() const { return path(QStringLiteral("Resourcen")); }
    QString databaseFolder() const { return path(QStringLiteral("db")); }
    QString target() const { return path(QStringLiteral("Ziel")); }
    QString dataFolder() const { return path(QStringLiteral("Daten")); }
    QString programFolder() const { return path(QStringLiteral("Programm")); }
    // Only joins the names and does not look at the disk, so it also serves for files that are yet
    // to be written.
    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
    // A file below the target folder ("Kata1/x.html").
    QString output(const QString& relative) const { return QDir(target()).filePath(relative); }

    // Takes names with backslashes as the EEP files spell them: "Immobilien\Industrie\Fabrik.gsb"
    // ends up as Resourcen/Immobilien/Industrie/Fabrik.gsb. It returns void because ASSERT_TRUE
    // needs that.
    void write(const QString& eepRelative, const QByteArray& bytes) const
    {
        QString relative = eepRelative;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A failure leaves only this function; writeSmall() goes on with the next file, but the
        // test is already marked as failed.
        ASSERT_TRUE(EepFileBuilders::writeFile(QDir(resources()).filePath(relative), bytes)) << qPrintable(relative);
    }

    // The small installation every run test starts from.
    void writeSmall() const
    {
        using EepFileBuilders::iniFile;
        // Ends in a backslash so that file names can be appended; Models.ini below uses it too,
        // which keeps its entries equal to the paths of the models.
        const QString houses = QStringLiteral("Immobilien\\Häuser alt\\");
        // Three models of one folder: a full row and a row of one cell.
        write(houses + QStringLiteral("Haus & Hof.gsb"),
              model({{QStringLiteral("Tür"), QStringLiteral("Immobilien\\Wand")},
                     {QStringLiteral("Dach"), QStringLiteral("Immobilien\\Dach")}}));
        // The name is in quotes here and without them in STALL.INI, so both spellings are read.
        // Scheune has no INI file at all.
        write(houses + QStringLiteral("Haus & Hof.ini"),
              iniFile({QStringLiteral("[FileInfo]"), QStringLiteral("Name_GER = \"Haus & Hof Gärtnerei\""),
                       QStringLiteral("[SMOKE1]"), QStringLiteral("ID=2")}));
        write(houses + QStringLiteral("Scheune.gsb"),
              model({{QStringLiteral("_Licht"), QStringLiteral("Immobilien\\Scheune")}}));
        write(houses + QStringLiteral("Stall.gsb"),
              model({{QStringLiteral("Achse1"), QStringLiteral("Immobilien\\Stall")}}));
        // The INI file's name in capitals: EEP's names are compared without case.
        write(houses + QStringLiteral("STALL.INI"),
              iniFile({QStringLiteral("[FileInfo]"), QStringLiteral("Name_GER=Stall"), QStringLiteral("[FIRE1]"),
                       QStringLiteral("ID=1")}));
        // The second element has an empty mesh name, so a model may have an element without a
        // mesh.
        write(QStringLiteral("Immobilien\\Industrie\\Fabrik.gsb"),
              model({{QStringLiteral("Schornstein"), QStringLiteral("Immobilien\\Fabrik")},
                     {QStringLiteral("Tor"), QString()}}));
        // Two missing meshes, and one whose name still ends in ".mod2".
        write(QStringLiteral("Rollmaterial\\Loks\\Lok.gsb"),
              model({{QStringLiteral("Achse1"), QStringLiteral("Rollmaterial\\Lok_fehlt")},
                     {QStringLiteral("Achse2"), QStringLiteral("Rollmaterial\\Lok2_fehlt")}}));
        write(QStringLiteral("Rollmaterial\\Loks\\Kaputt.gsb"),
              model({{QStringLiteral("Body"), QStringLiteral("Rollmaterial\\Kaputt.mod2.mod2")}}));

        // The models name their meshes below Modelle and without the suffix: Immobilien\Wand is
        // this file. Wand and Dach both belong to Haus & Hof and both carry 230, so one model
        // meets the same number twice.
        write(QStringLiteral("Modelle\\Immobilien\\Wand.mod2"), mesh({12, 230}, {1, 33, 35}));
        write(QStringLiteral("Modelle\\Immobilien\\Dach.mod2"), mesh({230}, {42, 43, 50}));
        // The empty case: a mesh that is there but has no numbers in its list.
        write(QStringLiteral("Modelle\\Immobilien\\Scheune.mod2"), mesh({}));
        write(QStringLiteral("Modelle\\Immobilien\\Stall.mod2"), mesh({7}));
        write(QStringLiteral("Modelle\\Immobilien\\Fabrik.mod2"), mesh({5}, {31, 44, 2, 3}));
        // The model names this mesh with both suffixes, unlike the others, which leave .mod2 out.
        write(QStringLiteral("Modelle\\Rollmaterial\\Kaputt.mod2.mod2"), mesh({9}));
        // A track style that uses 230 as well. CatalogueCommand also takes this file as a target
        // that is not a folder.
        write(QStringLiteral("Gleisstile\\Gleise\\Stil.def"), iniFile({"[GLEIS_STIL]", "TexturID=230"}));

        // CDIN and CdOut stand between the file names but are no files themselves. They enclose
        // tender.ini and are written in different case.
        write(QStringLiteral("Categories\\rolling_stock\\index.ini"),
              iniFile({"[TreeOrder]", "a=loks.ini", "b=CDIN", "c=tender.ini", "d=CdOut"}));
        // Filter_Leer has no section in Models.ini, so Diesel is a category without models.
        write(QStringLiteral("Categories\\rolling_stock\\loks.ini"),
              iniFile({"[Knoten]", "Name_GER=Loks", "[L1]", "Name_GER=Dampf", "FilterSection=Filter_Lok", "[L2]",
                       "Name_GER=Diesel", "FilterSection=Filter_Leer"}));
        write(QStringLiteral("Categories\\rolling_stock\\tender.ini"),
              iniFile({"[Knoten]", "Name_GER=Dampfloks", "[T]", "Name_GER=Tender", "FilterSection=Filter_Stall"}));
        write(QStringLiteral("Categories\\static_structures\\index.ini"), iniFile({"[TreeOrder]", "x=haeuser.ini"}));
        // The category name has an umlaut-like ß, an ampersand and a colon, which text, links and
        // page names each have to treat in their own way.
        write(QStringLiteral("Categories\\static_structures\\haeuser.ini"),
              iniFile({QStringLiteral("[Knoten]"), QStringLiteral("Name_GER=Gebäude"), QStringLiteral("[A]"),
                       QStringLiteral("Name_GER=Straße & Plätze: alt"), QStringLiteral("FilterSection=Filter_Haus")}));
        // A model in two categories, and an entry the database does not know.
        write(QStringLiteral("Categories\\Models.ini"),
              iniFile({QStringLiteral("[Filter_Haus]"), QStringLiteral("File0000=\\") + houses + "Haus & Hof.gsb",
                       QStringLiteral("File0001=\\Immobilien\\Weg.gsb"),
                       QStringLiteral("File0002=\\Immobilien\\Industrie\\Fabrik.gsb"),
                       QStringLiteral("File0003=\\") + houses + "Scheune.gsb", QStringLiteral("[Filter_Lok]"),
                       QStringLiteral("File0000=\\Rollmaterial\\Loks\\Lok.gsb"),
                       QStringLiteral("File0001=\\") + houses + "Haus & Hof.gsb", QStringLiteral("[Filter_Stall]"),
                       QStringLiteral("File0000=\\") + houses + "Stall.gsb"}));
    }

    // Needs the files of writeSmall() first. Failure is reported in the result and not as a test
    // failure, so the caller has to check failed().
    DatabaseBuildResult buildDatabase() const
    {
        DatabaseBuildSettings settings;
        settings.resourceFolder = resources();
        settings.databaseFolder = databaseFolder();
        settings.password = kPassword;
        JobContext job;
        return DatabaseBuild(settings, job).run();
    }

    // Runs a statement on the database; "" or the database's error.
    QString sql(const QString& statement) const
    {
        // Opened and closed within each call, so that no connection of the test stays open beside
        // a run.
        clsADO db;
        db.file = DatabaseCheck::databaseFile(databaseFolder());
        if (!db.openDB(kPassword))
            return QStringLiteral("cannot open");
        const bool ok = db.execute(statement);
        // Rows or error text are fetched before closeDB(), while the connection is still open.
        const QString result = ok ? db.GetString(QStringLiteral("|"), QStringLiteral("\n")) : db.failure().english();
        db.closeDB();
        // A statement that failed comes back as <text>, so it cannot be taken for ordinary rows; a
        // database that would not open gives the bare "cannot open".
        return ok ? result : QStringLiteral("<") + result + QLatin1Char('>');
    }

    // The settings of a run into target() at a fixed time on a fixed computer.
    CatalogueSettings settings(bool axes = true, int quality = 100) const
    {
        CatalogueSettings settings;
        settings.target = target();
        settings.quality = quality;
        settings.axes = axes;
        settings.databaseFolder = databaseFolder();
        settings.password = kPassword;
        settings.homePage = kHomePage;
        settings.programFolder = programFolder();
        settings.dataFolder = dataFolder();
        // The lambda holds this, so the returned settings must not be used after the Installation
        // is gone.
        settings.resourceFolder = [this] { return resources(); };
        // Month, day, hour, minute and second are all below ten, so a missing leading zero shows
        // in the output.
        settings.now = [] { return QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)); };
        settings.computerName = [] { return QStringLiteral("WERKSTATT"); };
        return settings;
    }

private:
    // Deletes the folder and everything in it when the Installation is destroyed.
    QTemporaryDir m_dir;
};

// The bytes of a file; "<missing>" when it cannot be read.
inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // An empty file gives an empty array, so it can be told apart from one that is missing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below `folder`, relative to it with "/", sorted.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    // Folders still to be read. They are taken from the front and their subfolders added at the
    // end, which goes through the tree without recursion.
    QStringList pending = {folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        // Hidden is needed to see .trassomat-katalog; without NoDotAndDotDot the loop would enter
        // the same folder again and never end.
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
            // Folders are only queued, never listed, so an empty one leaves no trace in the
            // result.
            if (entry.isDir())
                pending.append(entry.filePath());
            else
                files.append(root.relativeFilePath(entry.filePath()));
        }
    }
    // Sorts by character code, capitals before small letters, so that the result does not depend
    // on the order in which the folders were read.
    files.sort();
    return files;
}

}  // namespace CatalogueFixtures
