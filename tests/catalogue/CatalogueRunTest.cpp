#include "CatalogueFixtures.h"
#include "FileTraps.h"
#include "RecordingDialogs.h"
#include "catalogue/CatalogueHtml.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueTemplates.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseLock.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace CatalogueFixtures;

namespace {

// The macro has to be a string literal set by the build, since QStringLiteral takes nothing else.
// The folder it names holds the expected pages in "small" and the expected log in "small.log".
const QString kData = QStringLiteral(TRASSOMAT_TEST_DATA);
// Larger than every page of the small installation, smaller than its pictures.
constexpr qint64 kPictureLimit = 4096;

// The pictures the small installation gets: models whose meshes all exist.
const QStringList kPictures = {
    "Bilder/Immobilien/Häuser alt/Haus & Hof1.jpg", "Bilder/Immobilien/Häuser alt/Haus & Hof2.jpg",
    "Bilder/Immobilien/Häuser alt/Scheune1.jpg",    "Bilder/Immobilien/Häuser alt/Scheune2.jpg",
    "Bilder/Immobilien/Häuser alt/Stall1.jpg",      "Bilder/Immobilien/Häuser alt/Stall2.jpg",
    "Bilder/Immobilien/Industrie/Fabrik1.jpg",      "Bilder/Immobilien/Industrie/Fabrik2.jpg",
};

// A whole JPEG file of a picture of `size`.
QByteArray jpeg(QSize size)
{
    // A new QImage has undefined pixels, hence the fill. The format must be named when saving,
    // because a buffer has no file suffix from which Qt could tell it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The pictures below `folder` that a browser could not show whole, and any other file there.
QStringList notWholePictures(const QString& folder)
{
    // An empty result means that every file below the folder is a finished picture. Files of
    // another suffix count as broken too, so a forgotten temporary file fails the same check as a
    // picture cut short.
    QStringList broken;
    for (const QString& file : filesBelow(folder)) {
        const QByteArray bytes = bytesOf(QDir(folder).filePath(file));
        // A JPEG starts with FF D8 FF and ends with FF D9. The end marker is tested besides
        // decoding because a decoder may still deliver an image of full size from a truncated
        // file.
        if (!file.endsWith(QLatin1String(".jpg")) || !bytes.startsWith("\xFF\xD8\xFF") || !bytes.endsWith("\xFF\xD9") ||
            QImage::fromData(bytes).size() != QSize(225, 361))
            broken.append(file);
    }
    return broken;
}

QString housesPage()
{
    // Relative to the target. The backslash of the model folder "Immobilien\Häuser alt" becomes
    // "_" in the page name, while blank and umlaut stay.
    return QStringLiteral("Kata1/Immobilien_Häuser alt.html");
}

// A job that calls `onStatus` with every status text the run shows.
class WatchedJob : public JobContext {
public:
    // May be left empty. It is called from within the run, so a test can cancel the run or start a
    // build at an exact point of it without a second thread.
    std::function<void(const QString&)> onStatus;
    QStringList statuses;

protected:
    void showStatus(const QString& text) override
    {
        // Recorded before the callback runs, so the text that triggered a callback is already in
        // the list whatever the callback does.
        statuses.append(text);
        if (onStatus)
            onStatus(text);
    }
};

// Holds one installation and the recorders for a test. Each run gets its own form, but files,
// database and recorded calls carry over to the next run of the same test, which is what the
// update tests build on.
class CatalogueRunTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a database
    // that was not built.
    void SetUp() override
    {
        eep.writeSmall();
        const DatabaseBuildResult build = eep.buildDatabase();
        ASSERT_FALSE(build.failed()) << qPrintable(build.failure.english());
    }

    CatalogueResult run(const CatalogueOptions& options, const CatalogueSettings& settings)
    {
        // The form lives for this one call. `running` points to it only while Speichern works, for
        // the status callbacks that cancel it, and goes back to null before the form is destroyed.
        Form_Vorschau form(dialogs, job, &desktop);
        // A fixed rectangle in place of a real window. It comes back in the desktop log as "mouse
        // 10,20 30x40".
        form.setMouseArea([] { return QRect(10, 20, 30, 40); });
        running = &form;
        const CatalogueResult result = form.Speichern(settings, options);
        running = nullptr;
        return result;
    }
    CatalogueResult runAll(bool update = false, bool lights = true)
    {
        // The first argument asks for an update, the second for pictures, the third for lights;
        // with the fifth false no category catalogue is written. Tests that need another mix call
        // run() themselves.
        return run(CatalogueOptions::fixed(update, true, lights, true, true), eep.settings());
    }
    // The texts alone, in the order shown; tests that care about the icon look into
    // dialogs.messages.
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
    // A first run into an empty target, with pictures, lights and both catalogues.
    const CatalogueResult result = runAll();
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());
    EXPECT_EQ(result.modelCount, 6);  // the category catalogue's, the model of two categories twice
    EXPECT_EQ(result.errors.size(), 5);
    EXPECT_EQ(messages(), QStringList({"Es wurden Fehler gefunden. Diese finden Sie in der Datei Modellkatalog.log"}));
    EXPECT_EQ(dialogs.documents, QStringList({eep.output(QStringLiteral("index.html"))}));

    const QString expected = QDir(kData).filePath(QStringLiteral("small"));
    // Starts as everything the run wrote. Each expected file is compared and struck off, then the
    // log and the record, so whatever remains must be exactly the pictures. An additional file
    // fails the comparison just as a missing one does.
    QStringList written = filesBelow(eep.target());
    for (const QString& file : filesBelow(expected)) {
        EXPECT_EQ(output(file), bytesOf(QDir(expected).filePath(file))) << qPrintable(file);
        written.removeAll(file);
    }
    // The log names the models by their full paths.
    QByteArray log = bytesOf(QDir(kData).filePath(QStringLiteral("small.log")));
    // The expected log has a placeholder where the resource folder stands, because that folder's
    // path differs between machines; it is filled in with native separators as the program writes
    // them.
    log.replace("<Resourcen>", QDir::toNativeSeparators(eep.resources()).toUtf8());
    EXPECT_EQ(output(QStringLiteral("Modellkatalog.log")), log);
    written.removeAll(QStringLiteral("Modellkatalog.log"));
    written.removeAll(QStringLiteral(".trassomat-katalog"));  // the record of what was written
    // Besides the pages only the pictures of the models whose meshes are all there.
    EXPECT_EQ(written, kPictures);
    for (const QString& picture : kPictures) {
        const QImage image(eep.output(picture));
        EXPECT_EQ(image.size(), QSize(225, 361)) << qPrintable(picture);
    }
    // The count is of picture files, not models: four models with two pictures each make 8.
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
    // With both digits set to 1 the second page must equal the first entirely, which proves that
    // no other byte differs. The sizes were compared before, so an inserted byte cannot shift
    // these offsets unnoticed.
    second[375] = '1';
    second[434] = '1';
    EXPECT_EQ(second, first);
}

TEST_F(CatalogueRunTest, DescriptionsAreCachedAndLongOnesAreNot)
{
    // Values are cut at 254 characters; with "<br/>" the text is too long to store.
    const QString longName(254, QLatin1Char('x'));
    // Written after SetUp built the database and not followed by another build: the name reaches
    // the page because the run reads the ini file beside the model itself.
    eep.write(QStringLiteral("Immobilien\\Industrie\\Fabrik.ini"),
              EepFileBuilders::iniFile({QStringLiteral("[FileInfo]"), QStringLiteral("Name_GER=") + longName}));
    // No pictures and no category catalogue, as the texts alone matter here.
    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, true, true, false), eep.settings()).end,
              CatalogueResult::End::Completed);
    // All but the long one.
    EXPECT_EQ(eep.sql(QStringLiteral("SELECT COUNT(*) FROM gsbinfo")), QStringLiteral("5\n"));
    // No row for this model gives an empty output. Its text would be 254 + 5 = 259 characters long
    // with the "<br/>".
    EXPECT_EQ(eep.sql(QStringLiteral("SELECT gsbinfo.Info FROM gsbinfo, gsbfiles WHERE gsbinfo.gsbfile_ID=gsbfiles.ID "
                                     "AND gsbfiles.gsbfile LIKE '%Fabrik.gsb'")),
              QString());
    EXPECT_EQ(eep.sql(QStringLiteral("SELECT gsbinfo.Info FROM gsbinfo, gsbfiles WHERE gsbinfo.gsbfile_ID=gsbfiles.ID "
                                     "AND gsbfiles.gsbfile LIKE '%Scheune.gsb'")),
              QStringLiteral("Scheune<br/>\n"));
    // Being too long for the cache costs nothing on the page, where the text stands in full.
    EXPECT_TRUE(output(QStringLiteral("Kata1/Immobilien_Industrie.html")).contains(longName.toLatin1() + "<br/>"));
}

TEST_F(CatalogueRunTest, UpdateKeepsPicturesAndCachedDescriptions)
{
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    const QByteArray housesBefore = output(housesPage());
    const QByteArray factoryBefore = output(QStringLiteral("Kata1/Immobilien_Industrie.html"));
    // Puts a text into the cache that no ini file contains. If it shows up on the page after the
    // update, the description came from the cache and was not read anew. A statement without rows
    // gives an empty output when it succeeds.
    ASSERT_EQ(eep.sql(QStringLiteral("UPDATE gsbinfo SET Info='Eigener Text' WHERE gsbfile_ID=(SELECT ID FROM "
                                     "gsbfiles WHERE gsbfile LIKE '%Fabrik.gsb')")),
              QString());
    const QString pictures = eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/"));
    // A kept second picture is not drawn again, even without its first.
    const QByteArray older = jpeg(QSize(4, 4));
    // A complete JPEG of 4 by 4 pixels: it passes as whole, yet differs from the 225 by 361 pixels
    // of a drawn picture, so drawing it again would be noticed.
    EepFileBuilders::writeFile(pictures + QStringLiteral("Haus & Hof2.jpg"), older);
    // The second picture decides whether a model is drawn. Stall keeps its second, so its missing
    // first stays missing; Scheune loses its second, so both are drawn, which makes the 2 pictures
    // counted below.
    QFile::remove(pictures + QStringLiteral("Stall1.jpg"));
    QFile::remove(pictures + QStringLiteral("Scheune2.jpg"));
    // A page of an earlier run whose folder has no models now.
    EepFileBuilders::writeFile(eep.output(QStringLiteral("Kata1/Alt.html")), factoryBefore);
    // Has nothing of a generated page in it, unlike Alt.html above, which got the bytes of a real
    // one. This difference decides which of the two survives.
    EepFileBuilders::writeFile(eep.output(QStringLiteral("eigene.html")), "meine Seite");

    // Without lights and axes now: the cached texts are used all the same.
    CatalogueSettings settings = eep.settings(false);
    const CatalogueResult result = run(CatalogueOptions::fixed(true, true, false, true, true), settings);
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());
    // Unchanged although lights and axes are now off: the cached text still has them, and an
    // update does not rebuild it to suit the new options.
    EXPECT_EQ(output(housesPage()), housesBefore);
    QByteArray factory = factoryBefore;
    // Finds the description cell behind the model's second picture. In "<br/>Fabrik</td>" the
    // "<br/>" is at 0 and "</td>" at 11, so 11 - 0 - 5 = 6 characters from position 5 on are
    // replaced, just "Fabrik".
    const qsizetype cell = factory.indexOf("<br/>", factory.indexOf("Fabrik2.jpg"));
    factory.replace(cell + 5, factory.indexOf("</td>", cell) - cell - 5, "Eigener Text");
    EXPECT_EQ(output(QStringLiteral("Kata1/Immobilien_Industrie.html")), factory);
    EXPECT_EQ(bytesOf(pictures + QStringLiteral("Haus & Hof2.jpg")), older);
    EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("Stall1.jpg")));
    EXPECT_EQ(QImage(pictures + QStringLiteral("Scheune2.jpg")).size(), QSize(225, 361));
    EXPECT_EQ(result.pictures, 2);
    // The pages of the earlier run went; the user's own page stays.
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("Kata1/Alt.html"))));
    EXPECT_EQ(output(QStringLiteral("eigene.html")), "meine Seite");
}

// A run killed while it wrote, or stopped by a full disk, left pictures cut
// short; an update draws them again instead of keeping them for good.
TEST_F(CatalogueRunTest, AnUpdateDrawsAgainThePicturesThatAreNotWhole)
{
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    const QString pictures = eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/"));
    // Taken as the raw material for the damaged files below; which model it shows does not matter,
    // only that it is complete.
    const QByteArray whole = bytesOf(pictures + QStringLiteral("Stall2.jpg"));
    struct Damage {
        const char* file;
        QByteArray bytes;
    };
    // Three ways to be incomplete: empty, half, and one byte short, where only the end marker is
    // spoilt. The last case also sets apart a damaged first picture, which causes a redraw, from a
    // missing one, which does not.
    const Damage damages[] = {
        {"Haus & Hof2.jpg", QByteArray()},               // made, nothing written
        {"Scheune2.jpg", whole.left(whole.size() / 2)},  // cut short
        {"Stall1.jpg", whole.chopped(1)},                // a first picture cut short beside a whole second
    };
    for (const Damage& damage : damages)
        ASSERT_TRUE(EepFileBuilders::writeFile(pictures + QString::fromUtf8(damage.file), damage.bytes));
    // A second picture that is whole is kept, also without its first.
    ASSERT_TRUE(QFile::remove(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik1.jpg"))));
    // Remembered to prove that the kept picture is the same file content and not an equal-sized
    // new drawing.
    const QByteArray factory = bytesOf(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik2.jpg")));

    const CatalogueResult result = runAll(true);
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());
    // Three damaged models times two pictures. Fabrik adds nothing, although its first picture is
    // gone, because its second is whole.
    EXPECT_EQ(result.pictures, 6);  // both pictures of each damaged model
    EXPECT_EQ(notWholePictures(eep.output(QStringLiteral("Bilder"))), QStringList());
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik1.jpg"))));
    EXPECT_EQ(bytesOf(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik2.jpg"))), factory);
}

TEST_F(CatalogueRunTest, AFullDiskLeavesNoPictureCutShort)
{
    // The descriptions cached beforehand, so that the database need not grow.
    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, true, true, true), eep.settings()).end,
              CatalogueResult::End::Completed);
    // The preparing run may have reported errors; cleared, so that the single message expected
    // below is that of the limited run.
    dialogs.messages.clear();
    // Declared outside the block, so that the checks run once the limit object is gone and the
    // test's own writing is not held to 4096 bytes.
    CatalogueResult result;
    {
        // Room for the pages, not for a whole picture.
        const FileSizeLimit limit(kPictureLimit);
        result = runAll();
    }
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    // Fatal, since the next lines index the list. It also shows that a failed picture gives one
    // message, not one for each picture that would follow.
    ASSERT_EQ(dialogs.messages.size(), 1) << qPrintable(messages().join("|"));
    // The dialog names the file and the system's reason in German, while the failure in the result
    // gives the same reason in English.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Speicherung des Bildes fehlgeschlagen.\r\n")));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral(".jpg: Die Datei ist zu groß")))
        << qPrintable(dialogs.messages[0].text);
    EXPECT_TRUE(result.failure.english().endsWith(QStringLiteral(".jpg: File too large")))
        << qPrintable(result.failure.english());
    // Neither a picture cut short nor a temporary file.
    EXPECT_EQ(notWholePictures(eep.output(QStringLiteral("Bilder"))), QStringList());

    // With room again, an update completes the pictures.
    dialogs.messages.clear();
    // An update, so the pages and pictures are completed over what the failed run left.
    ASSERT_EQ(runAll(true).end, CatalogueResult::End::Completed);
    EXPECT_EQ(notWholePictures(eep.output(QStringLiteral("Bilder"))), QStringList());
    for (const QString& picture : kPictures)
        EXPECT_TRUE(QFileInfo::exists(eep.output(picture))) << qPrintable(picture);
}

TEST_F(CatalogueRunTest, TheNextRunRemovesTheTemporaryFilesOfAKilledOne)
{
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    const QString pictures = eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/"));
    // A leftover is recognised by its full pattern: the picture's name with ".jpg", a dot, six
    // letters or digits, and ".trassomat-tmp".
    const QStringList leftovers = {"Scheune1.jpg.k3X9aQ.trassomat-tmp", "Stall2.jpg.000000.trassomat-tmp"};
    for (const QString& name : leftovers)
        ASSERT_TRUE(EepFileBuilders::writeFile(pictures + name, "halb"));
    // A link named like a leftover is removed as a link: what it leads to stays.
    ASSERT_TRUE(EepFileBuilders::writeFile(eep.output(QStringLiteral("notiz.txt")), "eigene"));
    // Placed after the first run and before the update, so that the update is the run that has to
    // deal with it.
    ASSERT_TRUE(QFile::link(eep.output(QStringLiteral("notiz.txt")),
                            pictures + QStringLiteral("Link.jpg.abcdef.trassomat-tmp")));

    ASSERT_EQ(runAll(true).end, CatalogueResult::End::Completed);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(pictures + name)) << qPrintable(name);
    // isSymLink looks at the entry itself. A test for existence follows the link and would miss
    // one left behind with its target deleted.
    EXPECT_FALSE(QFileInfo(pictures + QStringLiteral("Link.jpg.abcdef.trassomat-tmp")).isSymLink());
    EXPECT_EQ(output(QStringLiteral("notiz.txt")), "eigene");
}

TEST_F(CatalogueRunTest, NamesThatOnlyLookLikeLeftoversAreTheUsersAndRefuseTheFolder)
{
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    const QString pictures = eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/"));
    // Each name misses the pattern: the first has no random part, the second lacks both ".jpg" and
    // the program's suffix, the third has five random characters instead of six.
    for (const QString name : {"Scheune1.jpg.trassomat-tmp", "notiz.k3X9aQ.tmp", "Stall2.jpg.k3X9a.trassomat-tmp"}) {
        SCOPED_TRACE(qPrintable(name));
        ASSERT_TRUE(EepFileBuilders::writeFile(pictures + name, "halb"));
        // An unknown file among the pictures fails even an update, rather than being deleted or
        // passed over.
        EXPECT_EQ(runAll(true).end, CatalogueResult::End::Failed);
        EXPECT_EQ(bytesOf(pictures + name), "halb");
        // Taken away again, so that the next name is the sole reason for the next refusal.
        ASSERT_TRUE(QFile::remove(pictures + name));
    }
}

TEST_F(CatalogueRunTest, FilesOfTheUsersOwnSurviveARunWithoutUpdate)
{
    // Near misses on purpose: "Bilderrahmen" begins like "Bilder" but is another folder,
    // "Fotos/Lok.jpg" is a picture outside the picture folder, and "eigene.html" is a page without
    // the generator mark.
    const QStringList own = {"notizen.txt", "eigene.html", "Fotos/Lok.jpg", "Bilderrahmen/a.txt"};
    for (const QString& file : own)
        EepFileBuilders::writeFile(eep.output(file), file.toUtf8());
    // What a catalogue wrote goes first, also when spelt in other capitals: here one of a version that kept
    // no record of its files, whose pages carry its generator mark and whose pictures are named after models.
    const QByteArray page = CatalogueTemplates::bytes(CatalogueTemplates::Template::Kopf) + "Alt";
    for (const QString file : {"Kata1/Alt.html", "KATA2/x.html", "INDEX.HTML", "navi.html", "startseite.html"})
        EepFileBuilders::writeFile(eep.output(file), page);
    // Its content is no JPEG. It goes by its path, which matches the model Fabrik in
    // Immobilien\Industrie.
    EepFileBuilders::writeFile(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik1.jpg")), "alt");
    // Has the closing line of a catalogue's log, in CP1252. It is not in the list below: the old
    // log goes and this run writes none.
    EepFileBuilders::writeFile(eep.output(QStringLiteral("Modellkatalog.log")),
                               Cp1252::encode(QStringLiteral("Fehler\r\n\r\n\r\nFür weitere Infos schauen Sie "
                                                             "bitte in die Hilfe.\r\n")));

    // Neither pictures nor category catalogue, so a remaining "Bilder", "Kata2" or "navi2.html"
    // could only come from the files placed above.
    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, false, true, false), eep.settings()).end,
              CatalogueResult::End::Completed);
    for (const QString& file : own)
        EXPECT_EQ(output(file), file.toUtf8()) << qPrintable(file);
    EXPECT_EQ(
        filesBelow(eep.target()),
        QStringList({".trassomat-katalog", "Bilderrahmen/a.txt", "Fotos/Lok.jpg", "Kata1/Immobilien_Häuser alt.html",
                     "Kata1/Immobilien_Industrie.html", "Kata1/Rollmaterial_Loks.html", "eigene.html", "index.html",
                     "kat1.gif", "kata1.html", "navi1.html", "notizen.txt", "startseite1.html", "suche-daten.js",
                     "suche.html", "tannwald.gif"}));
}

// Clearing the target comes before the first page and before the screen saver is switched off,
// which is why the desktop log has the closing release alone.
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
    // The last status is empty: the end steps clear the status line after a failure as well.
    EXPECT_EQ(job.statuses.last(), QString());
}

TEST_F(CatalogueRunTest, ScreenSaverAndMouseAroundARun)
{
    // Three confinements: one at the start and one for the first model of each of the two
    // catalogues, 1 + 2. Neither catalogue is long enough to reach its next tenth model.
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);
    // Confined at the start and at every tenth model of each catalogue (here the first).
    EXPECT_EQ(desktop.calls, QStringList({"screen saver off", "mouse 10,20 30x40", "mouse 10,20 30x40",
                                          "mouse 10,20 30x40", "screen saver restored", "mouse released"}));
    desktop.calls.clear();
    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, false, true, true), eep.settings()).end,
              CatalogueResult::End::Completed);
    // Without pictures the mouse is not confined, but the release is still called, so it has to be
    // harmless without a confinement before it.
    EXPECT_EQ(desktop.calls, QStringList({"screen saver off", "screen saver restored", "mouse released"}));
}

TEST_F(CatalogueRunTest, CancelDuringTheCategoryReadingWritesNothingMore)
{
    // Reading the models of a category announces itself with this text. `running` is set at that
    // moment, because a status arrives only from inside Speichern.
    job.onStatus = [this](const QString& text) {
        if (text.startsWith(QStringLiteral("Lese Modelle von ")))
            running->Cancel();
    };
    const CatalogueResult result = run(CatalogueOptions::fixed(false, false, false, true, true), eep.settings());
    EXPECT_EQ(result.end, CatalogueResult::End::Cancelled);
    // The user asked for the end, so it is reported in the result without a dialog, and no half
    // catalogue is opened.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.documents.isEmpty());
    // The directory catalogue was complete; of the category catalogue and the start pages nothing.
    EXPECT_EQ(filesBelow(eep.target()),
              QStringList({".trassomat-katalog", "Kata1/Immobilien_Häuser alt.html", "Kata1/Immobilien_Industrie.html",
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
    EXPECT_TRUE(result.failure.english().contains(QStringLiteral("Scheune1.jpg")))
        << qPrintable(result.failure.english());
    // Start page and navigation are written after the pictures of the models, so a run that breaks
    // off there leaves no entry page leading to missing files.
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("navi1.html"))));
    // Screen saver and mouse are given back on the failure path too, in the same order as after a
    // complete run.
    EXPECT_EQ(desktop.calls.mid(desktop.calls.size() - 2), QStringList({"screen saver restored", "mouse released"}));
}

TEST_F(CatalogueRunTest, ADescriptionTheDatabaseRefusesIsRecordedAndEndsTheRun)
{
    // The trigger refuses inserts only, so reading the cache still works and the run gets as far
    // as storing its first new description.
    ASSERT_EQ(eep.sql(QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON gsbinfo BEGIN SELECT RAISE(ABORT, 'nein'); "
                                     "END")),
              QString());
    const CatalogueResult result = run(CatalogueOptions::fixed(false, false, false, true, true), eep.settings(false));
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    // Two messages: the first names the failed step, the second is the general one with which the
    // reading of the models ends.
    EXPECT_EQ(messages(), QStringList({"Fehler beim Speichern der HTML-Daten in DB", "Fehler beim Daten holen"}));
    const QString id =
        eep.sql(QStringLiteral("SELECT ID FROM gsbfiles WHERE gsbfile LIKE '%Haus & Hof.gsb'")).trimmed();
    // One line for the refused text: the model's ID, a tab, the description as HTML, then CR LF. A
    // single line shows that the run stopped at the first refusal. The ID was trimmed because the
    // query output ends in a line break.
    EXPECT_EQ(bytesOf(QDir(eep.dataFolder()).filePath(QStringLiteral("trassomat.txt"))),
              id.toLatin1() + "\tHaus &amp; Hof G&auml;rtnerei<br/><b><i>Rauch&nbsp;</i></b>\r\n");
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
}

TEST_F(CatalogueRunTest, TextsOfAModelBringNoMarkupIntoThePages)
{
    using EepFileBuilders::iniFile;
    // Models come from third parties: markup and script in a display name, an axis, a folder, a file name and the
    // name of a category.
#ifdef Q_OS_WIN
    const QString folder = QStringLiteral("Immobilien\\Böse & 'Gäste'");
    // Windows allows no "<", ">" or quotation marks in file names, so there "&" and "'" have to
    // do; elsewhere the names can carry a whole tag.
    const QString shownFolder = QStringLiteral("Immobilien\\Böse &amp; 'Gäste'");
    const QString wall = QStringLiteral("Mauer & Tor");
    const QString shownWall = QStringLiteral("Mauer &amp; Tor");
#else
    const QString folder = QStringLiteral("Immobilien\\Böse <svg onload=\"alert(1)\">");
    const QString shownFolder = QStringLiteral("Immobilien\\Böse &lt;svg onload=&quot;alert(1)&quot;&gt;");
    const QString wall = QStringLiteral("Mauer<b>");
    const QString shownWall = QStringLiteral("Mauer&lt;b&gt;");
#endif
    eep.write(folder + QStringLiteral("\\Turm.gsb"),
              model({{QStringLiteral("<img src=x onerror=alert(2)>"), QStringLiteral("Immobilien\\Fabrik")}}));
    eep.write(
        folder + QStringLiteral("\\Turm.ini"),
        iniFile({QStringLiteral("[FileInfo]"), QStringLiteral("Name_GER=<img src=x onerror=\"alert(3)\"> & Turm")}));
    eep.write(folder + QLatin1Char('\\') + wall + QStringLiteral(".gsb"),
              model({{QStringLiteral("Achse1"), QStringLiteral("Immobilien\\Stall")}}));
    // Replaces the category's file. The quotation mark and ">" at the start of the name would
    // close an attribute and its tag if the text went into a link unescaped.
    eep.write(QStringLiteral("Categories\\rolling_stock\\tender.ini"),
              iniFile({"[Knoten]", "Name_GER=Dampfloks", "[T]", "Name_GER=Tender \"><script>alert(4)</script>",
                       "FilterSection=Filter_Stall"}));
    // The models and the category were added after SetUp, so the database must be built again
    // before the run can know them.
    ASSERT_FALSE(eep.buildDatabase().failed());
    ASSERT_EQ(runAll().end, CatalogueResult::End::Completed);

    const auto page = [this](const QString& relative) { return Cp1252::decode(output(relative)); };
    QString folderPage = folder;
    folderPage.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // Rebuilds the page's file name: backslash, "<", ">" and quotation mark each become "_".
    // `Immobilien\Böse <svg onload="alert(1)">` gives `Immobilien_Böse _svg onload=_alert(1)__`.
    for (QChar& c : folderPage) {
        if (QStringView(u"<>\"").contains(c))
            c = QLatin1Char('_');
    }
    const QString pageText = page(QStringLiteral("Kata1/") + folderPage + QStringLiteral(".html"));
    EXPECT_TRUE(pageText.contains(QStringLiteral("<title>") + shownFolder + QStringLiteral("</title>")))
        << qPrintable(pageText);
    EXPECT_TRUE(pageText.contains(QStringLiteral("<h1>") + shownFolder + QStringLiteral("</h1>")));
    EXPECT_TRUE(
        pageText.contains(QStringLiteral("<br/>&lt;img src=x onerror=&quot;alert(3)&quot;&gt; &amp; Turm<br/>")));
    EXPECT_TRUE(pageText.contains(QStringLiteral("<br/><b>Achsen:</b>&lt;img src=x onerror=alert(2)&gt;</td>")));
    EXPECT_TRUE(pageText.contains(QStringLiteral("<br/>") + shownWall + QStringLiteral("<br/>")));
    const QString navigation = page(QStringLiteral("navi1.html"));
    // The navigation writes umlauts as entities, while title and heading keep them as characters;
    // shownFolder would therefore not match here.
    EXPECT_TRUE(navigation.contains(CatalogueHtml::EscapeHtml(folder, false) + QStringLiteral("</a>")));
    EXPECT_TRUE(page(QStringLiteral("navi2.html"))
                    .contains(QStringLiteral("Tender &quot;&gt;&lt;script&gt;alert(4)&lt;/script&gt;</a>")));
    // Looked up by the plain beginning of its name, so the test does not depend on how the markup
    // in the rest is mapped. Exactly one match is required before it is read.
    const QStringList tender =
        filesBelow(eep.target()).filter(QStringLiteral("Kata2/Rollmaterial_Loks_Dampfloks_Tender"));
    ASSERT_EQ(tender.size(), 1);
    EXPECT_TRUE(
        page(tender[0]).contains(QStringLiteral("\\Tender &quot;&gt;&lt;script&gt;alert(4)&lt;/script&gt;</h1>")));
    // Nothing of it as markup anywhere. The search page is the program's own
    // text, with scripts of its own and no model's text in it.
    EXPECT_EQ(output(QStringLiteral("suche.html")), CatalogueSearch::page(true, true));
    for (const QString& file : filesBelow(eep.target())) {
        // The search page may be left out of the scan because it was just compared whole with the
        // program's own text.
        if (!file.endsWith(QLatin1String(".html")) || file == QLatin1String("suche.html"))
            continue;
        const QString text = page(file);
        // Looks for opened tags and not for "alert" or "onerror", since those words rightly appear
        // in the pages as escaped text.
        for (const char* markup : {"<svg", "<img src=x", "<script"})
            EXPECT_FALSE(text.contains(QLatin1String(markup))) << file.toStdString() << ": " << markup;
    }
}

TEST_F(CatalogueRunTest, AStoredDescriptionWithAModelsMarkupIsMadeAnew)
{
    // Fills the cache first, so that there is a row for the UPDATE to change.
    ASSERT_EQ(run(CatalogueOptions::fixed(false, false, false, true, false), eep.settings(false)).end,
              CatalogueResult::End::Completed);
    // As an earlier version stored it, with the model's text as it stood.
    const QString scheune = QStringLiteral("(SELECT ID FROM gsbfiles WHERE gsbfile LIKE '%Scheune.gsb')");
    ASSERT_EQ(eep.sql(QStringLiteral("UPDATE gsbinfo SET Info='<img src=x onerror=alert(1)><br/>' WHERE "
                                     "gsbfile_ID=") +
                      scheune),
              QString());
    // An update normally takes cached texts as they are, as it does with the plain "Eigener Text"
    // of another test. One with a foreign tag is rebuilt from the model instead.
    ASSERT_EQ(run(CatalogueOptions::fixed(true, false, false, true, false), eep.settings(false)).end,
              CatalogueResult::End::Completed);
    EXPECT_TRUE(output(housesPage()).contains("<td align=\"center\">Scheune</td>"));
    EXPECT_FALSE(output(housesPage()).contains("onerror"));
    // The rebuilt text also replaces the stored one, so the markup does not come back with the
    // next update.
    EXPECT_EQ(eep.sql(QStringLiteral("SELECT Info FROM gsbinfo WHERE gsbfile_ID=") + scheune),
              QStringLiteral("Scheune\n"));
}

// A table to drop and the message its failed query must give. Plain literals are enough, as they
// outlive every test; the message is read as UTF-8.
struct QueryCase {
    const char* table;
    const char* message;
};

// WithParamInterface instead of TestWithParam, because the fixture already derives from
// ::testing::Test and must not inherit it twice.
class CatalogueQueryFailureTest : public CatalogueRunTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(CatalogueQueryFailureTest, EndsTheRunWithItsMessage)
{
    // Dropped after the build, so the database opens normally and the failure comes from the one
    // query that needs this table.
    ASSERT_EQ(eep.sql(QStringLiteral("DROP TABLE %1").arg(QLatin1String(GetParam().table))), QString());
    const CatalogueResult result = runAll();
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    EXPECT_EQ(messages(), QStringList({QString::fromUtf8(GetParam().message), "Fehler beim Daten holen"}));
    EXPECT_TRUE(result.failure.failed());
    // The navigation file is written after the models are read, so a failed query leaves none.
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("navi1.html"))));
}

// The last argument names each case by its table. Such names may hold only letters, digits and
// underscores and must differ, which these tables satisfy.
INSTANTIATE_TEST_SUITE_P(Tables, CatalogueQueryFailureTest,
                         ::testing::Values(QueryCase{"gsb", "Fehler bei MOD2 aus DB holen"},
                                           QueryCase{"gsbinfo", "Fehler beim Holen vorhandener Infos aus DB"},
                                           QueryCase{"Beleuchtung", "Fehler beim Holen der Beleuchtung aus DB"},
                                           QueryCase{"Textur", "Fehler beim Holen der Texturen aus DB"},
                                           QueryCase{"Achsen", "Fehler beim Holen der Achsen aus DB"}),
                         [](const auto& info) { return std::string(info.param.table); });

TEST_F(CatalogueRunTest, WithoutADatabaseOnlyTheEndStepsRun)
{
    // SQLite creates a missing file when it opens one for writing, so the run has to find out
    // beforehand that there is no database.
    ASSERT_TRUE(QFile::remove(DatabaseCheck::databaseFile(eep.databaseFolder())));
    const CatalogueResult result = runAll();
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(result.failure.english().contains(QStringLiteral("no model database")))
        << qPrintable(result.failure.english());
    // Not made anew by the attempt to open it.
    EXPECT_FALSE(QFileInfo::exists(DatabaseCheck::databaseFile(eep.databaseFolder())));
}

TEST_F(CatalogueRunTest, AnOldLogInTheProgramFolderGoes)
{
    // In the program's folder, not the target: this run writes its own log to the target and the
    // old one must not be mistaken for it.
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
        // Holds the lock until the end of the block, standing for a build in progress; the second
        // half of the test needs it free again.
        DatabaseLock build(eep.databaseFolder());
        ASSERT_TRUE(build.take());
        const CatalogueResult refused = runAll();
        EXPECT_EQ(refused.end, CatalogueResult::End::Failed);
        const QString database = DatabaseCheck::databaseFile(eep.databaseFolder());
        EXPECT_EQ(messages(), QStringList({DatabaseLock::catalogueRefusedGerman(database)}));
        EXPECT_EQ(refused.failure.english(), DatabaseLock::catalogueRefusedEnglish(database, build.fileName()));
        // The lock is asked for before the target is cleared or written to, so a refused run
        // leaves the folder as it was.
        EXPECT_TRUE(filesBelow(eep.target()).isEmpty());
    }
    dialogs.messages.clear();
    QList<DatabaseBuildResult> builds;
    // Starts a build from inside the running catalogue, at its first status text; the list also
    // serves as the mark that it was tried. It is captured by reference, which holds because the
    // run below is the last to use the callback.
    job.onStatus = [this, &builds](const QString&) {
        if (builds.isEmpty())
            builds.append(eep.buildDatabase());
    };
    EXPECT_EQ(runAll().end, CatalogueResult::End::Completed);
    ASSERT_EQ(builds.size(), 1);
    EXPECT_TRUE(builds[0].failed());
    // `refused` tells a build turned away by the lock from one that failed for another reason.
    EXPECT_TRUE(builds[0].refused);
}

}  // namespace

namespace {

// Folders with umlauts, and a model that names its mesh "GEBÄUDE" where the
// folder is "Gebäude", listed in its category in capitals.
TEST(CatalogueUmlauts, FolderPagesInGermanOrderAndTheLightsOfAMeshNamedInCapitals)
{
    using EepFileBuilders::iniFile;
    // Written in the order Zaun, Öl, Hz, Häuser, so the sorted list expected below cannot arise
    // from the order of writing.
    Installation eep;
    eep.write(QStringLiteral("Immobilien\\Zaun\\Tor.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Immobilien\\Öl\\Tank.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Immobilien\\Hz\\Turm.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Immobilien\\Häuser\\Haus.gsb"),
              model({{QStringLiteral("Tür"), QStringLiteral("Immobilien\\GEBÄUDE\\Wand")}}));
    eep.write(QStringLiteral("Modelle\\Immobilien\\Turm.mod2"), mesh({5}));
    // The model above names this folder "GEBÄUDE". Folding the case of ASCII letters alone would
    // leave "Ä" and "ä" different and lose the mesh, its lights and the pictures. The 12 comes
    // back as the texture ID on the page.
    eep.write(QStringLiteral("Modelle\\Immobilien\\Gebäude\\Wand.mod2"), mesh({12}, {44}));
    // The category is reached in steps: the index names haeuser.ini, its section A names
    // Filter_Haus, and that section of Models.ini lists the model's file, in capitals.
    eep.write(QStringLiteral("Categories\\static_structures\\index.ini"), iniFile({"[TreeOrder]", "x=haeuser.ini"}));
    eep.write(QStringLiteral("Categories\\static_structures\\haeuser.ini"),
              iniFile({QStringLiteral("[Knoten]"), QStringLiteral("Name_GER=Gebäude"), QStringLiteral("[A]"),
                       QStringLiteral("Name_GER=Alt"), QStringLiteral("FilterSection=Filter_Haus")}));
    eep.write(QStringLiteral("Categories\\Models.ini"),
              iniFile({QStringLiteral("[Filter_Haus]"), QStringLiteral("File0000=\\IMMOBILIEN\\HÄUSER\\HAUS.GSB")}));
    const DatabaseBuildResult build = eep.buildDatabase();
    ASSERT_FALSE(build.failed()) << qPrintable(build.failure.english());

    RecordingDialogs dialogs;
    JobContext job;
    DesktopLog desktop;
    Form_Vorschau form(dialogs, job, &desktop);
    const CatalogueResult result =
        form.Speichern(eep.settings(false), CatalogueOptions::fixed(false, true, true, true, true));
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());
    // The mesh in capitals is found on disk for the pictures as well.
    EXPECT_TRUE(result.errors.isEmpty()) << qPrintable(result.errors.join('\n'));
    // The second picture exists, so the model was drawn to the end with the mesh found under its
    // other spelling.
    EXPECT_TRUE(QFileInfo::exists(eep.output(QStringLiteral("Bilder/Immobilien/Häuser/Haus2.jpg"))));

    const QString navigation = Cp1252::decode(bytesOf(eep.output(QStringLiteral("navi1.html"))));
    QStringList folders;
    for (const QString& line : navigation.split(QStringLiteral("\r\n"))) {
        // A line without this ending gives -1 and is skipped. From
        // `...>Immobilien\Hz</a><br/><br/>` the part before the ending is kept and then what
        // follows its last ">", which leaves "Immobilien\Hz". The test for "Kata1\" keeps out
        // other links.
        const qsizetype end = line.lastIndexOf(QLatin1String("</a><br/><br/>"));
        if (end > 0 && line.contains(QLatin1String("Kata1\\")))
            folders.append(line.left(end).section(QLatin1Char('>'), -1));
    }
    // German order treats "ä" like "a" and "Ö" like "O". By character codes both come after "z",
    // which would put Häuser behind Hz and Öl behind Zaun.
    EXPECT_EQ(folders,
              QStringList({"Immobilien\\H&auml;user", "Immobilien\\Hz", "Immobilien\\&Ouml;l", "Immobilien\\Zaun"}));

    // Expected directly behind the name "Haus", and in the same form in the folder and the
    // category catalogue, as both show the same description.
    const QByteArray lights = "<br/><b>Licht:</b>\r\nRollm. Bremslicht<br/><br/><b>Textur-IDs:</b> 12\r\n<br/>";
    EXPECT_TRUE(bytesOf(eep.output(QStringLiteral("Kata1/Immobilien_Häuser.html"))).contains("Haus" + lights));
    // The category's entry in capitals finds the model.
    EXPECT_EQ(result.modelCount, 1);
    const QStringList categoryPages = filesBelow(eep.output(QStringLiteral("Kata2")));
    // The file name is taken from the folder instead of being spelt out, so the test needs exactly
    // one page there before it reads the first.
    ASSERT_EQ(categoryPages.size(), 1);
    EXPECT_TRUE(bytesOf(eep.output(QStringLiteral("Kata2/") + categoryPages[0])).contains("Haus" + lights));
}

}  // namespace
