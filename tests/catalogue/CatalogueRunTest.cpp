#include "CatalogueFixtures.h"
#include "RecordingDialogs.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseLock.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace CatalogueFixtures;

namespace {

const QString kData = QStringLiteral(TRASSOMAT_TEST_DATA);

// The pictures the small installation gets: models whose meshes all exist.
const QStringList kPictures = {
    "Bilder/Immobilien/Häuser alt/Haus & Hof1.jpg", "Bilder/Immobilien/Häuser alt/Haus & Hof2.jpg",
    "Bilder/Immobilien/Häuser alt/Scheune1.jpg",    "Bilder/Immobilien/Häuser alt/Scheune2.jpg",
    "Bilder/Immobilien/Häuser alt/Stall1.jpg",      "Bilder/Immobilien/Häuser alt/Stall2.jpg",
    "Bilder/Immobilien/Industrie/Fabrik1.jpg",      "Bilder/Immobilien/Industrie/Fabrik2.jpg",
};

QString housesPage()
{
    return QStringLiteral("Kata1/Immobilien_Häuser alt.html");
}

// A job that calls `onStatus` with every status text the run shows.
class WatchedJob : public JobContext {
public:
    std::function<void(const QString&)> onStatus;
    QStringList statuses;

protected:
    void showStatus(const QString& text) override
    {
        statuses.append(text);
        if (onStatus)
            onStatus(text);
    }
};

class CatalogueRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eep.writeSmall();
        const DatabaseBuildResult build = eep.buildDatabase();
        ASSERT_FALSE(build.failed) << qPrintable(build.failure);
    }

    CatalogueResult run(const CatalogueOptions& options, const CatalogueSettings& settings)
    {
        Form_Vorschau form(dialogs, job, &desktop);
        form.setMouseArea([] { return QRect(10, 20, 30, 40); });
        running = &form;
        const CatalogueResult result = form.Speichern(settings, options);
        running = nullptr;
        return result;
    }
    CatalogueResult runAll(bool update = false, bool lights = true)
    {
        return run(CatalogueOptions::fixed(update, true, lights, true, true), eep.settings());
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const RecordingDialogs::Message& message : dialogs.messages)
            texts.append(message.text);
        return texts;
    }
    QByteArray output(const QString& relative) const { return bytesOf(eep.output(relative)); }

    Installation eep;
    RecordingDialogs dialogs;
    WatchedJob job;
    DesktopLog desktop;
    Form_Vorschau* running = nullptr;
};

TEST_F(CatalogueRunTest, WritesEveryPageByteForByte)
{
    const CatalogueResult result = runAll();
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure);
    EXPECT_EQ(result.modelCount, 6);  // the category catalogue's, the model of two categories twice
    EXPECT_EQ(result.errors.size(), 5);
    EXPECT_EQ(messages(), QStringList({"Es wurden Fehler gefunden. Diese finden Sie in der Datei Modellkatalog.log"}));
    EXPECT_EQ(dialogs.documents, QStringList({eep.output(QStringLiteral("index.html"))}));

    const QString expected = QDir(kData).filePath(QStringLiteral("small"));
    QStringList written = filesBelow(eep.target());
    for (const QString& file : filesBelow(expected)) {
        EXPECT_EQ(output(file), bytesOf(QDir(expected).filePath(file))) << qPrintable(file);
        written.removeAll(file);
    }
    // The log names the models by their full paths.
    QByteArray log = bytesOf(QDir(kData).filePath(QStringLiteral("small.log")));
    log.replace("<Resourcen>", QDir::toNativeSeparators(eep.resources()).toUtf8());
    EXPECT_EQ(output(QStringLiteral("Modellkatalog.log")), log);
    written.removeAll(QStringLiteral("Modellkatalog.log"));
    // Besides the pages only the pictures of the models whose meshes are all there.
    EXPECT_EQ(written, kPictures);
    for (const QString& picture : kPictures) {
        const QImage image(eep.output(picture));
        EXPECT_EQ(image.size(), QSize(225, 361)) << qPrintable(picture);
    }
    EXPECT_EQ(result.pictures, kPictures.size());
    // The log of the program's folder is an old one, the target's is this run's.
    EXPECT_EQ(result.logFile, eep.output(QStringLiteral("Modellkatalog.log")));
}

TEST_F(CatalogueRunTest, FramePagesDifferOnlyInTheirFrameSources)
{
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    const QByteArray first = output(QStringLiteral("kata1.html"));
    QByteArray second = output(QStringLiteral("kata2.html"));
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(second.mid(375, 1), "2");
    EXPECT_EQ(second.mid(434, 1), "2");
    EXPECT_TRUE(second.contains("src=\"navi2.html\"") && second.contains("src=\"startseite2.html\""));
    second[375] = '1';
    second[434] = '1';
    EXPECT_EQ(second, first);
}

TEST_F(CatalogueRunTest, DescriptionsAreCachedAndLongOnesAreNot)
{
    // Values are cut at 254 characters; with "<br/>" the text is too long to store.
    const QString longName(254, QLatin1Char('x'));
    eep.write(QStringLiteral("Immobilien\\Industrie\\Fabrik.ini"),
              EepFileBuilders::iniFile({QStringLiteral("[FileInfo]"), QStringLiteral("Name_GER=") + longName}));
    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, true, true, false), eep.settings()).end,
              CatalogueResult::End::Completed);
    // All but the long one.
    EXPECT_EQ(eep.sql(QStringLiteral("SELECT COUNT(*) FROM gsbinfo")), QStringLiteral("5\n"));
    EXPECT_EQ(eep.sql(QStringLiteral("SELECT gsbinfo.Info FROM gsbinfo, gsbfiles WHERE gsbinfo.gsbfile_ID=gsbfiles.ID "
                                     "AND gsbfiles.gsbfile LIKE '%Fabrik.gsb'")),
              QString());
    EXPECT_EQ(eep.sql(QStringLiteral("SELECT gsbinfo.Info FROM gsbinfo, gsbfiles WHERE gsbinfo.gsbfile_ID=gsbfiles.ID "
                                     "AND gsbfiles.gsbfile LIKE '%Scheune.gsb'")),
              QStringLiteral("Scheune<br/>\n"));
    EXPECT_TRUE(output(QStringLiteral("Kata1/Immobilien_Industrie.html")).contains(longName.toLatin1() + "<br/>"));
}

TEST_F(CatalogueRunTest, UpdateKeepsPicturesAndCachedDescriptions)
{
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    const QByteArray housesBefore = output(housesPage());
    const QByteArray factoryBefore = output(QStringLiteral("Kata1/Immobilien_Industrie.html"));
    ASSERT_EQ(eep.sql(QStringLiteral("UPDATE gsbinfo SET Info='Eigener Text' WHERE gsbfile_ID=(SELECT ID FROM "
                                     "gsbfiles WHERE gsbfile LIKE '%Fabrik.gsb')")),
              QString());
    const QString pictures = eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/"));
    // A kept second picture is not drawn again, even without its first.
    EepFileBuilders::writeFile(pictures + QStringLiteral("Haus & Hof2.jpg"), "alt");
    QFile::remove(pictures + QStringLiteral("Stall1.jpg"));
    QFile::remove(pictures + QStringLiteral("Scheune2.jpg"));
    EepFileBuilders::writeFile(eep.output(QStringLiteral("Kata1/Alt.html")), "eine Seite eines alten Laufs");
    EepFileBuilders::writeFile(eep.output(QStringLiteral("eigene.html")), "meine Seite");

    // Without lights and axes now: the cached texts are used all the same.
    CatalogueSettings settings = eep.settings(false);
    const CatalogueResult result = run(CatalogueOptions::fixed(true, true, false, true, true), settings);
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure);
    EXPECT_EQ(output(housesPage()), housesBefore);
    QByteArray factory = factoryBefore;
    const qsizetype cell = factory.indexOf("<br/>", factory.indexOf("Fabrik2.jpg"));
    factory.replace(cell + 5, factory.indexOf("</td>", cell) - cell - 5, "Eigener Text");
    EXPECT_EQ(output(QStringLiteral("Kata1/Immobilien_Industrie.html")), factory);
    EXPECT_EQ(bytesOf(pictures + QStringLiteral("Haus & Hof2.jpg")), "alt");
    EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("Stall1.jpg")));
    EXPECT_EQ(QImage(pictures + QStringLiteral("Scheune2.jpg")).size(), QSize(225, 361));
    EXPECT_EQ(result.pictures, 2);
    // The pages of the earlier run went; the user's own page stays.
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("Kata1/Alt.html"))));
    EXPECT_EQ(output(QStringLiteral("eigene.html")), "meine Seite");
}

TEST_F(CatalogueRunTest, FilesOfTheUsersOwnSurviveARunWithoutUpdate)
{
    const QStringList own = {"notizen.txt", "eigene.html", "Fotos/Lok.jpg", "Bilderrahmen/a.txt"};
    for (const QString& file : own)
        EepFileBuilders::writeFile(eep.output(file), file.toUtf8());
    // What a run writes goes first, also when spelt in other capitals.
    for (const QString file : {"Kata1/Alt.html", "KATA2/x.html", "Bilder/Alt/x1.jpg", "INDEX.HTML", "navi.html",
                               "startseite.html", "Modellkatalog.log"})
        EepFileBuilders::writeFile(eep.output(file), "alt");

    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, false, true, false), eep.settings()).end,
              CatalogueResult::End::Completed);
    for (const QString& file : own)
        EXPECT_EQ(output(file), file.toUtf8()) << qPrintable(file);
    EXPECT_EQ(
        filesBelow(eep.target()),
        QStringList({"Bilderrahmen/a.txt", "Fotos/Lok.jpg", "Kata1/Immobilien_Häuser alt.html",
                     "Kata1/Immobilien_Industrie.html", "Kata1/Rollmaterial_Loks.html", "eigene.html", "index.html",
                     "kat1.gif", "kata1.html", "navi1.html", "notizen.txt", "startseite1.html", "tannwald.gif"}));
}

TEST_F(CatalogueRunTest, ATargetThatCannotBeClearedEndsTheRunBeforeAnythingIsWritten)
{
    // A folder where the run's file stands cannot be removed as a file.
    EepFileBuilders::writeFile(eep.output(QStringLiteral("kata1.html/drin.txt")), "x");
    const CatalogueResult result = runAll();
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Verzeichnis kann nicht geleert werden\nEs ist von einem Programm gesperrt"));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_EQ(filesBelow(eep.target()), QStringList({"kata1.html/drin.txt"}));
    // Only the end steps: nothing was switched off that would need restoring.
    EXPECT_EQ(desktop.calls, QStringList({"mouse released"}));
    EXPECT_EQ(job.statuses.last(), QString());
}

TEST_F(CatalogueRunTest, ScreenSaverAndMouseAroundARun)
{
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    // Confined at the start and at every tenth model of each catalogue (here the first).
    EXPECT_EQ(desktop.calls, QStringList({"screen saver off", "mouse 10,20 30x40", "mouse 10,20 30x40",
                                          "mouse 10,20 30x40", "screen saver restored", "mouse released"}));
    desktop.calls.clear();
    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, false, true, true), eep.settings()).end,
              CatalogueResult::End::Completed);
    EXPECT_EQ(desktop.calls, QStringList({"screen saver off", "screen saver restored", "mouse released"}));
}

TEST_F(CatalogueRunTest, CancelDuringTheCategoryReadingWritesNothingMore)
{
    job.onStatus = [this](const QString& text) {
        if (text.startsWith(QStringLiteral("Lese Modelle von ")))
            running->Cancel();
    };
    const CatalogueResult result = run(CatalogueOptions::fixed(false, false, false, true, true), eep.settings());
    EXPECT_EQ(result.end, CatalogueResult::End::Cancelled);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.documents.isEmpty());
    // The directory catalogue was complete; of the category catalogue and the start pages nothing.
    EXPECT_EQ(filesBelow(eep.target()),
              QStringList({"Kata1/Immobilien_Häuser alt.html", "Kata1/Immobilien_Industrie.html",
                           "Kata1/Rollmaterial_Loks.html", "navi1.html"}));
    EXPECT_EQ(desktop.calls.last(), QStringLiteral("mouse released"));
    EXPECT_EQ(job.statuses.last(), QString());
}

TEST_F(CatalogueRunTest, APictureThatCannotBeSavedEndsTheRun)
{
    // In an update the pictures' folders stay; a folder where a picture goes cannot be written as one.
    ASSERT_TRUE(QDir().mkpath(eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/Scheune1.jpg"))));
    const CatalogueResult result = run(CatalogueOptions::fixed(true, true, false, true, true), eep.settings());
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Speicherung des Bildes fehlgeschlagen.")))
        << qPrintable(dialogs.messages[0].text);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("Scheune1.jpg"))) << qPrintable(result.failure);
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("navi1.html"))));
    EXPECT_EQ(desktop.calls.mid(desktop.calls.size() - 2), QStringList({"screen saver restored", "mouse released"}));
}

TEST_F(CatalogueRunTest, ADescriptionTheDatabaseRefusesIsRecordedAndEndsTheRun)
{
    ASSERT_EQ(eep.sql(QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON gsbinfo BEGIN SELECT RAISE(ABORT, 'nein'); "
                                     "END")),
              QString());
    const CatalogueResult result = run(CatalogueOptions::fixed(false, false, false, true, true), eep.settings(false));
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    EXPECT_EQ(messages(), QStringList({"Fehler beim Speichern der HTML-Daten in DB", "Fehler beim Daten holen"}));
    const QString id =
        eep.sql(QStringLiteral("SELECT ID FROM gsbfiles WHERE gsbfile LIKE '%Haus & Hof.gsb'")).trimmed();
    EXPECT_EQ(bytesOf(QDir(eep.dataFolder()).filePath(QStringLiteral("trassomat.txt"))),
              id.toLatin1() + "\tHaus &amp; Hof G&auml;rtnerei<br/><b><i>Rauch&nbsp;</i></b>\r\n");
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
}

struct QueryCase {
    const char* table;
    const char* message;
};

class CatalogueQueryFailureTest : public CatalogueRunTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(CatalogueQueryFailureTest, EndsTheRunWithItsMessage)
{
    ASSERT_EQ(eep.sql(QStringLiteral("DROP TABLE %1").arg(QLatin1String(GetParam().table))), QString());
    const CatalogueResult result = runAll();
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    EXPECT_EQ(messages(), QStringList({QString::fromUtf8(GetParam().message), "Fehler beim Daten holen"}));
    EXPECT_FALSE(result.failure.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("navi1.html"))));
}

INSTANTIATE_TEST_SUITE_P(Tables, CatalogueQueryFailureTest,
                         ::testing::Values(QueryCase{"gsb", "Fehler bei MOD2 aus DB holen"},
                                           QueryCase{"gsbinfo", "Fehler beim Holen vorhandener Infos aus DB"},
                                           QueryCase{"Beleuchtung", "Fehler beim Holen der Beleuchtung aus DB"},
                                           QueryCase{"Textur", "Fehler beim Holen der Texturen aus DB"},
                                           QueryCase{"Achsen", "Fehler beim Holen der Achsen aus DB"}),
                         [](const auto& info) { return std::string(info.param.table); });

TEST_F(CatalogueRunTest, WithoutADatabaseOnlyTheEndStepsRun)
{
    ASSERT_TRUE(QFile::remove(DatabaseCheck::databaseFile(eep.databaseFolder())));
    const CatalogueResult result = runAll();
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(result.failure.contains(QStringLiteral("no model database"))) << qPrintable(result.failure);
    // Not made anew by the attempt to open it.
    EXPECT_FALSE(QFileInfo::exists(DatabaseCheck::databaseFile(eep.databaseFolder())));
}

TEST_F(CatalogueRunTest, AnOldLogInTheProgramFolderGoes)
{
    const QString old = QDir(eep.programFolder()).filePath(QStringLiteral("Modellkatalog.log"));
    EepFileBuilders::writeFile(old, "alt");
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    EXPECT_FALSE(QFileInfo::exists(old));
}

// The catalogue writes its description cache while it reads the models: no
// build may change or replace the database meanwhile, and a catalogue does
// not start while a build (or another catalogue) holds it.
TEST_F(CatalogueRunTest, ACatalogueAndABuildOfItsDatabaseExcludeEachOther)
{
    {
        DatabaseLock build(eep.databaseFolder());
        ASSERT_TRUE(build.take());
        const CatalogueResult refused = runAll();
        EXPECT_EQ(refused.end, CatalogueResult::End::Failed);
        const QString database = DatabaseCheck::databaseFile(eep.databaseFolder());
        EXPECT_EQ(messages(), QStringList({DatabaseLock::catalogueRefusedGerman(database)}));
        EXPECT_EQ(refused.failure, DatabaseLock::catalogueRefusedEnglish(database, build.fileName()));
        EXPECT_TRUE(filesBelow(eep.target()).isEmpty());
    }
    dialogs.messages.clear();
    QList<DatabaseBuildResult> builds;
    job.onStatus = [this, &builds](const QString&) {
        if (builds.isEmpty())
            builds.append(eep.buildDatabase());
    };
    EXPECT_EQ(runAll().end, CatalogueResult::End::Completed);
    ASSERT_EQ(builds.size(), 1);
    EXPECT_TRUE(builds[0].failed);
    EXPECT_FALSE(builds[0].refusal.isEmpty());
}

}  // namespace
