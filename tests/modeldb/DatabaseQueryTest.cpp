/*
 * Checks how texture and light IDs are read from text and which models a built database lists for
 * them. The plain tests hand strings and bytes straight to the parsing functions. The fixture
 * writes a small installation, builds its database and opens it, in that order, so that its tests
 * can run queries against known files.
 */
#include "ModelDbFixtures.h"
#include "modeldb/DatabaseQuery.h"

using namespace ModelDbFixtures;

namespace {

TEST(DatabaseQuery, TextureIdsAreReadFromTheLinesWithId)
{
    const QByteArray text = EepFileBuilders::iniFile({
        "// Texturen",
        "Gras id(12) grün",
        "Schotter id( 17) grau",
        "Kies ID(99) wird übersehen",
        "Doppelt id(12)",
        "Bruch id(4.5) und id(8)",
        "Rest id(30",
        "Leer id() nichts",
        "",
    });
    // A line gives its first id( and no more, and repeats stay: 12 comes twice, and "id(4.5) und
    // id(8)" gives 4. Reading stops where the whole number ends, so the unclosed "id(30" still
    // gives 30 and "id()" gives 0. The match heeds case, which drops ID(99).
    EXPECT_EQ(DatabaseQuery::textureIdsFromBytes(text), QStringList({"12", "17", "12", "4", "30", "0"}));
    EXPECT_EQ(DatabaseQuery::textureIdsFromBytes("a id(1)\rb id(2)\nc id(3)"), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(DatabaseQuery::textureIds(QString()).isEmpty());
    EXPECT_TRUE(DatabaseQuery::textureIds(QStringLiteral("/gibt/es/nicht")).isEmpty());
}

TEST(DatabaseQuery, TheTextOfTheLightListChoosesTheQuery)
{
    // The ID stands in the brackets or is the whole text, a comma may mark decimals, and text
    // without a number gives 0. 32 counts as the blink lights when it comes with its name; typed
    // bare it asks for that one ID.
    const struct {
        const char* text;
        double id;
        bool blink;
    } cases[] = {
        {"Bremslicht(44)", 44, false},
        {"Blinklicht(32)", 32, true},
        {"Rollm immer an(3)", 3, false},
        {"44", 44, false},
        {"32", 32, false},
        {"Bremslicht", 0, false},
        {"44,0", 44, false},
        {"", 0, false},
    };
    for (const auto& given : cases) {
        const DatabaseQuery::Query query = DatabaseQuery::lightQuery(QString::fromUtf8(given.text));
        EXPECT_TRUE(query.light) << given.text;
        EXPECT_EQ(query.id, given.id) << given.text;
        EXPECT_EQ(query.blinkLights, given.blink) << given.text;
    }
    EXPECT_EQ(DatabaseQuery::textureQuery(QStringLiteral(" 12,0")).id, 12);
    EXPECT_FALSE(DatabaseQuery::textureQuery(QStringLiteral("12")).light);
    EXPECT_EQ(DatabaseQuery::lightEntries().size(), 8);
}

class DatabaseQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Haus reaches texture 12 through three mesh uses, Wand twice and Dach once, and must
        // still be listed once.
        eep.write("Immobilien\\Haus.gsb", model({{"A", "Wand"}, {"B", "Wand"}, {"C", "Dach"}}));
        eep.write("Immobilien\\Turm.gsb", model({{"A", "Dach"}}));
        eep.write("Rollmaterial\\Lok.gsb", model({{"A", "Lok"}}));
        eep.write("Signale\\Signal.gsb", model({{"A", "Mast"}, {"B", "Fehlt"}}));
        eep.write("Modelle\\Wand.mod2", mesh({12, 13}));
        eep.write("Modelle\\Dach.mod2", mesh({12}, {32, 35}));
        eep.write("Modelle\\Lok.mod2", mesh({14}, {44, 1}));
        // 41 and 42 lie on either side of the upper end of the blink range.
        eep.write("Modelle\\Mast.mod2", mesh({}, {41, 42}));
        eep.write("Gleisstile\\Gleise\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=12"}));
        ASSERT_FALSE(eep.build().failed());
        db.file = eep.databaseFile();
        ASSERT_TRUE(db.openDB(kPassword));
    }

    // Fills the query directly, so a fraction such as 12.5 reaches the statement without passing
    // through the text parser.
    QStringList texture(double id) { return DatabaseQuery::run(db, {false, id, false}); }
    QStringList light(const QString& text) { return DatabaseQuery::run(db, DatabaseQuery::lightQuery(text)); }

    Installation eep;
    clsADO db;
};

TEST_F(DatabaseQueryTest, ATextureIdListsEveryModelThatUsesItOnce)
{
    EXPECT_EQ(texture(12),
              QStringList({"Gleisstile\\Gleise\\Stil.def", "Immobilien\\Haus.gsb", "Immobilien\\Turm.gsb"}));
    EXPECT_EQ(texture(13), QStringList({"Immobilien\\Haus.gsb"}));
    EXPECT_EQ(texture(12.5), QStringList());
    EXPECT_EQ(texture(999), QStringList());
}

TEST_F(DatabaseQueryTest, BlinkLightsAreTheIdsFrom32To41EachModelOncePerId)
{
    // Dach carries 32 and 35, so Haus and Turm come twice each; Mast adds Signal once for 41,
    // while its 42 is out of range.
    EXPECT_EQ(light(QStringLiteral("Blinklicht(32)")),
              QStringList({"Immobilien\\Haus.gsb", "Immobilien\\Haus.gsb", "Immobilien\\Turm.gsb",
                           "Immobilien\\Turm.gsb", "Signale\\Signal.gsb"}));
    EXPECT_EQ(light(QStringLiteral("32")), QStringList({"Immobilien\\Haus.gsb", "Immobilien\\Turm.gsb"}));
    EXPECT_EQ(light(QStringLiteral("Bremslicht(44)")), QStringList({"Rollmaterial\\Lok.gsb"}));
    EXPECT_EQ(light(QStringLiteral("44")), QStringList({"Rollmaterial\\Lok.gsb"}));
    EXPECT_EQ(light(QStringLiteral("Blinker links(42)")), QStringList({"Signale\\Signal.gsb"}));
}

TEST_F(DatabaseQueryTest, AFailingStatementFindsNothing)
{
    // Without its table the statement fails, and the caller gets the same empty list as for an ID
    // that no model uses.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Textur")));
    EXPECT_EQ(texture(12), QStringList());
}

}  // namespace

namespace {

TEST(DatabaseQuery, MeshPathsEqualWithoutCaseOfUmlautsAndModelsInGermanOrder)
{
    Installation eep;
    writeUmlautFolders(eep);
    const DatabaseBuildResult built = eep.build();
    ASSERT_FALSE(built.failed()) << qPrintable(built.failure.english());
    EXPECT_TRUE(built.errors.isEmpty()) << qPrintable(built.errors.join('\n'));
    clsADO db;
    db.file = eep.databaseFile();
    ASSERT_TRUE(db.openDB(kPassword));
    // "GEBÄUDE" in the model finds the mesh in "Gebäude".
    EXPECT_EQ(DatabaseQuery::run(db, DatabaseQuery::textureQuery(QStringLiteral("12"))), kUmlautModels);
    EXPECT_EQ(DatabaseQuery::run(db, DatabaseQuery::lightQuery(QStringLiteral("Bremslicht(44)"))),
              QStringList({"Immobilien\\Häuser\\Haus.gsb"}));
}

}  // namespace
