/*
 * Checks the functions that make text, links and page names for the catalogue, its built-in
 * templates and pictures, and the rule about targets above the database, all without running a
 * catalogue. Most tests are tables: a struct holds input and expected result, a TestWithParam
 * class hands it to one test body through GetParam(), and INSTANTIATE_TEST_SUITE_P lists the rows.
 * The texts are char literals read with fromUtf8(), so they must be compiled as UTF-8. Only the
 * database folder test creates folders, in a temporary folder of its own.
 */
#include "catalogue/CatalogueHtml.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/CatalogueTemplates.h"
#include "support/clsLliste.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace CatalogueHtml;

namespace {

// Shared by the suites that turn one text into another. The pointers refer to string literals, so
// the rows stay valid when gtest runs them later.
struct TextCase {
    const char* given;
    const char* expected;
};

// An empty class for each table, since gtest binds the rows to a test body by the class name.
class EscapeEntityTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(EscapeEntityTest, Escapes)
{
    // With false EscapeHtml() makes HTML entities; with true, in EscapeUrlTest below, it
    // percent-encodes for links.
    EXPECT_EQ(EscapeHtml(QString::fromUtf8(GetParam().given), false), QString::fromUtf8(GetParam().expected));
}
// Only the German umlauts and ß become entities. The é in the last row stays as it is, while the
// quotes and angle brackets around it are escaped.
INSTANTIATE_TEST_SUITE_P(Texts, EscapeEntityTest,
                         ::testing::Values(TextCase{"Haus & Hof", "Haus &amp; Hof"},
                                           TextCase{"üÜöÖäÄß", "&uuml;&Uuml;&ouml;&Ouml;&auml;&Auml;&szlig;"},
                                           // "&" first, so that the entities are not escaped again.
                                           TextCase{"ä&ö", "&auml;&amp;&ouml;"},
                                           // A model's text brings no markup into a page.
                                           TextCase{"<b> \"é\" a b", "&lt;b&gt; &quot;é&quot; a b"}));

// escapeText() differs from EscapeHtml() in leaving umlauts alone; only characters with a meaning
// in HTML change.
class EscapeTextTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(EscapeTextTest, EscapesMarkupButNotUmlauts)
{
    EXPECT_EQ(escapeText(QString::fromUtf8(GetParam().given)), QString::fromUtf8(GetParam().expected));
}
// "&amp;" becomes "&amp;amp;": the function does not recognise text that is already escaped, so it
// must be applied exactly once.
INSTANTIATE_TEST_SUITE_P(Texts, EscapeTextTest,
                         ::testing::Values(TextCase{"Immobilien\\Häuser alt", "Immobilien\\Häuser alt"},
                                           TextCase{"Straße & Plätze", "Straße &amp; Plätze"},
                                           TextCase{"\"><script>x</script>",
                                                    "&quot;&gt;&lt;script&gt;x&lt;/script&gt;"},
                                           TextCase{"&amp;", "&amp;amp;"}, TextCase{"", ""}));

struct MarkupCase {
    const char* description;
    bool own;
};
// The question is whether a description holds no tags other than those the catalogue itself
// writes.
class OwnMarkupTest : public ::testing::TestWithParam<MarkupCase> {};
TEST_P(OwnMarkupTest, KnowsTheCataloguesTags)
{
    EXPECT_EQ(isOwnMarkup(QString::fromUtf8(GetParam().description)), GetParam().own) << GetParam().description;
}
// The match is exact: <br/> and <b> pass, <br> and <B> do not. A lone ">" is plain text, but a
// lone "<" is refused, and an escaped &lt; is no tag.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, OwnMarkupTest,
    ::testing::Values(MarkupCase{"Scheune", true}, MarkupCase{"Eigener Text 1 > 0", true},
                      MarkupCase{"Haus &amp; Hof<br/><b><i>Rauch&nbsp;</i></b><b><i>Feuer</i></b><br/><b>Licht:</b>\r\n"
                                 "Immo Licht<br/><br/><b>Textur-IDs:</b> 5\r\n<br/><br/><b>Achsen:</b>A&lt;1&gt;",
                                 true},
                      MarkupCase{"<img src=x onerror=alert(1)><br/>", false}, MarkupCase{"Turm<br/><script>", false},
                      MarkupCase{"<br>", false}, MarkupCase{"a <", false}, MarkupCase{"<B>x</B>", false}));

class EscapeUrlTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(EscapeUrlTest, PercentEncodesUtf8)
{
    EXPECT_EQ(EscapeHtml(QString::fromUtf8(GetParam().given), true), QString::fromUtf8(GetParam().expected));
}
// The bytes of the UTF-8 form are encoded one by one: ß gives two, C3 9F, and € gives three, E2 82
// AC. The slash stays, so a whole path can be passed at once, but a backslash becomes %5C.
INSTANTIATE_TEST_SUITE_P(Texts, EscapeUrlTest,
                         ::testing::Values(TextCase{"Häuser alt", "H%C3%A4user%20alt"},
                                           TextCase{"/Az09-._~", "/Az09-._~"},
                                           TextCase{"a&b#c%d?e\\f", "a%26b%23c%25d%3Fe%5Cf"},
                                           TextCase{"ß€", "%C3%9F%E2%82%AC"}));

TEST(CatalogueHtml, PicturePathUsesSlashesAndUrlForm)
{
    // The backslashes have to become slashes before the encoding, which would otherwise turn them
    // into %5C. The model name is added after one more slash.
    EXPECT_EQ(picturePath(QStringLiteral("\\Immobilien\\Häuser alt"), QStringLiteral("Haus & Hof")),
              QStringLiteral("/Immobilien/H%C3%A4user%20alt/Haus%20%26%20Hof"));
    // The caller passes the path without number and suffix; 1.jpg or 2.jpg is added here. The link
    // goes up one level because the pages lie in folders such as Kata1 beside Bilder.
    EXPECT_EQ(firstPicture(QStringLiteral("/a/b")), QStringLiteral("<img src=\"../Bilder/a/b1.jpg\" alt=\"\"/>"));
    EXPECT_EQ(secondPicture(QStringLiteral("/a/b")), QStringLiteral("<img src=\"../Bilder/a/b2.jpg\" alt=\"\"/><br/>"));
}

// The backslash at the start is dropped and each remaining character that a file name cannot carry
// becomes an underscore, so "\a\b:c" starts as a_b_c.
class PageNameTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(PageNameTest, FolderPages)
{
    EXPECT_EQ(folderPageName(QString::fromUtf8(GetParam().given)), QString::fromUtf8(GetParam().expected));
}
// The emoji is two UTF-16 units and so gives two underscores. Device names of Windows get an
// underscore after the base name, con_ and LPT1_.x, but COM10 is none and stays. The literal is
// split after \x7f because the c would otherwise be read as part of the hex number.
INSTANTIATE_TEST_SUITE_P(Names, PageNameTest,
                         ::testing::Values(TextCase{"\\Immobilien\\Haeuser", "Immobilien_Haeuser.html"},
                                           TextCase{"\\Immobilien\\Häuser alt", "Immobilien_Häuser alt.html"},
                                           TextCase{"\\a\\b:c*d?e\"f<g>h|i#j%k/l", "a_b_c_d_e_f_g_h_i_j_k_l.html"},
                                           TextCase{"\\a\tb\x7f"
                                                    "c",
                                                    "a_b_c.html"},
                                           TextCase{"\\Zeichen Ł und 😀", "Zeichen _ und __.html"},
                                           TextCase{"\\con", "con_.html"}, TextCase{"\\LPT1.x", "LPT1_.x.html"},
                                           TextCase{"\\COM10", "COM10.html"}, TextCase{"\\..", "...html"}));

TEST(CatalogueHtml, CategoryPagesKeepTheSharpSAndLoseTheColon)
{
    // The colon vanishes and the backslash after it becomes the underscore, so "Straße:\Weichen"
    // gives Straße_Weichen. In the next case the dots survive, but with every slash replaced they
    // are just part of one file name.
    EXPECT_EQ(categoryPageName(QStringLiteral("Gleisobjekte Straße:\\Weichen")),
              QStringLiteral("Gleisobjekte Straße_Weichen.html"));
    // Nothing a category file says puts a page outside its folder.
    EXPECT_EQ(categoryPageName(QStringLiteral("Signale:\\..\\..\\/etc/x")),
              QStringLiteral("Signale_.._..__etc_x.html"));
    // The link target is the page name that has already lost its colon, while the visible text
    // keeps it; the ß becomes an entity in both.
    EXPECT_EQ(navigationLink(QStringLiteral("Kata2\\Gleisobjekte Straße_Weichen.html"),
                             QStringLiteral("Gleisobjekte Straße:\\Weichen")),
              QStringLiteral("<a href=\"Kata2\\Gleisobjekte Stra&szlig;e_Weichen.html\" target=\"Anzeige\">"
                             "Gleisobjekte Stra&szlig;e:\\Weichen</a><br/><br/>\r\n"));
}

TEST(CatalogueHtml, LightTexts)
{
    // Adds the ids in the order given, so the cases can pass them unsorted.
    const auto texts = [](const QList<qint32>& ids) {
        clsLliste list;
        for (const qint32 id : ids)
            list.add(id);
        return lightTexts(list);
    };
    // Six ids give four texts: the result follows ascending ids, not the order of adding, and ids
    // that share a text name it once. An id without a text appears as its number, here ID:50.
    EXPECT_EQ(texts({50, 43, 42, 35, 33, 1}),
              QStringLiteral("Rollm. Vorw&auml;rts, Blinklicht, Rollm. Blinker, ID:50, "));
    // Here each of the five ids has a text of its own, in the order 0, 2, 3, 31, 44. The separator
    // also follows the last one.
    EXPECT_EQ(texts({2, 3, 31, 44, 0}),
              QStringLiteral("ID:0, Rollm. R&uuml;ckw&auml;rts, Rollm. Immer an, Immo Licht, Rollm. Bremslicht, "));
    EXPECT_EQ(texts({41, 32, 45, 43}), QStringLiteral("Blinklicht, Rollm. Blinker, ID:45, "));
    // No ids give an empty string, without a separator.
    EXPECT_EQ(texts({}), QString());
}

// Pins the byte positions of the two digits in the frameset, so any edit of the template in front
// of them fails here.
TEST(CatalogueTemplates, FramesetDigitsAreTheFramesOnes)
{
    const QByteArray frameset = CatalogueTemplates::bytes(CatalogueTemplates::Template::Frameset);
    // "navi" has four letters and "startseite" ten, so the sums point at the digit 1 in each name.
    // A name that is not found gives -1 and so a wrong sum.
    EXPECT_EQ(frameset.indexOf("navi1.html") + 4, 375);
    EXPECT_EQ(frameset.indexOf("startseite1.html") + 10, 434);
    // Line ends are checked as CR LF, since the templates are compared byte by byte.
    EXPECT_TRUE(frameset.startsWith(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n\r\n<html>\r\n\r\n\t<head>\r\n"));
    EXPECT_TRUE(frameset.endsWith("\t</frameset>\r\n\r\n</html>"));
    EXPECT_EQ(CatalogueTemplates::bytes(CatalogueTemplates::Template::Tab1),
              "</h1>\r\n\t\t\t<table border=\"1\" cellspacing=\"2\" cellpadding=\"5\">\r\n");
    // The second argument is set into the template as the address of the link.
    EXPECT_TRUE(CatalogueTemplates::bytes(CatalogueTemplates::Template::Start2, QStringLiteral("https://x.example/"))
                    .contains("<a href=\"https://x.example/\" target=\"_blank\">"));
}

TEST(CatalogueTemplates, PicturesHaveTheirSizes)
{
    using CatalogueTemplates::Picture;
    const std::pair<Picture, QSize> pictures[] = {
        {Picture::Kat1, QSize(165, 441)}, {Picture::Kat2, QSize(190, 541)}, {Picture::Logo, QSize(104, 20)}};
    for (const auto& [picture, size] : pictures) {
        const QByteArray bytes = CatalogueTemplates::bytes(picture);
        // Fatal, because the size bytes read below mean nothing in data that is not a GIF.
        ASSERT_TRUE(bytes.startsWith("GIF89a") || bytes.startsWith("GIF87a"));
        // The logical screen size of the GIF header, little-endian.
        EXPECT_EQ(quint8(bytes[6]) | quint8(bytes[7]) << 8, size.width());
        // The height 441 of Kat1 is stored as 185 and 1: 185 | 1 << 8 is 441, as the shift binds
        // before the or. quint8 keeps 185 from turning negative where char is signed.
        EXPECT_EQ(quint8(bytes[8]) | quint8(bytes[9]) << 8, size.height());
    }
}

// Both paths are relative to the temporary folder; inside is true when the target must be refused.
struct InsideCase {
    const char* database;
    const char* target;
    bool inside;
};

// A target is refused when it is the database folder or lies above it. The other direction, a
// target below the database folder, is allowed.
class DatabaseInsideTest : public ::testing::TestWithParam<InsideCase> {};
TEST_P(DatabaseInsideTest, RefusesTheDatabaseFolderAndThoseAboveIt)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Daten/Tannwald/Trassomat"));
    // A neighbour whose name begins like the database folder's, so that comparing mere beginnings
    // of paths would be caught.
    QDir(dir.path()).mkpath(QStringLiteral("Daten/Tannwald/Trassomat2"));
    const auto at = [&dir](const char* relative) { return QDir(dir.path()).filePath(QString::fromUtf8(relative)); };
    EXPECT_EQ(CatalogueStart::databaseInside(at(GetParam().database), at(GetParam().target)), GetParam().inside);
}
// Case does not count, and neither does a slash at the end. Tras is the beginning of a name but no
// parent folder, so it gives false, as does Trassomat for the database in Trassomat2.
INSTANTIATE_TEST_SUITE_P(Folders, DatabaseInsideTest,
                         ::testing::Values(InsideCase{"Daten/Tannwald/Trassomat", "Daten/Tannwald/Trassomat", true},
                                           InsideCase{"Daten/Tannwald/Trassomat", "Daten", true},
                                           InsideCase{"Daten/Tannwald/Trassomat", "daten/TANNWALD", true},
                                           InsideCase{"Daten/Tannwald/Trassomat", "Daten/Tannwald/Trassomat/", true},
                                           InsideCase{"Daten/Tannwald/Trassomat", "Daten/Tannwald/Tras", false},
                                           InsideCase{"Daten/Tannwald/Trassomat2", "Daten/Tannwald/Trassomat", false},
                                           InsideCase{"Daten/Tannwald/Trassomat", "Daten/Tannwald/Trassomat/Kat",
                                                      false}));

// The root is a case of its own because its path already ends in a slash; a comparison that added
// another one would find nothing below it.
TEST(CatalogueStart, TheRootHoldsEveryFolder)
{
    EXPECT_TRUE(CatalogueStart::databaseInside(QDir::tempPath(), QDir::rootPath()));
}

}  // namespace
