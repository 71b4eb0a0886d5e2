// trassomat-cli db query --mesh/--model/--texture-name and db stats, run as a
// process on a database that the build made from a small resource folder.

#include "ModelDbFixtures.h"
#include "TestEnvironment.h"
#include "modeldb/ModelQueries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ModelDbFixtures;
using TestEnvironment::ProcessResult;

namespace {

// Runs the real program, so the tests see what a script would: the exit code and both output
// streams.
ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 120000);
}

// Every test builds its own database in its own temporary folder, so one of them can damage it
// without touching the others.
class ModelQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lines vary in form: text before and after the ID, a blank inside the brackets, a
        // line without an ID and one with ID 0. "Gras" also begins "Grasnarbe", so a search for it
        // gives two textures.
        eep.write("Parallels\\Texturen.txt",
                  EepFileBuilders::iniFile({"// Texturen", "Schotter id(230) grau", "Gras id( 12) grün",
                                            "Grasnarbe id(14)", "ohne Klammer", "Fels id(0)"}));
        eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}, {"Dach", "Dach"}}));
        eep.write("Immobilien\\O'Brien \"Pub\".gsb", model({{"Tür", "Dach"}}));
        // Names in which SQL sees wildcards and quotes: they match only themselves.
        eep.write("Immobilien\\100%_Bahn.gsb", model({{"A", "Lager\\Schuppen"}}));
        // As an SQL LIKE pattern, "100%_Bahn" would match this name too, with "x" for the percent
        // sign and "-" for the underscore. The pair shows whether such characters are taken
        // literally.
        eep.write("Immobilien\\100x-Bahn.gsb", model({{"A", "Wand"}}));
        eep.write("Rollmaterial\\Lok.gsb", model({{"Achse", "LOK"}}));
        eep.write("Modelle\\Wand.mod2", mesh({12, 230}));
        eep.write("Modelle\\Dach.mod2", mesh({230}, {32, 33}));
        eep.write("Modelle\\Lok.mod2", mesh({14}, {44}));
        eep.write("Modelle\\Lager\\Schuppen.mod2", mesh({230}));
        // No model uses this mesh or Alt. Texture 99 and light 3 occur only here, so the
        // statistics show that unused meshes are counted as well.
        eep.write("Modelle\\Übrig\\Rest.mod2", mesh({99}, {3}));
        eep.write("Modelle\\Alt.mod2", mesh({230}));
        // A track style has no mesh file; it names its texture 230 itself and is found beside the
        // models.
        eep.write("Gleisstile\\Gleise\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=230"}));
        const DatabaseBuildResult built = eep.build();
        // Without a complete database every later result would be misleading, so a failed build
        // ends the test with its reason.
        ASSERT_FALSE(built.failed()) << qPrintable(built.failure.english());
    }

    // The resource folder is passed along with the database folder; stats does without it.
    ProcessResult query(const QStringList& options) const
    {
        return cli(QStringList{"db", "query"} + options +
                   QStringList{"--resbase", eep.resources(), "--db-folder", eep.databaseFolder()});
    }
    ProcessResult stats(const QStringList& options = {}) const
    {
        return cli(QStringList{"db", "stats"} + options + QStringList{"--db-folder", eep.databaseFolder()});
    }

    Installation eep;
};

// The expected output for a list of models, one to a line with a line end after the last. An empty
// list gives no output at all, not an empty line.
QString lines(const QStringList& models)
{
    return models.isEmpty() ? QString() : models.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

const QString kHaus = QStringLiteral("Immobilien\\Haus.gsb");
const QString kPub = QStringLiteral("Immobilien\\O'Brien \"Pub\".gsb");
const QString kPercent = QStringLiteral("Immobilien\\100%_Bahn.gsb");
const QString kLetters = QStringLiteral("Immobilien\\100x-Bahn.gsb");
const QString kLok = QStringLiteral("Rollmaterial\\Lok.gsb");
const QString kStil = QStringLiteral("Gleisstile\\Gleise\\Stil.def");

TEST_F(ModelQueries, EachQueryFindsItsModelsInGermanOrder)
{
    // "Schotter" is texture 230, which Haus has through both Wand and Dach, yet Haus is listed
    // once. "gras" gives 12 and 14: 12 is in Wand, used by 100x-Bahn and Haus, and 14 is in Lok.
    // "Immobilien\\1__x-Bahn.gsb" would match 100x-Bahn if the underscores were wildcards, so it
    // must find nothing.
    const struct {
        QStringList options;
        QStringList models;
    } cases[] = {
        // German order: punctuation before digits, digits before letters.
        // A mesh by file name in any folder, with or without extension, in any case.
        {{"--mesh", "wand.MOD2"}, {kLetters, kHaus}},
        {{"--mesh", "Dach"}, {kHaus, kPub}},
        {{"--mesh", "lok"}, {kLok}},  // the model names it "LOK"
        {{"--mesh", "Schuppen"}, {kPercent}},
        {{"--mesh", "Lager\\schuppen.mod2"}, {kPercent}},
        {{"--mesh", "Lager/Schuppen"}, {kPercent}},
        {{"--mesh", "Anderer\\Schuppen"}, {}},
        {{"--mesh", "Wand.mod"}, {}},
        {{"--mesh", "Alt"}, {}},  // on disk, but no model uses it
        // Paths with wildcards; everything else stands for itself.
        {{"--model", "immobilien\\*"}, {kPercent, kLetters, kHaus, kPub}},
        {{"--model", "*\\H?us.GSB"}, {kHaus}},
        {{"--model", "Immobilien\\100%_Bahn.gsb"}, {kPercent}},
        {{"--model", "*%*"}, {kPercent}},
        {{"--model", "*_*"}, {kPercent}},
        {{"--model", "Immobilien\\100%"}, {}},
        {{"--model", "Immobilien\\1__x-Bahn.gsb"}, {}},
        {{"--model", "*O'Brien*"}, {kPub}},
        {{"--model", "*'*"}, {kPub}},
        {{"--model", "*\"Pub\"*"}, {kPub}},
        {{"--model", "' OR 1=1 --"}, {}},
        {{"--model", "Gleisstile/*"}, {kStil}},
        {{"--model", "*"}, {kStil, kPercent, kLetters, kHaus, kPub, kLok}},
        // Texture names of Texturen.txt: "gras" is in two lines (12 and 14).
        {{"--texture-name", "gras"}, {kLetters, kHaus, kLok}},
        {{"--texture-name", "Grün"}, {kLetters, kHaus}},
        {{"--texture-name", "Schotter"}, {kStil, kPercent, kLetters, kHaus, kPub}},
        {{"--texture-name", "Klammer"}, {}},  // a line without an ID
        {{"--texture-name", "Fels"}, {}},     // ID 0 names no texture
        {{"--texture-name", "Marmor"}, {}},
    };
    for (const auto& given : cases) {
        const ProcessResult result = query(given.options);
        const QString line = given.options.join(' ');
        // The whole text is compared, so a wrong order or a model listed twice fails as surely as
        // a missing one.
        EXPECT_EQ(result.out, lines(given.models)) << qPrintable(line);
        // Finding nothing is exit code 1 with a message on the error stream, so a script can tell
        // it from a malformed line, which gives 2.
        EXPECT_EQ(result.exitCode, given.models.isEmpty() ? 1 : 0) << qPrintable(line) << qPrintable(result.err);
        EXPECT_EQ(result.err, given.models.isEmpty() ? QStringLiteral("Kein Modell gefunden\n") : QString())
            << qPrintable(line);
    }
}

TEST_F(ModelQueries, JsonGivesEachModelWithItsMeshesTexturesAndLights)
{
    const ProcessResult result = query({"--mesh", "DACH", "--json"});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(result.out);
    // A found model is given with all its meshes, not just the one asked for, in the order the
    // model names them and with their ending. Texture 230 is in both meshes of Haus but is listed
    // once.
    const QJsonArray expected = {
        QJsonObject{{"model", kHaus},
                    {"meshes", QJsonArray{"Wand.mod2", "Dach.mod2"}},
                    {"textures", QJsonArray{12, 230}},
                    {"lights", QJsonArray{32, 33}}},
        QJsonObject{{"model", kPub},
                    {"meshes", QJsonArray{"Dach.mod2"}},
                    {"textures", QJsonArray{230}},
                    {"lights", QJsonArray{32, 33}}},
    };
    EXPECT_EQ(document.array(), expected) << qPrintable(result.out);

    // Nothing found is still an array for a script to read.
    const ProcessResult none = query({"--model", "Nirgends\\*", "--json"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(QJsonDocument::fromJson(none.out.toUtf8()).array(), QJsonArray());
    EXPECT_EQ(none.err, QStringLiteral("Kein Modell gefunden\n"));

    // A track style stands as its own single mesh, and its lights are an empty array, so a script
    // finds the same four keys in each entry.
    const ProcessResult style = query({"--texture-name", "schotter", "--json"});
    ASSERT_EQ(style.exitCode, 0) << qPrintable(style.err);
    EXPECT_EQ(
        QJsonDocument::fromJson(style.out.toUtf8()).array().first(),
        QJsonValue(QJsonObject{
            {"model", kStil}, {"meshes", QJsonArray{kStil}}, {"textures", QJsonArray{230}}, {"lights", QJsonArray{}}}));
}

TEST_F(ModelQueries, StatsCountTheDatabaseAndListTheMeshesNoModelUses)
{
    // The five models are those in Immobilien and Rollmaterial; the track style has a count of its
    // own. The six meshes include Alt and Rest, which no model uses.
    const ProcessResult text = stats();
    ASSERT_EQ(text.exitCode, 0) << qPrintable(text.err);
    // Textures 12, 14, 99, 230; lights 3, 32, 33, 44.
    EXPECT_EQ(text.out, QStringLiteral("models\t5\nmeshes\t6\ntrack styles\t1\ntextures\t4\nlights\t4\n"
                                       "unused\tAlt.mod2\nunused\tÜbrig\\Rest.mod2\n"));
    EXPECT_TRUE(text.err.isEmpty()) << qPrintable(text.err);

    const ProcessResult json = stats({"--json"});
    ASSERT_EQ(json.exitCode, 0) << qPrintable(json.err);
    // The extra brackets keep the macro from splitting the object at its commas. The order of the
    // keys does not matter in the comparison.
    EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).object(),
              (QJsonObject{{"models", 5},
                           {"meshes", 6},
                           {"trackStyles", 1},
                           {"textures", 4},
                           {"lights", 4},
                           {"unusedMeshes", QJsonArray{"Alt.mod2", "Übrig\\Rest.mod2"}}}))
        << qPrintable(json.out);
}

TEST_F(ModelQueries, AFaultyDatabaseIsRefusedAndMalformedLinesAreUsageErrors)
{
    clsADO database;
    database.file = eep.databaseFile();
    ASSERT_TRUE(database.openDB(kPassword));
    // Only the unused mesh Rest has texture 99, so no model's answer would change, and the
    // database must still be refused.
    ASSERT_TRUE(database.execute(QStringLiteral("DELETE FROM Textur WHERE textur=99")));
    // The connection is closed before another process opens the same file.
    database.closeDB();
    for (const QStringList& line : {QStringList{"db", "stats"}, QStringList{"db", "query", "--model", "*"}}) {
        const ProcessResult refused = cli(line + QStringList{"--db-folder", eep.databaseFolder()});
        EXPECT_EQ(refused.exitCode, 1) << qPrintable(line.join(' '));
        // Nothing may be printed before the fault is found, or a script could take part of an
        // answer for the whole.
        EXPECT_TRUE(refused.out.isEmpty()) << qPrintable(refused.out);
        EXPECT_TRUE(refused.err.startsWith(QStringLiteral("trassomat-cli db: Datenbank ist fehlerhaft (")))
            << qPrintable(refused.err);
    }

    // The database is still damaged at this point, so exit code 2 also shows that the line is
    // judged before the database.
    const struct {
        QStringList line;
        const char* problem;
    } cases[] = {
        {{"db", "query", "--mesh", "Wand", "--model", "*"}, "query needs one of "},
        {{"db", "query", "--model", ""}, "--model needs a text"},
        {{"db", "query", "--texture", "12", "--json"}, "--json belongs to stats and to query with --mesh"},
        {{"db", "check", "--json"}, "--json belongs to stats and to query with --mesh"},
        {{"db", "stats", "--mesh", "Wand"},
         "--texture, --light, --light-entry, --mesh, --model and --texture-name "
         "belong to query"},
    };
    for (const auto& given : cases) {
        const ProcessResult result = cli(given.line + QStringList{"--db-folder", eep.databaseFolder()});
        EXPECT_EQ(result.exitCode, 2) << qPrintable(given.line.join(' '));
        // Only the start of the message is compared, so the text after it may change.
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("trassomat-cli db: ") + QString::fromUtf8(given.problem)))
            << qPrintable(result.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST(ModelQueryPattern, StarsAndQuestionMarksAloneAreWildcards)
{
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"*", "", true},
        {"?", "", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"*.gsb", "Immobilien\\Haus.GSB", true},
        {"IMMOBILIEN/HÄUSER\\*", "Immobilien\\Häuser\\Haus.gsb", true},
        {"[ab]*", "a.gsb", false},
        {"[ab]*", "[ab].gsb", true},
        {"100%", "1000", false},
        {"_", "x", false},
        {"**?**", "x", true},
    };
    for (const auto& given : cases) {
        // The leading colons are needed because the fixture above has the same name as the
        // namespace and would be found first.
        EXPECT_EQ(::ModelQueries::pathMatches(QString::fromUtf8(given.pattern), QString::fromUtf8(given.path)),
                  given.matches)
            << given.pattern << " " << given.path;
    }
}

}  // namespace
