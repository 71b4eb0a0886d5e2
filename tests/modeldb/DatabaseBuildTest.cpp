/*
 * Runs whole database builds on a made-up installation in a folder of its own and then queries
 * what was written. A test writes models, meshes and track styles, runs DatabaseBuild directly or
 * through Installation::build, and compares the result, the tables and the files beside the
 * database. The IDs it expects follow from the order of the passes: models first, then meshes,
 * then track styles, each numbered in the order in which the files are entered. Job contexts
 * derived from JobContext hook into the running build to cancel it, to record its phases or to
 * watch the folder.
 */
#include "EepTreeGenerator.h"
#include "ModelDbFixtures.h"
#include "modeldb/DatabaseLock.h"
#include "modeldb/DatabaseSchema.h"
#include "support/Cp1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace ModelDbFixtures;

namespace {

// What a status row holds when it counts nothing. The build of an empty folder has to write it
// into each of the six rows.
const QString kDigestOfZero = QStringLiteral("CFCD208495D565EF66E7DFF9F98764DA");

// A file that cannot be opened gives empty bytes, so a comparison with the contents of a built
// database fails instead of ending the test run.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user, who clicks "Abbrechen" once the build shows `phase` and has
// entered `after` files of it.
class CancellingJob : public JobContext {
public:
    CancellingJob(QString phase, qint64 after) : m_phase(std::move(phase)), m_after(after) {}
    // The build calls this while it works, so the cancel comes from inside the run, as a click
    // would. The count runs from 0: with 10 the request comes at the eleventh file at the
    // earliest. It is only a request, and the build decides where it stops.
    void yield() override
    {
        if (status() == m_phase && count() >= m_after)
            requestCancel();
    }
    // The phases in the order shown. Tests use it to prove that a later pass was not begun.
    QStringList statuses;

protected:
    void showStatus(const QString& text) override { statuses.append(text); }

private:
    QString m_phase;
    qint64 m_after;
};

TEST(DatabaseBuild, AFullBuildOfAnEmptyFolderWritesTheSchemaAndSixStatusRows)
{
    Installation eep;
    JobContext job;
    const DatabaseBuildResult result = DatabaseBuild(eep.settings(), job).run();
    EXPECT_FALSE(result.failed()) << qPrintable(result.failure.english());
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(job.status(), QStringLiteral("Fertig"));
    // The rows are sorted by typ because the order of writing is not part of what is tested.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM status ORDER BY typ")),
              QStringList({"status1|" + kDigestOfZero, "status2|" + kDigestOfZero, "status3|" + kDigestOfZero,
                           "status4|" + kDigestOfZero, "status5|" + kDigestOfZero, "status6|" + kDigestOfZero}));
    // check returns an empty text for a sound database and a German message otherwise.
    EXPECT_EQ(eep.check(), QString());
    // A build without problems leaves no log, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(eep.errorLog()));
    // Compacted in place: nothing is left beside the database.
    EXPECT_EQ(QDir(eep.databaseFolder()).entryList(QDir::Files), QStringList({"Trassomat.mdb"}));
}

TEST(DatabaseBuild, ModelsMeshesAndTrackStylesAreEnteredWithTheirRows)
{
    Installation eep;
    // Axes are the element names that do not begin with "_"; a mesh named by
    // three elements gives three equal rows; a trailing ".mod2" is not doubled.
    eep.write("Immobilien\\Haus.gsb", model({{"Koerper", "Immobilien\\Haus_Koerper"},
                                             {"_Licht", "Immobilien\\Haus_Koerper"},
                                             {"Tür", "Immobilien\\Haus_Koerper"},
                                             {"Dach", "Immobilien\\Dach.mod2"}},
                                            "Immobilien\\Haus_Basis"));
    // The first list holds texture IDs, the second lighting IDs. {5, 0, 5} is expected as the
    // single row 3|5, so the zero and the repetition drop out, and {44, 44} as 3|44.
    eep.write("Modelle\\Immobilien\\Haus_Koerper.mod2", mesh({5, 0, 5}, {44, 44}));
    eep.write("Modelle\\Immobilien\\Haus_Basis.mod2", mesh({12}));
    eep.write("Modelle\\Immobilien\\Dach.MOD2", mesh({}, {32, 33}));
    // The number in front of the name counts and is rounded: 17.6 is expected as texture 18. The
    // other style has no such entry and gets 0.
    eep.write("Gleisstile\\Gleise\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=17.6 Schotter"}));
    eep.write("Gleisstile\\Gleise\\Ohne.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "Name_GER=ohne Textur"}));

    const DatabaseBuildResult result = eep.build();
    ASSERT_FALSE(result.failed()) << qPrintable(result.failure.english());
    EXPECT_TRUE(result.errors.isEmpty()) << qPrintable(result.errors.join('\n'));

    const QStringList files = eep.rows(QStringLiteral("SELECT gsbfile, ID FROM gsbfiles ORDER BY ID"));
    // The track styles share the table and the numbering with the models and follow them. "Ohne"
    // comes before "Stil" although it was written second, so the sorted scan decides and not the
    // time of creation.
    EXPECT_EQ(files, QStringList({"Immobilien\\Haus.gsb|1", "Gleisstile\\Gleise\\Ohne.def|2",
                                  "Gleisstile\\Gleise\\Stil.def|3"}));
    // "_Licht" is missing here, yet its mesh is still listed in the next query: the underscore
    // hides the axis, not the mesh.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM Achsen ORDER BY rowid")),
              QStringList({"1|Koerper", "1|Tür", "1|Dach"}));
    // The mesh of the model as a whole comes first, then those of its elements in their order. A
    // track style names itself as its only mesh. That makes 5 + 1 + 1 = 7 rows, the number whose
    // digest status1 has to hold at the end.
    EXPECT_EQ(
        eep.rows(QStringLiteral("SELECT gsbfile_ID, mod2file FROM gsb ORDER BY rowid")),
        QStringList({"1|Immobilien\\Haus_Basis.mod2", "1|Immobilien\\Haus_Koerper.mod2",
                     "1|Immobilien\\Haus_Koerper.mod2", "1|Immobilien\\Haus_Koerper.mod2", "1|Immobilien\\Dach.mod2",
                     "2|Gleisstile\\Gleise\\Ohne.def", "3|Gleisstile\\Gleise\\Stil.def"}));
    // The names are those on disk, so "Dach.MOD2" keeps its capitals although the model writes
    // "Dach.mod2". The IDs here are counted apart from those in gsbfiles: the style "Ohne" is 4
    // here and 2 there.
    EXPECT_EQ(
        eep.rows(QStringLiteral("SELECT mod2file, ID FROM mod2files ORDER BY ID")),
        QStringList({"Immobilien\\Dach.MOD2|1", "Immobilien\\Haus_Basis.mod2|2", "Immobilien\\Haus_Koerper.mod2|3",
                     "Gleisstile\\Gleise\\Ohne.def|4", "Gleisstile\\Gleise\\Stil.def|5"}));
    // Distinct IDs in ascending order; texture 0 only for the track style without one.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM Textur ORDER BY rowid")),
              QStringList({"2|12", "3|5", "4|0", "5|18"}));
    // Each ID has a row of its own, in ascending order within a mesh. Haus_Basis has no lighting
    // and so no row, and neither have the track styles.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM Beleuchtung ORDER BY rowid")),
              QStringList({"1|32", "1|33", "3|44"}));
    // Digests are the files' MD5 in upper-case digits.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT hash FROM gsbfiles WHERE ID=1")),
              QStringList({QString::fromLatin1(
                  QCryptographicHash::hash(fileBytes(eep.path("Immobilien\\Haus.gsb")), QCryptographicHash::Md5)
                      .toHex()
                      .toUpper())}));
    EXPECT_EQ(eep.check(), QString());
    EXPECT_EQ(eep.indexes(), kIndexes);
    // The status rows count the tables.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT wert FROM status WHERE typ='status1'")),
              QStringList({DatabaseSchema::countDigest(7)}));
}

TEST(DatabaseBuild, ASyntheticFolderIsEnteredAsTheGeneratorWroteIt)
{
    Installation eep;
    // The generator reports what it wrote, and those numbers are the expectation. The test
    // therefore holds for other sizes of the tree as well.
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {200, 17, 0.3}, summary));
    const DatabaseBuildResult result = eep.build();
    ASSERT_FALSE(result.failed()) << qPrintable(result.failure.english());
    // A query without an answer gives 0, as value(0) of an empty list is an empty text. That would
    // then differ from the expected count.
    const auto count = [&eep](const char* table) {
        return eep.rows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).value(0).toInt();
    };
    // A damaged model gets no row at all, hence readableModels. A track style adds one row to each
    // of gsbfiles, gsb and mod2files.
    EXPECT_EQ(count("gsbfiles"), summary.readableModels + summary.trackStyles);
    EXPECT_EQ(count("gsb"), summary.meshNamesListed + summary.trackStyles);
    EXPECT_EQ(count("Achsen"), summary.axes);
    // Here the damaged meshes are included, as an unreadable mesh keeps its row.
    EXPECT_EQ(count("mod2files"), summary.meshes + summary.trackStyles);
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM Textur WHERE textur=0")).value(0).toInt(),
              summary.trackStylesWithoutTexture);
    // The models outside the category folders are not entered.
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM gsbfiles WHERE gsbfile LIKE 'Texturen%'")).isEmpty());
    // Every damaged model and every damaged mesh has its line.
    const int unreadableModels = summary.truncatedModels + summary.wrongTagModels;
    // The two messages differ in more than the extension: the one for a mesh ends with a full
    // stop, the one for a model does not.
    EXPECT_EQ(result.errors.filter(QStringLiteral(".gsb konnte nicht gelesen werden")).size(), unreadableModels);
    EXPECT_EQ(result.errors.filter(QStringLiteral(".mod2 konnte nicht gelesen werden.")).size(),
              summary.meshes - summary.readableMeshes);
    // The sum shows that no other kind of problem was reported.
    EXPECT_EQ(result.errors.size(), unreadableModels + summary.meshes - summary.readableMeshes);
    // A mesh name with the extension finds its mesh all the same.
    ASSERT_GT(summary.modelsWithMod2Suffix, 0);
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM gsb WHERE mod2file LIKE '%.mod2.mod2'")).isEmpty());
    // The left join keeps mesh names without a file, whose mod2files.ID is then null. Their number
    // has to be that of the references the generator left dangling, so the remaining names found
    // their mesh.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM gsb LEFT JOIN mod2files ON gsb.mod2file = "
                                      "mod2files.mod2file WHERE mod2files.ID IS NULL"))
                  .value(0)
                  .toInt(),
              summary.modelsWithMissingMesh);
}

TEST(DatabaseBuild, AnUpdateWithNothingChangedKeepsEveryRowAndWritesNoLog)
{
    Installation eep;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {60, 7, 0.3}, summary));
    const DatabaseBuildResult first = eep.build();
    ASSERT_FALSE(first.failed()) << qPrintable(first.failure.english());
    ASSERT_FALSE(first.errors.isEmpty());  // the damaged files
    // The dump is compared as a whole later, so a row that was deleted and entered again under a
    // new ID would show.
    const QStringList before = eep.dump();
    QFile::remove(eep.errorLog());

    const DatabaseBuildResult update = eep.build(true);
    ASSERT_FALSE(update.failed()) << qPrintable(update.failure.english());
    // The damaged models are tried again (they have no row), the unreadable meshes are not.
    QStringList expected;
    // Lines that begin with "Datei Modelle\" belong to unreadable meshes. Their rows hold the
    // digest, so an update finds them unchanged and does not report them twice.
    for (const QString& error : first.errors) {
        if (!error.startsWith(QLatin1String("Datei Modelle\\")))
            expected.append(error);
    }
    EXPECT_EQ(update.errors, expected);
    EXPECT_EQ(eep.dump(), before);
    EXPECT_EQ(eep.check(), QString());
}

TEST(DatabaseBuild, AChangedModelIsEnteredAgainWithoutItsOldRows)
{
    Installation eep;
    eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Immobilien\\Alt"}}));
    eep.write("Immobilien\\Turm.gsb", model({{"Spitze", "Immobilien\\Turm"}}));
    // Haus gets the ID 1 and Turm 2. The expectations after the update build on these numbers.
    ASSERT_FALSE(eep.build().failed());
    {
        // The catalogue's cached description of the model.
        clsADO db;
        // Written by hand into the finished database under the ID of Haus. The block ends the life
        // of db before the update opens the same file.
        db.file = eep.databaseFile();
        ASSERT_TRUE(db.openDB(kPassword));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO gsbinfo VALUES (1, 'Ein Haus')")));
    }
    eep.write("Immobilien\\Haus.gsb", model({{"Fenster", "Immobilien\\Neu"}}));

    const DatabaseBuildResult update = eep.build(true);
    ASSERT_FALSE(update.failed()) << qPrintable(update.failure.english());
    // AUTOINCREMENT does not hand out a used ID again, so the changed model becomes 3 and 1 stays
    // free. A row left under 1 could therefore never attach itself to another model.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile, ID FROM gsbfiles ORDER BY ID")),
              QStringList({"Immobilien\\Turm.gsb|2", "Immobilien\\Haus.gsb|3"}));
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile_ID, mod2file FROM gsb ORDER BY gsbfile_ID")),
              QStringList({"2|Immobilien\\Turm.mod2", "3|Immobilien\\Neu.mod2"}));
    // The axis "Tür" has to be gone along with its ID, while the unchanged Turm keeps its rows.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM Achsen ORDER BY gsbfile_ID")),
              QStringList({"2|Spitze", "3|Fenster"}));
    // The description belonged to the old contents and is deleted with the old ID.
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM gsbinfo")).isEmpty());
    EXPECT_EQ(eep.check(), QString());
}

TEST(DatabaseBuild, AChangedMeshOrTrackStyleIsEnteredAgainUnderANewId)
{
    Installation eep;
    eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}}));
    eep.write("Modelle\\Wand.mod2", mesh({5}, {44}));
    eep.write("Gleisstile\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=7"}));
    // The first build gives Haus 1 and the style 2 in gsbfiles, and Wand 1 and the style 2 in
    // mod2files.
    ASSERT_FALSE(eep.build().failed());
    // Both files change at once, so the new IDs show the order of the passes: in mod2files the
    // mesh becomes 3 and the style 4, while in gsbfiles only the style moves, to 3.
    eep.write("Modelle\\Wand.mod2", mesh({6}));
    eep.write("Gleisstile\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=8"}));
    ASSERT_FALSE(eep.build(true).failed());
    // The model's row names the mesh by its path and stays.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile_ID, mod2file FROM gsb ORDER BY rowid")),
              QStringList({"1|Wand.mod2", "3|Gleisstile\\Stil.def"}));
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile, ID FROM gsbfiles ORDER BY ID")),
              QStringList({"Immobilien\\Haus.gsb|1", "Gleisstile\\Stil.def|3"}));
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT mod2file, ID FROM mod2files ORDER BY ID")),
              QStringList({"Wand.mod2|3", "Gleisstile\\Stil.def|4"}));
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM Textur ORDER BY rowid")), QStringList({"3|6", "4|8"}));
    // The new mesh has no lighting IDs. The 44 of the old one must not survive under ID 1.
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM Beleuchtung")).isEmpty());
    EXPECT_EQ(eep.check(), QString());
}

// Notes, whenever the build lets events run, the journals SQLite keeps in
// the database folder.
class JournalWatch : public JobContext {
public:
    explicit JournalWatch(QString folder) : m_folder(std::move(folder)) {}
    // A journal is deleted at the end of its transaction, so it can only be caught while the build
    // runs. Each name is noted once, however often it is seen.
    void yield() override
    {
        for (const QString& name : QDir(m_folder).entryList({QStringLiteral("*-journal")}, QDir::Files)) {
            if (!journals.contains(name))
                journals.append(name);
        }
    }
    QStringList journals;

private:
    QString m_folder;
};

TEST(DatabaseBuild, AFullBuildKeepsNoJournalOnDiskAndAnUpdateKeepsItsJournal)
{
    // The file of a full build is put in place only when complete: a journal
    // on disk, synced at every commit, would protect nothing.
    Installation eep;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {40, 3, 0.0}, summary));
    JournalWatch full(eep.databaseFolder());
    ASSERT_FALSE(DatabaseBuild(eep.settings(), full).run().failed());
    // Relies on the build yielding while it writes. The update below, watched in the same way,
    // proves that the watch does see a journal when there is one.
    EXPECT_EQ(full.journals, QStringList());
    EXPECT_EQ(eep.check(), QString());

    // An update changes the database in place, which its journal keeps whole.
    EepTreeGenerator::Summary again;
    // The tree is generated anew over the first one between the two builds, so the update meets a
    // folder that was written again.
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {40, 4, 0.0}, again));
    JournalWatch update(eep.databaseFolder());
    ASSERT_FALSE(DatabaseBuild(eep.settings(true), update).run().failed());
    EXPECT_EQ(update.journals, QStringList({"Trassomat.mdb-journal"}));
    EXPECT_EQ(eep.check(), QString());
}

TEST(DatabaseBuild, AChangedTrackStyleLeavesNoRowUnderItsOldId)
{
    Installation eep;
    eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}}));
    eep.write("Gleisstile\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=7"}));
    // After this build the number 1 means Haus in gsbfiles but the style in mod2files, as "Wand"
    // has no file and so no row. The rows added next use both meanings.
    ASSERT_FALSE(eep.build().failed());
    {
        // Rows that hold the IDs of both files, as the catalogue writes for a model.
        clsADO db;
        db.file = eep.databaseFile();
        ASSERT_TRUE(db.openDB(kPassword));
        // gsbinfo goes by the IDs of gsbfiles, Beleuchtung by those of mod2files. Deleting by the
        // wrong one of the two numbers would take the description of Haus or leave the 44
        // standing.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO gsbinfo VALUES (1, 'Ein Haus')")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO gsbinfo VALUES (2, 'Ein Stil')")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Beleuchtung VALUES (1, 44)")));
    }
    eep.write("Gleisstile\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=8"}));
    ASSERT_FALSE(eep.build(true).failed());
    // The style moves from 2 to 3 here and from 1 to 2 in mod2files, which is why its texture row
    // reads 2|8.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile, ID FROM gsbfiles ORDER BY ID")),
              QStringList({"Immobilien\\Haus.gsb|1", "Gleisstile\\Stil.def|3"}));
    // The model's description stays; nothing is left under the track style's old IDs.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM gsbinfo")), QStringList({"1|Ein Haus"}));
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM Beleuchtung")).isEmpty());
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM Textur")), QStringList({"2|8"}));
    EXPECT_EQ(eep.check(), QString());
}

#ifndef Q_OS_WIN
TEST(DatabaseBuild, PathsThatDifferOnlyInCaseAreOneFile)
{
    // Possible on Linux only; the tables compare paths without case, as Windows does.
    Installation eep;
    // The axis names mark the files: "Alt" stands in Haus.gsb, "Neu" in HAUS.gsb. Which of them
    // survives can be read from Achsen.
    eep.write("Immobilien\\Haus.gsb", model({{"Alt", "Wand"}}));
    eep.write("Immobilien\\HAUS.gsb", model({{"Neu", "Wand"}}));
    // First a full build, then an update over its result. The update compares both files with the
    // one row that is left and has to end in the same state.
    for (const bool update : {false, true}) {
        const DatabaseBuildResult result = eep.build(update);
        ASSERT_FALSE(result.failed()) << qPrintable(result.failure.english());
        // Windows order: "HAUS.gsb" before "Haus.gsb"; the later one replaces the earlier.
        EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile FROM gsbfiles")), QStringList({"Immobilien\\Haus.gsb"}));
        EXPECT_EQ(eep.rows(QStringLiteral("SELECT Achse FROM Achsen")), QStringList({"Alt"}));
        // Two equal keys must not cost the database its unique index on the path.
        EXPECT_EQ(eep.indexes(), kIndexes);
        EXPECT_EQ(eep.check(), QString());
    }
}

TEST(DatabaseBuild, PathsThatDifferOnlyInTheCaseOfAnUmlautAreOneFileToo)
{
    Installation eep;
    // The same for a letter that NOCASE does not fold. It is done for models and for meshes, as
    // each has its own table and key column.
    eep.write("Immobilien\\Tür.gsb", model({{"Alt", "Gebäude"}}));
    eep.write("Immobilien\\TÜR.gsb", model({{"Neu", "Gebäude"}}));
    eep.write("Modelle\\Gebäude.mod2", mesh({3}));
    eep.write("Modelle\\GEBÄUDE.mod2", mesh({4}));
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "full build");
        const DatabaseBuildResult result = eep.build(update);
        ASSERT_FALSE(result.failed()) << qPrintable(result.failure.english());
        // The key is compared instead of the path, so the test does not say which spelling stays,
        // only that one does.
        EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile_key FROM gsbfiles")), QStringList({"IMMOBILIEN\\TÜR.GSB"}));
        EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM Achsen")), QStringList({"1"}));
        EXPECT_EQ(eep.rows(QStringLiteral("SELECT mod2file_key FROM mod2files")), QStringList({"GEBÄUDE.MOD2"}));
        // Only the texture of the surviving mesh may be left. Two rows would mean that the
        // replaced one kept its IDs.
        EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM Textur")), QStringList({"1"}));
        EXPECT_EQ(eep.check(), QString());
    }
}
#endif

TEST(DatabaseBuild, AnUnreadableMeshKeepsItsRowWithoutIdsAndIsNotTriedAgain)
{
    Installation eep;
    QByteArray damaged = mesh({7});
    // One changed byte at the start is enough to make the mesh unreadable, while the file keeps
    // its length.
    damaged[0] = char(17);
    eep.write("Modelle\\Kaputt.mod2", damaged);
    eep.write("Modelle\\Gut.mod2", mesh({7}));
    const DatabaseBuildResult first = eep.build();
    ASSERT_FALSE(first.failed());
    EXPECT_EQ(first.errors, QStringList({"Datei Modelle\\Kaputt.mod2 konnte nicht gelesen werden."}));
    // The digest is taken from the bytes and so exists for the damaged mesh too. By it the update
    // sees that nothing changed.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT mod2file, length(hash) FROM mod2files ORDER BY ID")),
              QStringList({"Gut.mod2|32", "Kaputt.mod2|32"}));
    // The row belongs to Gut, which is entered first and has the ID 1. Kaputt has no texture
    // although its bytes still contain the 7.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT * FROM Textur")), QStringList({"1|7"}));

    // No repeated message and thus no log: errorLog stays empty when nothing was reported.
    const DatabaseBuildResult update = eep.build(true);
    EXPECT_TRUE(update.errors.isEmpty());
    EXPECT_TRUE(update.errorLog.isEmpty());
}

TEST(DatabaseBuild, CancellingInTheMeshPassKeepsTheModelsButNoStatusRows)
{
    Installation eep;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {40, 3, 0.3}, summary));
    // The build is stopped in the second pass, with the models complete and a part of the meshes
    // entered.
    CancellingJob job(QStringLiteral("MOD2-Dateien verarbeiten"), 10);
    const DatabaseBuildResult result = DatabaseBuild(eep.settings(), job).run();
    EXPECT_FALSE(result.failed());
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(job.status(), QStringLiteral("Fertig"));
    EXPECT_FALSE(job.cancelRequested());  // reset at the end
    // A cancelled build writes no log, although the tree contains damaged files.
    EXPECT_TRUE(result.errorLog.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(eep.errorLog()));
    // The status of the third pass was never shown, so the build did not go on after the cancel.
    EXPECT_FALSE(job.statuses.contains(QStringLiteral("Splines einlesen")));

    EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM gsbfiles")),
              QStringList({QString::number(summary.readableModels)}));
    const int meshes = eep.rows(QStringLiteral("SELECT COUNT(*) FROM mod2files")).value(0).toInt();
    // The request comes with the count at 10, counted from 0, so eleven meshes have their rows by
    // then. The upper bound shows that the rest was not read.
    EXPECT_GE(meshes, 11);
    EXPECT_LT(meshes, summary.meshes);
    // The status rows are written at the end of a complete build. Without them check reports the
    // database as faulty, which marks the partial one.
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM status")).isEmpty());
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank ist fehlerhaft"));
    EXPECT_FALSE(QFileInfo::exists(eep.databaseFile() + QStringLiteral(".compacted")));
}

// Every status the build shows, with the progress maximum it has then.
class PhaseLog : public JobContext {
public:
    QStringList shown;

protected:
    // Notes the maximum at the moment the text appears, as "Text (n)", so a status shown with the
    // count of another pass is noticed.
    void showStatus(const QString& text) override { shown.append(QStringLiteral("%1 (%2)").arg(text).arg(maximum())); }
};

TEST(DatabaseBuild, ScanningThePassesAheadShowsEveryPhaseAsAScanAtTheStartOfItsPass)
{
    // The meshes and the track styles are scanned while the pass before
    // them runs, but shown in the order and with the counts of a scan made
    // at the start of their pass.
    Installation eep;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {40, 3, 0.3}, summary));
    // The first log belongs to the build that scans ahead, the second to the one that does not.
    QList<PhaseLog> logs(2);
    for (const bool prefetch : {true, false}) {
        DatabaseBuildSettings settings = eep.settings();
        settings.prefetch = prefetch;
        ASSERT_FALSE(DatabaseBuild(settings, logs[prefetch ? 0 : 1]).run().failed());
    }
    EXPECT_EQ(logs[0].shown, logs[1].shown);
    // Ten statuses in a fixed order. The indexes used below depend on it, so a phase added to the
    // build shifts them.
    ASSERT_EQ(logs[0].shown.size(), 10);
    EXPECT_TRUE(logs[0].shown[3].startsWith(QStringLiteral("Verzeichisse zählen (")));
    EXPECT_TRUE(logs[0].shown[4].startsWith(QStringLiteral("MOD2-Dateien einlesen (")));
    EXPECT_NE(logs[0].shown[4], QStringLiteral("MOD2-Dateien einlesen (0)"));  // its folders, counted
    // The maximum is one less than the number of meshes because the count starts at 0.
    EXPECT_EQ(logs[0].shown[5], QStringLiteral("MOD2-Dateien verarbeiten (%1)").arg(summary.meshes - 1));
    EXPECT_TRUE(logs[0].shown[7].startsWith(QStringLiteral("Splines einlesen (")));
    EXPECT_TRUE(logs[0].shown[9].startsWith(QStringLiteral("Fertig (")));
}

TEST(DatabaseBuild, CancellingInTheModelPassStopsTheScanOfTheMeshes)
{
    Installation eep;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {200, 5, 0.0}, summary));
    // Stops in the first pass, when the scan for the second may already be running.
    CancellingJob job(QStringLiteral("GSB-Dateien verarbeiten"), 3);
    const DatabaseBuildResult result = DatabaseBuild(eep.settings(), job).run();
    EXPECT_FALSE(result.failed());
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(job.status(), QStringLiteral("Fertig"));
    // What was scanned ahead must not show: the status of the mesh scan belongs to the start of
    // its pass, which is not reached.
    EXPECT_FALSE(job.statuses.contains(QStringLiteral("MOD2-Dateien einlesen")));
    const int models = eep.rows(QStringLiteral("SELECT COUNT(*) FROM gsbfiles")).value(0).toInt();
    // The request comes at count 3, so at least four models are entered. They stay, while
    // mod2files has no rows yet.
    EXPECT_GE(models, 4);
    EXPECT_LT(models, summary.readableModels);
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM mod2files")), QStringList({"0"}));
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank ist fehlerhaft"));
}

// The files beside the database, but for the error log.
QStringList filesBeside(const Installation& eep)
{
    // Lists hidden files as well, so that a temporary file or a journal left behind is found
    // whatever its attributes.
    QStringList files = QDir(eep.databaseFolder()).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(QStringLiteral("db_fehler.txt"));
    return files;
}

// A full build is made beside the database and put in its place only when
// complete: cancelled in any pass, it leaves the sound database as it was.
TEST(DatabaseBuild, ACancelledFullBuildLeavesTheDatabaseAsItWas)
{
    Installation eep;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {40, 3, 0.3}, summary));
    ASSERT_FALSE(eep.build().failed());
    const QByteArray sound = fileBytes(eep.databaseFile());
    // With one more model a finished build would give another database. Equal bytes afterwards
    // therefore prove that the old file was left alone.
    eep.write("Immobilien\\Neu.gsb", model({{"Tür", "Wand"}}));
    // Covers the scan of the models, their processing and the mesh pass. Each round starts from
    // the same sound file, as the one before did not change it.
    for (const char* phase : {"GSB-Dateien einlesen", "GSB-Dateien verarbeiten", "MOD2-Dateien verarbeiten"}) {
        CancellingJob job(QString::fromUtf8(phase), 5);
        const DatabaseBuildResult result = DatabaseBuild(eep.settings(), job).run();
        EXPECT_FALSE(result.failed()) << phase;
        EXPECT_TRUE(result.cancelled) << phase;
        EXPECT_EQ(job.status(), QStringLiteral("Fertig")) << phase;
        // Comparing inside EXPECT_TRUE keeps the bytes of two databases out of the message when
        // they differ.
        EXPECT_TRUE(fileBytes(eep.databaseFile()) == sound) << phase;
        EXPECT_EQ(eep.check(), QString()) << phase;
        EXPECT_EQ(filesBeside(eep), QStringList({"Trassomat.mdb"})) << phase;
    }
    // Not cancelled, it takes the database's place.
    ASSERT_FALSE(eep.build().failed());
    // The model written before the cancelled runs is entered now, so those runs did not keep the
    // next build from working.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM gsbfiles WHERE gsbfile='Immobilien\\Neu.gsb'")),
              QStringList({"1"}));
    EXPECT_EQ(eep.check(), QString());
    EXPECT_EQ(filesBeside(eep), QStringList({"Trassomat.mdb"}));
}

// One build of a database at a time: while another run holds it, a build is
// refused before it changes anything, and says so in both languages.
TEST(DatabaseBuild, ABuildIsRefusedWhileAnotherRunHoldsTheDatabase)
{
    Installation eep;
    eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}}));
    ASSERT_FALSE(eep.build().failed());
    // Taken before Neu.gsb is written, so a build that went ahead in spite of the lock would
    // change the bytes.
    const QByteArray sound = fileBytes(eep.databaseFile());
    eep.write("Immobilien\\Neu.gsb", model({{"Tür", "Wand"}}));
    {
        // The lock is held on the database's folder and lasts until the end of the block. The
        // build after the block needs it released.
        DatabaseLock other(eep.databaseFolder());
        ASSERT_TRUE(other.take());
        // Both ways of building are refused, the full one too, although it would make its file
        // beside the old one.
        for (const bool update : {false, true}) {
            JobContext job;
            const DatabaseBuildResult result = DatabaseBuild(eep.settings(update), job).run();
            EXPECT_TRUE(result.failed());
            EXPECT_EQ(job.status(), QStringLiteral("Fehler"));
            // Tells this case from other failures: failed is true here as well, but refused says
            // that trying again later can help.
            EXPECT_TRUE(result.refused);
            EXPECT_EQ(result.failure.german(),
                      QStringLiteral("Die Datenbank „%1“ wird gerade von einem anderen Vorgang erstellt oder für "
                                     "einen Modellkatalog gelesen. Sie ist unverändert; bitte erstellen Sie sie "
                                     "später noch einmal.")
                          .arg(QDir::toNativeSeparators(eep.databaseFile())));
            // Only the beginning is compared, because details that vary follow in the brackets.
            EXPECT_TRUE(result.failure.english().startsWith(
                QStringLiteral("cannot build the database %1: another run is building it or writing a catalogue "
                               "from it right now (")
                    .arg(QDir::toNativeSeparators(eep.databaseFile()))))
                << qPrintable(result.failure.english());
            EXPECT_TRUE(fileBytes(eep.databaseFile()) == sound);
        }
        EXPECT_EQ(eep.check(), QString());
    }
    const DatabaseBuildResult after = eep.build();
    EXPECT_FALSE(after.failed()) << qPrintable(after.failure.english());
    EXPECT_FALSE(after.refused);
    // Haus and Neu: the second model is entered only by the build after the lock was released.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT COUNT(*) FROM gsbfiles")), QStringList({"2"}));
    EXPECT_EQ(filesBeside(eep), QStringList({"Trassomat.mdb"}));
}

TEST(DatabaseBuild, AnUpdateWithoutADatabaseFails)
{
    Installation eep;
    JobContext job;
    // The folder holds no database, and an update does not make one with tables.
    const DatabaseBuildResult result = DatabaseBuild(eep.settings(true), job).run();
    EXPECT_TRUE(result.failed());
    EXPECT_FALSE(result.refused);
    EXPECT_EQ(result.failure.german(),
              QStringLiteral("Die Datenbank %1 enthält keine Tabellen und lässt sich deshalb nicht aktualisieren. "
                             "Bitte erstellen Sie sie ohne „Update“.")
                  .arg(Failure::quoted(eep.databaseFile())));
    // The update begins by emptying the status table, so the missing tables are noticed at this
    // step before a file is entered.
    EXPECT_EQ(result.failure.english(), QStringLiteral("cannot empty the status table: no such table: status"));
    EXPECT_EQ(job.status(), QStringLiteral("Fehler"));
    // Another message than for a cancelled build, whose tables exist and only lack the status
    // rows.
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank nicht lesbar"));
}

// A build that cannot start says why in German for the window and precisely
// in English, and what became of the database; the user's file stays as it was.
TEST(DatabaseBuild, EachFaultThatEndsABuildIsToldInGermanAndInEnglish)
{
    Installation eep;
    eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}}));
    ASSERT_FALSE(eep.build().failed());
    const QString database = QDir::toNativeSeparators(eep.databaseFile());
    // The name under which a full build makes its file before it takes the database's place. The
    // messages quote it with native separators.
    const QString leftover = database + QStringLiteral(".tmp");
    const struct {
        const char* what;
        bool update;
        QByteArray contents;  // of the database file; the built one when empty
        QString password;
        QString german;
        QString english;  // how it begins
    } cases[] = {
        {"a folder in the place of a killed build's file",
         false,
         {},
         kPassword,
         QStringLiteral("Die Datei „%1“, die eine abgebrochene Datenbankerstellung hinterlassen hat, lässt sich "
                        "nicht löschen. Die vorhandene Datenbank ist unverändert.")
             .arg(leftover),
         QStringLiteral("cannot delete %1, left by an earlier build").arg(leftover)},
        {"an update of a file that is no database", true, "kein SQLite", kPassword,
         QStringLiteral("Die Datenbank „%1“ lässt sich nicht öffnen.").arg(database),
         QStringLiteral("cannot open %1: ").arg(database)},
        {"an update with another password",
         true,
         {},
         QStringLiteral("anders"),
         QStringLiteral("Die Datenbank „%1“ lässt sich nicht öffnen.").arg(database),
         QStringLiteral("cannot open %1: wrong password").arg(database)},
    };
    // Read once as the starting point. Each round writes either these bytes or its own contents
    // back, so no case depends on what the one before left.
    const QByteArray built = fileBytes(eep.databaseFile());
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.what);
        QFile file(eep.databaseFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fault.contents.isEmpty() ? built : fault.contents);
        file.close();
        const bool leftoverFolder = !fault.update;
        if (leftoverFolder) {
            // A folder with something in it cannot be removed like a file, so the build fails when
            // it clears the leftover away. Only the full build needs that name, hence the
            // condition.
            ASSERT_TRUE(QDir().mkpath(eep.databaseFile() + QStringLiteral(".tmp/besetzt")));
        }

        JobContext job;
        DatabaseBuildSettings settings = eep.settings(fault.update);
        settings.password = fault.password;
        const DatabaseBuildResult result = DatabaseBuild(settings, job).run();
        EXPECT_TRUE(result.failed());
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(job.status(), QStringLiteral("Fehler"));
        EXPECT_EQ(result.failure.german(), fault.german);
        EXPECT_TRUE(result.failure.english().startsWith(fault.english)) << qPrintable(result.failure.english());
        // The build must leave even the text that is no database as it found it.
        EXPECT_TRUE(fileBytes(eep.databaseFile()) == (fault.contents.isEmpty() ? built : fault.contents));
        if (leftoverFolder) {
            // Cleared before the next round, so that no later build meets the folder.
            ASSERT_TRUE(QDir(eep.databaseFile() + QStringLiteral(".tmp")).removeRecursively());
        }
    }
}

// Where the error log cannot be written (here a folder stands in its place),
// the build says so and names no log that is not there.
TEST(DatabaseBuild, AnErrorLogThatCannotBeWrittenIsAWarningAndNoLog)
{
    Installation eep;
    QByteArray damaged = mesh({1});
    damaged[0] = char(17);
    eep.write("Modelle\\Kaputt.mod2", damaged);
    // The folder inside keeps the one standing in the log's place from being empty, so it cannot
    // simply be removed and replaced.
    ASSERT_TRUE(QDir().mkpath(eep.errorLog() + QStringLiteral("/besetzt")));
    const DatabaseBuildResult result = eep.build();
    EXPECT_FALSE(result.failed()) << qPrintable(result.failure.english());
    // The problem itself is still reported in the result. Only the file with it is missing, and
    // the build counts as done.
    EXPECT_EQ(result.errors.size(), 1);
    EXPECT_TRUE(result.errorLog.isEmpty()) << qPrintable(result.errorLog);
    EXPECT_EQ(result.warning,
              QStringLiteral("cannot write the error log %1").arg(QDir::toNativeSeparators(eep.errorLog())));
    EXPECT_EQ(eep.check(), QString());
}

TEST(DatabaseBuild, EveryFileProblemIsLoggedAndLeavesNoRowsOfThatFile)
{
    Installation eep;
    // Folder and name are chosen so that the paths exceed the 255 characters of their columns:
    // "Immobilien\" with 60 letters, a backslash, 200 letters and ".gsb" make 276. The single
    // names stay short enough for the file system.
    const QString longName = QString(200, QLatin1Char('n'));
    const QString deep = QStringLiteral("Immobilien\\") + QString(60, QLatin1Char('o'));
    QByteArray wrongTag = model({{"Tür", ""}});
    // Overwrites five bytes at offset 4 with five others, so the length stays and only the tag is
    // wrong.
    wrongTag.replace(4, 5, "basis");
    eep.write("Immobilien\\Falsch.gsb", wrongTag);                                            // G2
    eep.write(deep + "\\" + longName + ".gsb", model({{"Tür", ""}}));                         // G1
    // The first axis is valid and the second one character too long. The valid one must not be
    // entered either.
    eep.write("Immobilien\\Achse.gsb", model({{"Tür", ""}, {QString(256, 'a'), ""}}));        // G3
    // 251 letters and ".mod2" make 256, one more than the column takes. The limit applies to the
    // name with its extension.
    eep.write("Immobilien\\Netz.gsb", model({{"Tür", "Netz"}, {"Rad", QString(251, 'm')}}));  // G4
    eep.write("Modelle\\" + deep + "\\" + longName + ".mod2", mesh({3}));                     // M2
    eep.write("Gleisstile\\" + QString(60, QLatin1Char('g')) + "\\" + longName + ".def",
              EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=1"}));  // D1

    const DatabaseBuildResult result = eep.build();
    ASSERT_FALSE(result.failed()) << qPrintable(result.failure.english());
    const QString longModel = deep + "\\" + longName;
    // In the order of the passes: four models, a mesh, a track style. Among the models the one in
    // the subfolder comes first, then the files of the parent folder by name. The messages for
    // Achse and Netz name the model without ".gsb".
    EXPECT_EQ(result.errors,
              QStringList({"Datei " + longModel + ".gsb konnte nicht verarbeitet werden",
                           "Achsen von Immobilien\\Achse konnten nicht verarbeitet werden",
                           "Datei Immobilien\\Falsch.gsb konnte nicht gelesen werden",
                           "Datei Immobilien\\Netz konnte nicht verarbeitet werden, da die Datei \r\n" +
                               QString(251, QLatin1Char('m')) + ".mod2 nicht verarbeitbar ist",
                           "Datei " + longModel + ".mod2 konnte nicht verarbeitet werden (Dateinamensfehler).",
                           "Datei Gleisstile\\" + QString(60, QLatin1Char('g')) + "\\" + longName +
                               ".def konnte nicht verarbeitet werden"}));
    // Files with a problem are entered not at all, not in part.
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM gsbfiles")).isEmpty());
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM gsb")).isEmpty());
    EXPECT_TRUE(eep.rows(QStringLiteral("SELECT * FROM Achsen")).isEmpty());
    EXPECT_EQ(eep.check(), QString());

    // The log: Windows-1252, CR LF, the header with the date, 81 "=", every
    // entry followed by an empty line.
    ASSERT_EQ(result.errorLog, eep.errorLog());
    const QByteArray log = fileBytes(eep.errorLog());
    // The expected log is made from the same errors but without a date. Cutting both texts at the
    // first CR LF removes the header line, the only one that differs, and the pattern below tests
    // that line.
    const QByteArray expected = Cp1252::encode(DatabaseBuild::errorLogText(result.errors, QDateTime()));
    EXPECT_EQ(log.mid(log.indexOf("\r\n")), expected.mid(expected.indexOf("\r\n")));
    const QStringList lines = Cp1252::decode(log).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Bei der Datenbankerstellung am \\d\\d\\.\\d\\d\\.\\d{4} "
                                                  "\\d\\d:\\d\\d sind folgende Fehler aufgetreten:$"))
                    .match(lines[0])
                    .hasMatch())
        << qPrintable(lines[0]);
    EXPECT_EQ(lines[1], QString(81, QLatin1Char('=')));
    EXPECT_EQ(lines[2], QString());
    // Each entry is followed by an empty line, so the entries stand at 3, 5, 7 and 9. The fourth
    // contains a line break of its own and goes on at 10.
    EXPECT_EQ(lines[3], result.errors[0]);
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[9], QStringLiteral("Datei Immobilien\\Netz konnte nicht verarbeitet werden, da die Datei "));
    EXPECT_EQ(lines[10], QString(251, QLatin1Char('m')) + QStringLiteral(".mod2 nicht verarbeitbar ist"));
    EXPECT_TRUE(log.endsWith("\r\n\r\n"));
    // Two line feeds in a row would mean that an empty line lacks its CR.
    EXPECT_FALSE(log.contains("\n\n"));
}

TEST(DatabaseBuild, TheErrorLogTextHasTheDateOfTheEnd)
{
    // The seconds are cut off, not rounded: 09:05:59 appears as 09:05. Day, month and hour keep
    // their leading zero.
    const QString text = DatabaseBuild::errorLogText({QStringLiteral("eins"), QStringLiteral("zwei")},
                                                     QDateTime(QDate(2024, 3, 7), QTime(9, 5, 59)));
    EXPECT_EQ(text,
              QStringLiteral("Bei der Datenbankerstellung am 07.03.2024 09:05 sind folgende Fehler aufgetreten:\r\n") +
                  QString(81, QLatin1Char('=')) + QStringLiteral("\r\n\r\neins\r\n\r\nzwei\r\n\r\n"));
}

TEST(DatabaseBuild, PathsWithQuotesAndApostrophesAreStoredAsTheyAre)
{
    Installation eep;
    // An apostrophe ends a text in SQL and a quotation mark a quoted name, so a path put into a
    // statement unescaped would break it. File name, axis and mesh name each carry one, as they go
    // to different tables.
    eep.write("Immobilien\\O'Brien \"Pub\".gsb", model({{"Tür'", "Immobilien\\O'Brien"}}));
    eep.write("Modelle\\Immobilien\\O'Brien.mod2", mesh({230}));
    ASSERT_FALSE(eep.build().failed());
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile FROM gsbfiles")),
              QStringList({"Immobilien\\O'Brien \"Pub\".gsb"}));
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT Achse FROM Achsen")), QStringList({"Tür'"}));
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT mod2file FROM mod2files")), QStringList({"Immobilien\\O'Brien.mod2"}));
}

TEST(DatabaseBuild, FilesInTheRootFoldersOfThePassesGetTheirBareNames)
{
    Installation eep;
    // A model beside the category folders is entered too, without a folder or a leading backslash.
    eep.write("Wurzel.gsb", model({{"Tür", "Wurzel"}}));
    eep.write("Modelle\\Wurzel.mod2", mesh({4}));
    eep.write("Gleisstile\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=9"}));
    ASSERT_FALSE(eep.build().failed());
    // Meshes are named from the folder Modelle, so "Modelle\" drops out. Track styles are named
    // from the root and keep "Gleisstile\", in both tables.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile FROM gsbfiles ORDER BY ID")),
              QStringList({"Wurzel.gsb", "Gleisstile\\Stil.def"}));
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT mod2file FROM mod2files ORDER BY ID")),
              QStringList({"Wurzel.mod2", "Gleisstile\\Stil.def"}));
}

TEST(DatabaseBuild, ReadingAheadOnASecondThreadGivesTheSameDatabaseAndLog)
{
    Installation ahead;
    Installation plain;
    // The same arguments have to give the same tree twice, otherwise the two databases could not
    // be compared.
    for (const Installation* eep : {&ahead, &plain}) {
        EepTreeGenerator::Summary summary;
        ASSERT_TRUE(EepTreeGenerator::generate(eep->resources(), {150, 11, 0.3}, summary));
    }
    // The second argument turns the reading ahead on or off, the first chooses an update.
    const DatabaseBuildResult first = ahead.build(false, true);
    ASSERT_FALSE(first.failed()) << qPrintable(first.failure.english());
    EXPECT_EQ(plain.build(false, false).errors, first.errors);
    // An ASSERT, because the updates below are only comparable if both start from equal databases.
    ASSERT_EQ(ahead.dump(), plain.dump());

    // Changed, new and damaged files in an update: the read-ahead only skips
    // parsing what the database holds unchanged.
    for (const Installation* eep : {&ahead, &plain}) {
        // The same changes go into both trees: a model with another axis, meshes with other IDs,
        // an added mesh and a track style with another texture. Each pass thus has something to
        // enter in the update.
        eep->write("Immobilien\\Gebaeude\\Haus_0004.gsb", model({{"Neu", "Immobilien\\Gebaeude\\Haus_0004_Koerper"}}));
        eep->write("Modelle\\Immobilien\\Gebaeude\\Haus_0004_Koerper.mod2", mesh({2, 1}, {7}));
        eep->write("Modelle\\Neu\\Zusatz.mod2", mesh({99}));
        eep->write("Gleisstile\\Gleise\\Stil_002.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=77"}));
    }
    const DatabaseBuildResult update = ahead.build(true, true);
    ASSERT_FALSE(update.failed()) << qPrintable(update.failure.english());
    EXPECT_EQ(plain.build(true, false).errors, update.errors);
    // The dumps include the IDs, so reading ahead must not change the order in which files are
    // entered.
    EXPECT_EQ(ahead.dump(), plain.dump());
    EXPECT_EQ(ahead.check(), QString());
}

}  // namespace
