/*
 * Writes small trees of category INI files into a temporary folder, has EEP_Kategorien read them
 * and compares the list of paths that results. A folder's index.ini gives the order of its files,
 * with "cdin" and "cdout" between them to go a level down or up; each of those files names a node
 * in its first section and the leaves below it in the following ones. The fixture turns the items
 * into lines of the form "path = filter section", so one list comparison checks order, nesting and
 * values together. Sorting is tested separately with a table of names, as there the order alone
 * matters.
 */
#include "EepFileBuilders.h"
#include "catalogue/EEP_Kategorien.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using EepFileBuilders::iniFile;

namespace {

class EepKategorienTest : public ::testing::Test {
protected:
    void write(const QString& relative, const QStringList& lines)
    {
        ASSERT_TRUE(EepFileBuilders::writeFile(QDir(dir.path()).filePath(relative), iniFile(lines)));
    }
    // The object is new for each call, so a test can read, change the files and read again without
    // items left from the first reading.
    QStringList read()
    {
        EEP_Kategorien categories;
        categories.Lesen(dir.path());
        return paths(categories);
    }
    // Items are counted from 1, not from 0. ItemName() gives the FilterSection value; the name
    // that Name_GER sets is the last part of the path.
    static QStringList paths(const EEP_Kategorien& categories)
    {
        QStringList items;
        for (qint32 i = 1; i <= categories.count(); ++i)
            items.append(categories.ItemPath(i) + QStringLiteral(" = ") + categories.ItemName(i));
        return items;
    }

    QTemporaryDir dir;
};

TEST_F(EepKategorienTest, NodesOpenWithCdinAndCloseWithCdoutInAnyCase)
{
    // a.ini gives the node Loks with two leaves. "CdIn" goes down into it, so b.ini's Dampfloks
    // ends up below Loks, and "CDOUT" goes back up before c.ini, which has no leaves and therefore
    // adds no line.
    write("Categories/rolling_stock/index.ini", {"[TreeOrder]", "1=a.ini", "2=CdIn", "3=b.ini", "4=CDOUT", "5=c.ini"});
    // The quotes and the blanks around "Diesel" must be gone from the path that is read.
    write("Categories/rolling_stock/a.ini", {"[N]", "Name_GER=Loks", "[1]", "Name_GER=Dampf", "FilterSection=F_D",
                                             "[2]", "Name_GER= \"Diesel\" ", "FilterSection=F_E"});
    write("Categories/rolling_stock/b.ini",
          {"[N]", "Name_GER=Dampfloks", "[1]", "Name_GER=Tender", "FilterSection=F_T"});
    // A node without leaves still opens for a following "cdin"; here it ends the list.
    write("Categories/rolling_stock/c.ini", {"[N]", "Name_GER=Wagen"});
    EXPECT_EQ(read(), QStringList({"Rollmaterial:\\Loks\\Dampf = F_D", "Rollmaterial:\\Loks\\Diesel = F_E",
                                   "Rollmaterial:\\Loks\\Dampfloks\\Tender = F_T"}));
}

TEST_F(EepKategorienTest, ANodeWithoutLeavesOpensForTheNextCdin)
{
    // The index is found under an upper-case name as well, and its keys may be letters: what
    // counts is the order of the lines. Formsignale has no leaf of its own but becomes the level
    // that "cdin" enters, so Haupt lies below it.
    write("Categories/signals/INDEX.INI", {"[TreeOrder]", "a=knoten.ini", "b=cdin", "c=blatt.ini"});
    write("Categories/signals/knoten.ini", {"[N]", "Name_GER=Formsignale"});
    write("Categories/signals/blatt.ini", {"[N]", "Name_GER=Haupt", "[L]", "Name_GER=Einflügelig", "FilterSection=S1"});
    EXPECT_EQ(read(), QStringList({"Signale:\\Formsignale\\Haupt\\Einflügelig = S1"}));
}

TEST_F(EepKategorienTest, MoreCdoutThanLevelsKeepsTheHeading)
{
    // Both "cdout" come while the path is still at the heading. They must not cut "Güter:" away,
    // or Kisten would stand without it.
    write("Categories/goods/index.ini", {"[TreeOrder]", "a=cdout", "b=cdout", "c=a.ini"});
    write("Categories/goods/a.ini", {"[N]", "Name_GER=Kisten", "[L]", "Name_GER=Holz", "FilterSection=G"});
    EXPECT_EQ(read(), QStringList({"Güter:\\Kisten\\Holz = G"}));
}

TEST_F(EepKategorienTest, MissingFilesLeavePathsThatEndInABackslash)
{
    // fehlt.ini does not exist, so the node that "cdin" enters has an empty name: that is the
    // double backslash after the heading. The leaf has no FilterSection, so nothing follows the
    // equals sign.
    write("Categories/filters/index.ini", {"[TreeOrder]", "a=fehlt.ini", "b=cdin", "c=a.ini"});
    write("Categories/filters/a.ini", {"[N]", "Name_GER=Meine", "[L]", "Name_GER=Liste"});
    EXPECT_EQ(read(), QStringList({"Eigene Kategorien:\\\\Meine\\Liste = "}));
}

TEST_F(EepKategorienTest, DeeperFoldersComeFirstAndAFolderWithoutHeadingKeepsThePath)
{
    // "extra" has no heading: it continues where the folder before it left.
    write("Categories/static_structures/index.ini", {"[TreeOrder]", "a=a.ini"});
    write("Categories/static_structures/a.ini", {"[N]", "Name_GER=Häuser", "[L]", "Name_GER=Alt", "FilterSection=H"});
    write("Categories/static_structures/extra/index.ini", {"[TreeOrder]", "a=a.ini"});
    write("Categories/static_structures/extra/a.ini",
          {"[N]", "Name_GER=Mehr", "[L]", "Name_GER=Neu", "FilterSection=M"});
    // An index with nothing but its section header yields no items, yet its folder is counted
    // among the category folders.
    write("Categories/index.ini", {"[TreeOrder]"});
    EEP_Kategorien categories;
    categories.Lesen(dir.path());
    const QStringList folders = categories.categoryFolders();
    ASSERT_EQ(folders.size(), 3);
    // The folders come back with the temporary folder's path in front, which differs from run to
    // run, so just their ends are compared.
    EXPECT_TRUE(folders[0].endsWith(QLatin1String("static_structures/extra")));
    EXPECT_TRUE(folders[1].endsWith(QLatin1String("static_structures")));
    EXPECT_TRUE(folders[2].endsWith(QLatin1String("Categories")));
    // The folder "extra" is read first and has no path before it to continue, so its item begins
    // with a bare backslash. The heading "Immobilien:" appears with the folder read after it.
    EXPECT_EQ(paths(categories), QStringList({"\\Mehr\\Neu = M", "Immobilien:\\Häuser\\Alt = H"}));
}

TEST_F(EepKategorienTest, NoCategoriesFolderGivesNothingAndALinkLoopEnds)
{
    EXPECT_EQ(read(), QStringList());
    write("Categories/goods/index.ini", {"[TreeOrder]", "a=a.ini"});
    write("Categories/goods/a.ini", {"[N]", "Name_GER=Kisten", "[L]", "Name_GER=Holz", "FilterSection=G"});
    // The link leads from goods back up to Categories, a circle. The single expected line would
    // fail if goods were read a second time through it.
    ASSERT_TRUE(
        QFile::link(QDir(dir.path()).filePath("Categories"), QDir(dir.path()).filePath("Categories/goods/rund")));
    EXPECT_EQ(read(), QStringList({"Güter:\\Kisten\\Holz = G"}));
}

#ifdef Q_OS_UNIX
// The category folders are walked by the resource scans' rule: a link to "/"
// or into the kernel's trees is not followed, so the walk ends at once and
// reads only the resource folder's own index files.
TEST_F(EepKategorienTest, LinksToTheRootAndToTheKernelsTreesAreNotFollowed)
{
    write("Categories/goods/index.ini", {"[TreeOrder]", "a=a.ini"});
    write("Categories/goods/a.ini", {"[N]", "Name_GER=Kisten", "[L]", "Name_GER=Holz", "FilterSection=G"});
    for (const char* target : {"/", "/proc", "/sys"}) {
        // The leading slash is cut off and an "x" added, so "/proc" becomes "procx" and "/"
        // becomes plain "x", which keeps the name from being empty.
        const QString name = QStringLiteral("Categories/goods/") + QString::fromLatin1(target).mid(1) + "x";
        ASSERT_TRUE(QFile::link(QString::fromLatin1(target), QDir(dir.path()).filePath(name)));
    }
    struct RunAway {};
    // The walk calls yield() on the job it is given. Throwing from there after 20000 calls ends a
    // walk that has run off into the system's folders, so the test fails instead of hanging.
    class Bounded : public JobContext {
    public:
        void yield() override
        {
            if (++yields > 20000)
                throw RunAway{};
        }
        int yields = 0;
    } job;
    EEP_Kategorien categories;
    try {
        categories.Lesen(dir.path(), &job);
    } catch (const RunAway&) {
        FAIL() << "the walk went on and on";
    }
    EXPECT_EQ(paths(categories), QStringList({"Güter:\\Kisten\\Holz = G"}));
}
#endif

TEST_F(EepKategorienTest, ClearForgetsItemsAndFolders)
{
    write("Categories/goods/index.ini", {"[TreeOrder]", "a=a.ini"});
    write("Categories/goods/a.ini", {"[N]", "Name_GER=Kisten", "[L]", "Name_GER=Holz", "FilterSection=G"});
    EEP_Kategorien categories;
    categories.Lesen(dir.path());
    // Without this check the empty results below would also come from a reading that had found
    // nothing.
    ASSERT_EQ(categories.count(), 1);
    categories.Clear();
    EXPECT_EQ(categories.count(), 0);
    EXPECT_TRUE(categories.categoryFolders().isEmpty());
    // An index beyond the count gives an empty string.
    EXPECT_EQ(categories.ItemPath(1), QString());
}

// "given" lists names in the order of the file; "sorted" expects each name with "#" and its place
// in that order, counted from 0, so equal names can still be told apart.
struct SortCase {
    const char* name;
    QStringList given;
    QStringList sorted;
};

class EepKategorienSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(EepKategorienSortTest, SortsByTheFoldedPath)
{
    QTemporaryDir dir;
    QStringList index = {"[TreeOrder]", "a=a.ini"};
    QStringList file = {"[N]", "Name_GER=X"};
    // Each name becomes a leaf whose FilterSection is its own index. Sorting carries that number
    // along, and it shows afterwards where the item came from.
    for (qsizetype i = 0; i < GetParam().given.size(); ++i)
        file << QStringLiteral("[L%1]").arg(i) << QStringLiteral("Name_GER=") + GetParam().given[i]
             << QStringLiteral("FilterSection=%1").arg(i);
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.path() + "/Categories/x/index.ini", iniFile(index)));
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.path() + "/Categories/x/a.ini", iniFile(file)));
    EEP_Kategorien categories;
    categories.Lesen(dir.path());
    categories.Sort();
    QStringList leaves;
    // Folder "x" has no heading, so a path reads "\X\c". Split at the backslashes its parts are an
    // empty one, "X" and "c"; the section from part 2 on is "c", and with the number it becomes
    // "c#0".
    for (qint32 i = 1; i <= categories.count(); ++i)
        leaves.append(categories.ItemPath(i).section(QLatin1Char('\\'), 2) + QLatin1Char('#') + categories.ItemName(i));
    EXPECT_EQ(leaves, GetParam().sorted);
}

// A list of two keeps its order even with "b" before "a"; from three items on the sorted order is
// expected. Umlauts count as their plain vowel, so "Ähre" compares as "ahre" and comes before
// "Ast", while "Öl", "ol" and "OL" have the same key and stay as they were given.
INSTANTIATE_TEST_SUITE_P(
    Cases, EepKategorienSortTest,
    ::testing::Values(SortCase{"TwoStayAsTheyAre", {"b", "a"}, {"b#0", "a#1"}},
                      SortCase{"ThreeAreSorted", {"c", "a", "b"}, {"a#1", "b#2", "c#0"}},
                      // "ß" counts as one "s", and the colon sorts before "n".
                      SortCase{"StreetBeforeTram",
                               {"Gleisobjekte Straßenbahn:", "Gleisobjekte Straße:", "A"},
                               {"A#2", "Gleisobjekte Straße:#1", "Gleisobjekte Straßenbahn:#0"}},
                      SortCase{"UmlautsAsTheirVowels",
                               {"Ober", "Übel", "Ofen", "Ast", "Ähre"},
                               {"Ähre#4", "Ast#3", "Ober#0", "Ofen#2", "Übel#1"}},
                      SortCase{"EqualKeysKeepTheirOrder", {"Öl", "ol", "OL", "a"}, {"a#3", "Öl#0", "ol#1", "OL#2"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
