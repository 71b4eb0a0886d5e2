// The target folder of a catalogue: only what the catalogue wrote is
// removed or replaced, a folder holding the user's own files under the
// catalogue's names is refused, links are removed and never followed.

#include "CatalogueFixtures.h"
#include "RecordingDialogs.h"
#include "catalogue/Form_Vorschau.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

using namespace CatalogueFixtures;

namespace {

// The record lies inside the target folder itself, so a comparison of the folder with the record's
// list has to leave this one name out, as written() does.
const QString kRecord = QStringLiteral(".trassomat-katalog");

// Every file below `folder` with its bytes.
QMap<QString, QByteArray> contentOf(const QString& folder)
{
    // A map keyed by the file's name and holding whole contents lets two snapshots be compared
    // with one ==: a removed, an added and a changed file each make them differ.
    QMap<QString, QByteArray> content;
    for (const QString& file : filesBelow(folder))
        content.insert(file, bytesOf(QDir(folder).filePath(file)));
    return content;
}

// The files the record names, in its order, without its first line.
QStringList recorded(const QString& target)
{
    // The record's lines end in CR LF. Skipping empty parts keeps the break after the last line
    // from turning into a nameless entry.
    const QStringList lines =
        QString::fromUtf8(bytesOf(QDir(target).filePath(kRecord))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // This expects rather than asserts because gtest's ASSERT macros need a void function.
    // value(0) yields an empty string for an empty record, so the check fails there instead of
    // reading past the end, and mid(1) is then an empty list.
    EXPECT_EQ(lines.value(0), QStringLiteral("Trassomat-Katalog 1"));
    return lines.mid(1);
}

QStringList sorted(QStringList list)
{
    // The record keeps the order of writing, which says nothing about the folder, so lists are
    // sorted in a copy before they are compared.
    list.sort();
    return list;
}

class CatalogueTargetTest : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from starting the test body, so the tests below may rely on
    // a filled installation with a built model database.
    void SetUp() override
    {
        eep.writeSmall();
        const DatabaseBuildResult build = eep.buildDatabase();
        ASSERT_FALSE(build.failed()) << qPrintable(build.failure.english());
    }

    // Each call builds its own form and destroys it at the end, so the form's members carry
    // nothing into the next run. The dialogs, the job and the desktop log belong to the fixture
    // and stay, which is why a test that loops over runs has to clear their lists.
    CatalogueResult run(bool update, bool pictures = true)
    {
        Form_Vorschau form(dialogs, job, &desktop);
        running = &form;
        const CatalogueResult result =
            form.Speichern(eep.settings(), CatalogueOptions::fixed(update, pictures, true, true, true));
        running = nullptr;
        return result;
    }
    // A failed ASSERT in a helper leaves just the helper: the failure is reported, but the calling
    // test goes on.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        ASSERT_TRUE(EepFileBuilders::writeFile(eep.output(relative), bytes)) << qPrintable(relative);
    }
    // The files below the target but the record.
    QStringList written() const
    {
        QStringList files = filesBelow(eep.target());
        files.removeAll(kRecord);
        return files;
    }

    Installation eep;
    RecordingDialogs dialogs;
    JobContext job;
    DesktopLog desktop;
    Form_Vorschau* running = nullptr;
};

// The two messages are templates: "%1" stands for the target folder in native notation. They are
// looked for inside the full text, so a case may give just the part that matters to it.
struct ForeignCase {
    const char* name;
    QStringList files;   // below the target, each holding its own name
    const char* german;  // the refusal names this, below the target
    const char* english;
};

TEST_F(CatalogueTargetTest, AFolderHoldingTheUsersFilesUnderTheCataloguesNamesIsRefused)
{
    const QString target = QDir::toNativeSeparators(eep.target());
    // Where several files are in the way the expected text shows which is reported: in the first
    // case Bilder comes before index.html, and Urlaub/photo.jpg is the example rather than
    // Fabrik1.jpg, which is named like a picture of a model in the database. Fabrik3.jpg has no
    // such model and is refused. "kata2" is refused as well although the catalogue writes "Kata2",
    // so the case of a folder's name does not let it through.
    const ForeignCase cases[] = {
        {"a desktop's photo folder and start page",
         {"Bilder/Urlaub/photo.jpg", "index.html", "Bilder/Immobilien/Industrie/Fabrik1.jpg"},
         "Der Ordner „%1/Bilder“ enthält Dateien, die nicht vom Modellkatalog stammen (etwa „Urlaub/photo.jpg“)",
         "%1/Bilder holds files the catalogue did not write (such as Urlaub/photo.jpg); choose another folder"},
        {"a start page of the user's own",
         {"index.html", "notizen.txt"},
         "Die Datei „%1/index.html“ stammt nicht vom Modellkatalog; er würde sie ersetzen.",
         "%1/index.html was not written by the catalogue and would be replaced; choose another folder"},
        {"notes among the pages",
         {"Kata1/notizen.txt"},
         "Der Ordner „%1/Kata1“ enthält Dateien",
         "%1/Kata1 holds files the catalogue did not write (such as notizen.txt)"},
        {"a page of the user's own in a subfolder",
         {"kata2/Alt/seite.html"},
         "Der Ordner „%1/kata2“ enthält",
         "(such as Alt/seite.html)"},
        {"a picture of a model that is not in the database",
         {"Bilder/Immobilien/Industrie/Fabrik3.jpg"},
         "(etwa „Immobilien/Industrie/Fabrik3.jpg“)",
         "(such as Immobilien/Industrie/Fabrik3.jpg)"},
        {"a file under a folder's name",
         {"Bilder"},
         "Die Datei „%1/Bilder“ stammt nicht vom Modellkatalog",
         "%1/Bilder was not written by the catalogue"},
        {"a picture under the logo's name",
         {"tannwald.gif"},
         "Die Datei „%1/tannwald.gif“",
         "%1/tannwald.gif was not written"},
        {"a log of the user's own", {"Modellkatalog.log"}, "„%1/Modellkatalog.log“", "%1/Modellkatalog.log"},
        {"a search page of the user's own",
         {"suche.html"},
         "Die Datei „%1/suche.html“ stammt nicht vom Modellkatalog",
         "%1/suche.html was not written by the catalogue"},
        {"a script of the user's own under the search data's name",
         {"Suche-Daten.js"},
         "Die Datei „%1/Suche-Daten.js“ stammt nicht vom Modellkatalog",
         "%1/Suche-Daten.js was not written by the catalogue"},
        {"a file under the record's name",
         {".trassomat-katalog"},
         "Die Datei „%1/.trassomat-katalog“",
         "%1/.trassomat-katalog was not written"},
    };
    for (const ForeignCase& test : cases) {
        // An update keeps more of what it finds than a new catalogue does, but it has to refuse
        // the same folders with the same words.
        for (const bool update : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (update ? ", update" : ""));
            // Without this the files of the case before would still lie there and could cause the
            // refusal in place of the files under test.
            QDir(eep.target()).removeRecursively();
            for (const QString& file : test.files)
                write(file, file.toUtf8());
            // Dialogs and desktop log live as long as the fixture. Left uncleared, the second
            // round would find two messages where one is expected.
            dialogs.messages.clear();
            desktop.calls.clear();
            const QMap<QString, QByteArray> before = contentOf(eep.target());

            const CatalogueResult result = run(update);
            EXPECT_EQ(result.end, CatalogueResult::End::Failed);
            // This must be an assertion that stops the test, since the next lines read
            // messages[0].
            ASSERT_EQ(dialogs.messages.size(), 1);
            // replace() leaves a template without "%1" as it is, such as the one that names just
            // Immobilien/Industrie/Fabrik3.jpg, where arg() would print a warning about the
            // missing place marker.
            const QString german = QString::fromUtf8(test.german).replace(QStringLiteral("%1"), target);
            EXPECT_TRUE(dialogs.messages[0].text.contains(german)) << qPrintable(dialogs.messages[0].text);
            EXPECT_TRUE(
                dialogs.messages[0].text.endsWith(QStringLiteral("Bitte wählen Sie einen anderen Zielordner.")));
            EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
            const QString english = QString::fromUtf8(test.english).replace(QStringLiteral("%1"), target);
            EXPECT_TRUE(result.failure.english().contains(english)) << qPrintable(result.failure.english());
            // Nothing removed, nothing written, nothing switched off.
            EXPECT_EQ(contentOf(eep.target()), before);
            EXPECT_TRUE(dialogs.documents.isEmpty());
            // Releasing the mouse is the one desktop call a refused run makes, so an additional
            // call of another kind fails the comparison.
            EXPECT_EQ(desktop.calls, QStringList({"mouse released"}));
        }
    }
}

TEST_F(CatalogueTargetTest, TheRecordNamesEveryFileARunWroteAlsoWhenItStops)
{
    ASSERT_EQ(run(false).end, CatalogueResult::End::Completed);
    // Because written() leaves the record out, this also demands that the record does not name
    // itself.
    EXPECT_EQ(sorted(recorded(eep.target())), written());
    EXPECT_EQ(recorded(eep.target()).size(), written().size());  // each once

    // The record has no closing step: what a cancelled run leaves is what a killed one leaves. This one stops
    // after the first model of the category catalogue, with its page open and pictures on their way.
    QDir(eep.target()).removeRecursively();
    // Cancels from within the run, at the moment the status line announces the category catalogue,
    // so the stopping point does not depend on timing. The text has to match the program's status
    // exactly: if it changed, no cancel would be requested and the run would not end as Cancelled.
    class StopAtCategories : public JobContext {
    protected:
        void showStatus(const QString& text) override
        {
            if (text == QStringLiteral("Katalog nach EEP-Kategorie wird erstellt..."))
                requestCancel();
        }
    } stopping;
    // run() always passes the fixture's job, so this run needs a form of its own to be given the
    // stopping one.
    Form_Vorschau form(dialogs, stopping, &desktop);
    EXPECT_EQ(form.Speichern(eep.settings(), CatalogueOptions::fixed(false, true, false, true, true)).end,
              CatalogueResult::End::Cancelled);
    // Which of the two models comes first is left open here; one page of the category catalogue is
    // enough to show that the run had got that far.
    EXPECT_TRUE(QFileInfo::exists(eep.output(QStringLiteral("Kata2/Rollmaterial_Loks_Dampf.html"))) ||
                QFileInfo::exists(eep.output(QStringLiteral("Kata2/Immobilien_Gebäude_Straße & Plätze alt.html"))));
    // The loop below would pass without checking anything if the cancelled run had left no files.
    ASSERT_FALSE(written().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
    // This is tested in one direction alone. The record may name a file that had not reached the
    // disk when the run stopped, but a file on disk that is missing from the record would look
    // like the user's own to the next run.
    for (const QString& file : written())
        EXPECT_TRUE(recorded(eep.target()).contains(file)) << qPrintable(file);
}

TEST_F(CatalogueTargetTest, ARecordedCatalogueIsReplacedAlsoWhereItsModelsAreGone)
{
    ASSERT_EQ(run(false).end, CatalogueResult::End::Completed);
    // The factory left the installation after the catalogue was written: its pictures are the catalogue's only by
    // the record.
    ASSERT_EQ(eep.sql(QStringLiteral("DELETE FROM gsbfiles WHERE gsbfile LIKE '%Fabrik.gsb'")), QString());
    // A file in the target's root under a name the catalogue does not use is no reason for a
    // refusal, unlike kata2/Alt/seite.html or Kata1/notizen.txt in the cases above. It has to
    // survive and to stay out of the record.
    write(QStringLiteral("eigenes.txt"), "meins");

    const CatalogueResult result = run(false);
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());
    // With its model deleted, Fabrik1.jpg is in the same position as Fabrik3.jpg in the refused
    // cases; that it is removed here and the run still completes is owed to the record.
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik1.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("Kata1/Immobilien_Industrie.html"))));
    EXPECT_EQ(bytesOf(eep.output(QStringLiteral("eigenes.txt"))), "meins");
    // The negative lookahead keeps the names that do not begin with "eigenes.txt", so the user's
    // file is taken out of the list before it is compared with the record.
    EXPECT_EQ(sorted(recorded(eep.target())), sorted(written().filter(QRegularExpression("^(?!eigenes.txt)"))));
}

TEST_F(CatalogueTargetTest, AnUpdateTakesACatalogueWrittenBeforeTheRecordIntoIt)
{
    ASSERT_EQ(run(false).end, CatalogueResult::End::Completed);
    // Taking the record away leaves the folder in the state of a catalogue that never had one.
    ASSERT_TRUE(QFile::remove(eep.output(kRecord)));
    const QByteArray picture = bytesOf(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik2.jpg")));

    // Its pages carry the catalogue's mark, its pictures are named after the database's models.
    const CatalogueResult update = run(true);
    ASSERT_EQ(update.end, CatalogueResult::End::Completed) << qPrintable(update.failure.english());
    // No picture is made anew: the update has accepted the existing ones, and the bytes compared
    // next show that they were not touched either.
    EXPECT_EQ(update.pictures, 0);
    EXPECT_EQ(bytesOf(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik2.jpg"))), picture);
    EXPECT_EQ(sorted(recorded(eep.target())), written());

    // The kept pictures are in the record now, also once their model is gone.
    ASSERT_EQ(eep.sql(QStringLiteral("DELETE FROM gsbfiles WHERE gsbfile LIKE '%Fabrik.gsb'")), QString());
    // This run depends on the update before it. Had that not entered Fabrik2.jpg in the record,
    // the picture would now belong to no known model and the run would be refused instead of
    // removing it.
    ASSERT_EQ(run(false).end, CatalogueResult::End::Completed);
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik2.jpg"))));
}

TEST_F(CatalogueTargetTest, ARunThatWritesNothingLeavesTheFolderAsItWas)
{
    ASSERT_TRUE(QFile::remove(DatabaseCheck::databaseFile(eep.databaseFolder())));
    // removeRecursively() also reports success for a folder that does not exist, so this holds
    // whether or not the target has been created yet.
    ASSERT_TRUE(QDir(eep.target()).removeRecursively());
    EXPECT_EQ(run(false).end, CatalogueResult::End::Failed);
    EXPECT_FALSE(QFileInfo::exists(eep.target()));
}

TEST_F(CatalogueTargetTest, LinksAreRemovedAndNeverFollowed)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "symbolic links need rights on Windows";
#else
    // Folders and files of the user's own elsewhere, with links to them where the catalogue's things go.
    const QString elsewhere = eep.path(QStringLiteral("Anderswo"));
    // Scheune1.jpg bears a name that a catalogue picture can have, so a run that wrote through the
    // link would change it. Scheune2 is there just as "Scheune2.jpg.alt", so a Scheune2.jpg found
    // later can come from the run alone.
    const QStringList own = {"Seiten/meine.html",  "Seiten/Unter/tief.html",
                             "Fotos/Scheune1.jpg", "Fotos/Scheune2.jpg.alt",
                             "start.html",         "notiz.txt"};
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "new");
        QDir(eep.target()).removeRecursively();
        QDir(elsewhere).removeRecursively();
        for (const QString& file : own)
            ASSERT_TRUE(EepFileBuilders::writeFile(QDir(elsewhere).filePath(file), file.toUtf8()));
        // The folders that are to contain links must exist first. Kata1 is not created, because
        // that name itself becomes a link.
        ASSERT_TRUE(QDir().mkpath(eep.output(QStringLiteral("Kata2"))));
        ASSERT_TRUE(QDir().mkpath(eep.output(QStringLiteral("Bilder/Immobilien"))));
        // Each pair is the user's thing first and the place in the target second. Together they
        // cover a whole page folder, a folder within one, a picture folder further down, a single
        // page and the record itself.
        const std::pair<const char*, const char*> links[] = {
            {"Seiten", "Kata1"},
            {"Seiten", "Kata2/Unter"},
            {"Fotos", "Bilder/Immobilien/Häuser alt"},
            {"start.html", "index.html"},
            {"notiz.txt", ".trassomat-katalog"},
        };
        for (const auto& [from, to] : links)
            ASSERT_TRUE(
                QFile::link(QDir(elsewhere).filePath(QString::fromUtf8(from)), eep.output(QString::fromUtf8(to))))
                << to;
        const QMap<QString, QByteArray> before = contentOf(elsewhere);

        const CatalogueResult result = run(update);
        ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());
        EXPECT_EQ(contentOf(elsewhere), before);
        // isSymbolicLink() is also false for a path that does not exist, so this proves just that
        // the links are gone. The two checks after it show that a real picture and a real start
        // page have taken their places.
        for (const auto& [from, to] : links)
            EXPECT_FALSE(QFileInfo(eep.output(QString::fromUtf8(to))).isSymbolicLink()) << to;
        EXPECT_TRUE(QFileInfo(eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/Scheune2.jpg"))).isFile());
        EXPECT_TRUE(bytesOf(eep.output(QStringLiteral("index.html"))).startsWith("<!DOCTYPE html"));
    }
#endif
}

}  // namespace
