// The catalogue's search page and its data: every model of both catalogues
// with the pages that show it, found by its texts and its light and texture
// IDs, written and removed with the catalogue, and no model's text can end
// the data's strings or bring markup into the page.

#include "CatalogueFixtures.h"
#include "RecordingDialogs.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/Form_Vorschau.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

using namespace CatalogueFixtures;

namespace {

const QString kPage = QStringLiteral("suche.html");
const QString kData = QStringLiteral("suche-daten.js");

// The models of a data file by their file names; a data file that is not one
// JavaScript assignment of a JSON array fails the test.
QMap<QString, QJsonObject> modelsOf(const QByteArray& bytes)
{
    QMap<QString, QJsonObject> models;
    const QByteArray head = "// Suchdaten des Trassomat-Modellkatalogs (suche.html)\r\nwindow.trassomatSuche = ";
    EXPECT_TRUE(bytes.startsWith(head)) << bytes.left(120).constData();
    EXPECT_TRUE(bytes.endsWith("];\r\n"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.mid(head.size()).chopped(3), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
    for (const QJsonValue& value : document.array()) {
        const QString file = value[QLatin1String("d")].toString();
        EXPECT_FALSE(models.contains(file)) << qPrintable(file);  // once, however many pages show it
        models.insert(file, value.toObject());
    }
    return models;
}

QList<qint64> numbers(const QJsonValue& array)
{
    QList<qint64> list;
    for (const QJsonValue& value : array.toArray())
        list.append(qint64(value.toDouble()));
    return list;
}

QStringList texts(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& value : array.toArray())
        list.append(value.toString());
    return list;
}

// A model's pages as "catalogue|title|address".
QStringList pagesOf(const QJsonObject& model)
{
    QStringList pages;
    for (const QJsonValue& page : model[QLatin1String("s")].toArray())
        pages.append(QStringLiteral("%1|%2|%3").arg(page[0].toInt()).arg(page[1].toString(), page[2].toString()));
    return pages;
}

class CatalogueSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eep.writeSmall();
        const DatabaseBuildResult build = eep.buildDatabase();
        ASSERT_FALSE(build.failed()) << qPrintable(build.failure.english());
    }

    CatalogueResult run(bool update, bool lights, bool byFolder = true, bool byCategory = true,
                        JobContext* stopping = nullptr)
    {
        Form_Vorschau form(dialogs, stopping ? *stopping : job, &desktop);
        return form.Speichern(eep.settings(false),
                              CatalogueOptions::fixed(update, false, lights, byFolder, byCategory));
    }
    QByteArray output(const QString& relative) const { return bytesOf(eep.output(relative)); }

    Installation eep;
    RecordingDialogs dialogs;
    JobContext job;
    DesktopLog desktop;
};

TEST(CatalogueSearchTexts, DescriptionsBecomeTheLinesAReaderSees)
{
    const struct {
        const char* description;
        QStringList lines;
    } cases[] = {
        {"Scheune<br/>", {"Scheune"}},
        {"Haus &amp; Hof G&auml;rtnerei<br/><b><i>Rauch&nbsp;</i></b><b><i>Feuer</i></b><br/><b>Licht:</b>\r\n"
         "Rollm. Vorw&auml;rts, Blinklicht<br/><br/><b>Textur-IDs:</b> 12,230\r\n<br/>",
         {"Haus & Hof Gärtnerei", "Rauch Feuer", "Licht: Rollm. Vorwärts, Blinklicht", "Textur-IDs: 12,230"}},
        // A model's own markup was written escaped: it stays text.
        {"&lt;img src=x onerror=&quot;alert(3)&quot;&gt; &amp;amp; Turm<br/><b>Achsen:</b>&lt;/script&gt;",
         {"<img src=x onerror=\"alert(3)\"> &amp; Turm", "Achsen:</script>"}},
        {"Stra&szlig;e &#228; &#xE4; &unbekannt; &", {"Straße ä ä &unbekannt; &"}},
        {"", {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CatalogueSearch::plainLines(QString::fromUtf8(test.description)), test.lines) << test.description;
}

TEST(CatalogueSearchTexts, AStringInTheDataCannotEndItselfOrTheScript)
{
    const QString hostile = QStringLiteral("Wagen \"</script><script>top.hostile.push('x')</script>\\ \u2028\n & ä 𝄞");
    const QByteArray quoted = CatalogueSearch::scriptString(hostile);
    for (const char* forbidden : {"<", ">", "&", "\n", "\\\"", "'x')\"", "\xE2"})
        EXPECT_FALSE(quoted.mid(1, quoted.size() - 2).contains(forbidden)) << forbidden << ": " << quoted.constData();
    EXPECT_EQ(quoted.count('"'), 2);
    // JSON reads it back as it was.
    EXPECT_EQ(QJsonDocument::fromJson("[" + quoted + "]").array().at(0).toString(), hostile);
}

TEST_F(CatalogueSearchTest, FindsEveryModelOfBothCataloguesWithItsPagesAndIds)
{
    // Without "Licht/Texturen auflisten" the descriptions name no IDs; the search has them all the same.
    const CatalogueResult result = run(false, false);
    ASSERT_EQ(result.end, CatalogueResult::End::Completed) << qPrintable(result.failure.english());
    EXPECT_EQ(result.searchPage, eep.output(kPage));
    const QMap<QString, QJsonObject> models = modelsOf(output(kData));
    EXPECT_EQ(models.keys(),
              QStringList({"Fabrik.gsb", "Haus & Hof.gsb", "Kaputt.gsb", "Lok.gsb", "Scheune.gsb", "Stall.gsb"}));
    const QJsonObject house = models.value(QStringLiteral("Haus & Hof.gsb"));
    EXPECT_EQ(house[QLatin1String("n")].toString(), QStringLiteral("Haus & Hof Gärtnerei"));
    EXPECT_EQ(texts(house[QLatin1String("z")]), QStringList({"Rauch"}));
    EXPECT_EQ(house[QLatin1String("o")].toString(), QStringLiteral("Immobilien\\Häuser alt"));
    EXPECT_EQ(numbers(house[QLatin1String("l")]), QList<qint64>({1, 33, 35, 42, 43, 50}));
    EXPECT_EQ(numbers(house[QLatin1String("t")]), QList<qint64>({12, 230}));
    // Its folder's page and both its categories' pages, each address leading to a page the run wrote.
    const QStringList pages = pagesOf(house);
    EXPECT_EQ(pages, QStringList({"1|Immobilien\\Häuser alt|Kata1/Immobilien_H%C3%A4user%20alt.html",
                                  "2|Immobilien:\\Gebäude\\Straße & Plätze: alt|"
                                  "Kata2/Immobilien_Geb%C3%A4ude_Stra%C3%9Fe%20%26%20Pl%C3%A4tze%20alt.html",
                                  "2|Rollmaterial:\\Loks\\Dampf|Kata2/Rollmaterial_Loks_Dampf.html"}));
    for (const QJsonObject& model : models) {
        for (const QJsonValue& page : model[QLatin1String("s")].toArray()) {
            const QString address = QUrl::fromPercentEncoding(page[2].toString().toUtf8());
            EXPECT_TRUE(QFileInfo(eep.output(address)).isFile()) << qPrintable(address);
        }
    }
    const QJsonObject factory = models.value(QStringLiteral("Fabrik.gsb"));
    EXPECT_EQ(numbers(factory[QLatin1String("l")]), QList<qint64>({2, 3, 31, 44}));
    EXPECT_EQ(numbers(factory[QLatin1String("t")]), QList<qint64>({5}));
    // A model no category lists has its folder's page only.
    EXPECT_EQ(pagesOf(models.value(QStringLiteral("Kaputt.gsb"))).size(), 1);

    // The page loads the data and links both catalogues, also for a reader without script.
    const QByteArray page = output(kPage);
    EXPECT_TRUE(page.contains("<script src=\"suche-daten.js\"></script>"));
    EXPECT_TRUE(page.contains("<a href=\"kata1.html\">Katalog nach Verzeichnisstruktur</a>"));
    EXPECT_TRUE(page.contains("<a href=\"kata2.html\">Katalog nach EEP-Kategorien</a>"));
    EXPECT_TRUE(page.contains("<noscript>"));
}

TEST_F(CatalogueSearchTest, AnUpdateCoversTheModelsOfEveryCatalogueItWrites)
{
    ASSERT_EQ(run(false, true).end, CatalogueResult::End::Completed);
    const QMap<QString, QJsonObject> first = modelsOf(output(kData));
    EXPECT_EQ(
        texts(first.value(QStringLiteral("Fabrik.gsb"))[QLatin1String("z")]),
        QStringList({"Licht: Rollm. Rückwärts, Rollm. Immer an, Immo Licht, Rollm. Bremslicht", "Textur-IDs: 5"}));
    ASSERT_EQ(eep.sql(QStringLiteral("UPDATE gsbinfo SET Info='Eigener Text<br/>mit &amp; Zeilen' WHERE "
                                     "gsbfile_ID=(SELECT ID FROM gsbfiles WHERE gsbfile LIKE '%Fabrik.gsb')")),
              QString());

    // The update takes the stored descriptions, which the pages show, and keeps every model.
    ASSERT_EQ(run(true, false).end, CatalogueResult::End::Completed);
    const QMap<QString, QJsonObject> updated = modelsOf(output(kData));
    EXPECT_EQ(updated.keys(), first.keys());
    const QJsonObject factory = updated.value(QStringLiteral("Fabrik.gsb"));
    EXPECT_EQ(factory[QLatin1String("n")].toString(), QStringLiteral("Eigener Text"));
    EXPECT_EQ(texts(factory[QLatin1String("z")]), QStringList({"mit & Zeilen"}));
    for (const QString& file : first.keys())
        EXPECT_EQ(pagesOf(updated.value(file)), pagesOf(first.value(file))) << qPrintable(file);

    // An update of the folder catalogue alone: the category pages are gone, and the search no longer leads there.
    ASSERT_EQ(run(true, false, true, false).end, CatalogueResult::End::Completed);
    const QMap<QString, QJsonObject> byFolder = modelsOf(output(kData));
    EXPECT_EQ(byFolder.keys(), first.keys());
    for (const QJsonObject& model : byFolder)
        EXPECT_TRUE(pagesOf(model).filter(QRegularExpression("^1\\|")) == pagesOf(model))
            << qPrintable(model["d"].toString());
    EXPECT_FALSE(output(kPage).contains("kata2.html"));
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("kata2.html"))));
}

TEST_F(CatalogueSearchTest, ARunThatDoesNotCompleteLeavesNoSearchOfTheOldPages)
{
    ASSERT_EQ(run(false, false).end, CatalogueResult::End::Completed);
    ASSERT_TRUE(QFileInfo::exists(eep.output(kData)));
    // An update that is cancelled while it writes the folder catalogue: the old pages are gone, and so is the
    // search that led to them.
    class StopAtFolders : public JobContext {
    protected:
        void showStatus(const QString& text) override
        {
            if (text == QStringLiteral("Katalog nach Verzeichnisstruktur wird erstellt..."))
                requestCancel();
        }
    } stopping;
    EXPECT_EQ(run(true, false, true, true, &stopping).end, CatalogueResult::End::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(eep.output(kPage)));
    EXPECT_FALSE(QFileInfo::exists(eep.output(kData)));
}

TEST_F(CatalogueSearchTest, IdsTheDatabaseCannotGiveEndTheRunBeforeTheStartPage)
{
    // Without lights and pictures nothing but the search asks for the textures.
    ASSERT_EQ(eep.sql(QStringLiteral("DROP TABLE Textur")), QString());
    const CatalogueResult result = run(false, false);
    EXPECT_EQ(result.end, CatalogueResult::End::Failed);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Fehler beim Holen der Licht- und Textur-IDs für die Suche aus DB"));
    EXPECT_TRUE(result.failure.english().startsWith(
        QStringLiteral("cannot read the light and texture IDs for the search from the database: ")))
        << qPrintable(result.failure.english());
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
    EXPECT_FALSE(QFileInfo::exists(eep.output(kData)));
}

TEST_F(CatalogueSearchTest, AModelsNameCannotBreakOutOfTheData)
{
    using EepFileBuilders::iniFile;
    const QString name = QStringLiteral("Wagen \"</script><script>top.hostile.push('Name')</script>\\");
    eep.write(QStringLiteral("Immobilien\\Industrie\\Fabrik.ini"),
              iniFile({QStringLiteral("[FileInfo]"), QStringLiteral("Name_GER=") + name}));
    ASSERT_EQ(run(false, false).end, CatalogueResult::End::Completed);
    const QByteArray data = output(kData);
    for (const char c : data)
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    EXPECT_FALSE(data.contains('<'));
    EXPECT_EQ(modelsOf(data).value(QStringLiteral("Fabrik.gsb"))[QLatin1String("n")].toString(), name);
}

}  // namespace
