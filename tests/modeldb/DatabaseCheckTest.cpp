/*
 * Runs the database check against real databases: a small installation is built from two model
 * files, its database is altered with SQL or damaged as a file, and the check's answer is compared
 * with the expected text. Some tests then run an update build and confirm that it replaces the
 * damaged database and that the check passes again. Alterations add up in the one database file,
 * so the tests that loop over faults build afresh before each one.
 */
#include "ModelDbFixtures.h"

#include <QDir>
#include <QFile>

using namespace ModelDbFixtures;

namespace {

// Changes a built database behind the build's back.
void change(const Installation& eep, const QString& sql)
{
    // The ASSERT macros leave only this function, not the test that called it. If a statement
    // fails, the failure is recorded but the test goes on with the unaltered database, so a
    // mismatch reported after it may be just a consequence.
    clsADO db;
    db.file = eep.databaseFile();
    ASSERT_TRUE(db.openDB(kPassword));
    ASSERT_TRUE(db.execute(sql)) << qPrintable(db.failure().english());
}

// Gives each test its own installation, whose database has already passed the check, so a fault
// found later comes from the test's own alteration. A failed ASSERT in SetUp keeps the test body
// from running.
class DatabaseCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two files must leave at least one row in Textur. Deleting from an empty table would
        // change no count, and the cases that do so would have nothing to detect.
        eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Haus"}}));
        eep.write("Modelle\\Haus.mod2", mesh({12}, {44}));
        ASSERT_FALSE(eep.build().failed());
        ASSERT_EQ(eep.check(), QString());
    }
    Installation eep;
};

TEST_F(DatabaseCheckTest, EachFaultHasItsMessage)
{
    // The first four cases break the agreement between status rows and tables: too few rows, one
    // too many, a missing status row, an empty value. The two dropped tables make the counting
    // itself impossible, hence the other text. An empty result means that no fault is found.
    const struct {
        const char* change;
        const char* result;
    } cases[] = {
        {"DELETE FROM Textur", "Datenbank ist fehlerhaft"},
        {"INSERT INTO Achsen VALUES (1, 'neu')", "Datenbank ist fehlerhaft"},
        {"DELETE FROM status WHERE typ='status6'", "Datenbank ist fehlerhaft"},
        {"UPDATE status SET wert='' WHERE typ='status1'", "Datenbank ist fehlerhaft"},
        {"DROP TABLE Beleuchtung", "Datenbank nicht lesbar"},
        {"DROP TABLE status", "Datenbank nicht lesbar"},
        // The catalogue's descriptions are not counted.
        {"INSERT INTO gsbinfo VALUES (1, 'Haus')", ""},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.change);
        // Without this build a table dropped by one case would still be missing in the next, which
        // would then report the wrong fault.
        ASSERT_FALSE(eep.build().failed());
        change(eep, QString::fromUtf8(fault.change));
        EXPECT_EQ(eep.check(), QString::fromUtf8(fault.result));
    }
}

TEST_F(DatabaseCheckTest, EachFaultIsToldInGermanAndPreciselyInEnglish)
{
    // The English messages show the path with the platform's separators, so the expected texts
    // have to be put together from the same form at run time.
    const QString file = QDir::toNativeSeparators(eep.databaseFile());
    const struct {
        const char* change;
        const char* german;
        QString english;
    } cases[] = {
        {"DELETE FROM Textur", "Datenbank ist fehlerhaft",
         file + " is incomplete or damaged: the status row status6 does not match the 0 rows of Textur"},
        {"DELETE FROM status WHERE typ='status4'", "Datenbank ist fehlerhaft",
         file + " is incomplete or damaged: the status row status4 is missing"},
        {"PRAGMA user_version=0", "Datenbank ist fehlerhaft",
         file + " is incomplete or damaged: its tables have the layout of another version of Trassomat"},
        {"DROP TABLE Beleuchtung", "Datenbank nicht lesbar", "cannot read " + file + ": no such table: Beleuchtung"},
        {"DROP TABLE status", "Datenbank nicht lesbar", "cannot read " + file + ": no such table: status"},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.change);
        ASSERT_FALSE(eep.build().failed());
        change(eep, QString::fromUtf8(fault.change));
        // Yields both languages at once, whereas check() returns just the German text.
        const Failure result = DatabaseCheck::examineFolder(eep.databaseFolder(), kPassword);
        EXPECT_EQ(result.german(), QString::fromUtf8(fault.german));
        EXPECT_EQ(result.english(), fault.english);
    }
    // The last case dropped the status table, so a sound database is needed again before the wrong
    // password is tried; otherwise two faults would be present. Removing the file comes last
    // because the calls before it need it.
    ASSERT_FALSE(eep.build().failed());
    EXPECT_FALSE(DatabaseCheck::examineFolder(eep.databaseFolder(), kPassword).failed());
    const Failure refused = DatabaseCheck::examineFolder(eep.databaseFolder(), QStringLiteral("anders"));
    EXPECT_EQ(refused.german(), QStringLiteral("Datenbank lässt sich nicht öffnen"));
    EXPECT_EQ(refused.english(), QStringLiteral("cannot open %1: wrong password").arg(file));
    ASSERT_TRUE(QFile::remove(eep.databaseFile()));
    const Failure missing = DatabaseCheck::examineFolder(eep.databaseFolder(), kPassword);
    EXPECT_EQ(missing.german(), QStringLiteral("Datenbank existiert nicht"));
    EXPECT_EQ(missing.english(), file + QStringLiteral(" does not exist"));
}

// A database that lacks one of its tables, or a column of one, cannot be
// updated file by file: entering a changed model file would fail half-way, so
// an update builds it anew. The check calls a missing counted table or status
// table unreadable, anything else missing faulty, as a database of another
// layout.
TEST_F(DatabaseCheckTest, ADatabaseWithoutATableOrColumnIsReportedAndAnUpdateBuildsItAnew)
{
    const QString file = QDir::toNativeSeparators(eep.databaseFile());
    const QString unreadable = QStringLiteral("Datenbank nicht lesbar");
    const QString faulty = QStringLiteral("Datenbank ist fehlerhaft");
    // The check and the update word the same damage differently. For a dropped gsb the check
    // passes on the SQL error "no such table: gsb", while the update's warning ends in "the table
    // gsb is missing". For gsbinfo and the two column cases both use the same phrase.
    const struct {
        const char* change;
        QString german;
        QString english;
        const char* fault;
    } cases[] = {
        {"DROP TABLE gsb", unreadable, "cannot read " + file + ": no such table: gsb", "the table gsb is missing"},
        {"DROP TABLE gsbfiles", unreadable, "cannot read " + file + ": no such table: gsbfiles",
         "the table gsbfiles is missing"},
        {"DROP TABLE mod2files", unreadable, "cannot read " + file + ": no such table: mod2files",
         "the table mod2files is missing"},
        {"DROP TABLE Beleuchtung", unreadable, "cannot read " + file + ": no such table: Beleuchtung",
         "the table Beleuchtung is missing"},
        {"DROP TABLE Textur", unreadable, "cannot read " + file + ": no such table: Textur",
         "the table Textur is missing"},
        {"DROP TABLE Achsen", unreadable, "cannot read " + file + ": no such table: Achsen",
         "the table Achsen is missing"},
        {"DROP TABLE status", unreadable, "cannot read " + file + ": no such table: status",
         "the table status is missing"},
        {"DROP TABLE gsbinfo", faulty, file + " is incomplete or damaged: the table gsbinfo is missing",
         "the table gsbinfo is missing"},
        {"ALTER TABLE gsbinfo DROP COLUMN Info", faulty,
         file + " is incomplete or damaged: the table gsbinfo has no column Info",
         "the table gsbinfo has no column Info"},
        {"ALTER TABLE Textur RENAME COLUMN textur TO textur_id", faulty,
         file + " is incomplete or damaged: the table Textur has no column textur",
         "the table Textur has no column textur"},
    };
    // Gives every pass a new axis name, Tor1, Tor2 and so on, so the model file differs from the
    // one just built and leftover rows of an earlier pass would show up.
    int version = 0;
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.change);
        ASSERT_FALSE(eep.build().failed());
        change(eep, QString::fromUtf8(fault.change));
        const Failure checked = DatabaseCheck::examineFolder(eep.databaseFolder(), kPassword);
        EXPECT_EQ(checked.german(), fault.german);
        EXPECT_EQ(checked.english(), fault.english);

        // The model changed: its old rows would be deleted from every table.
        eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Haus"}, {QStringLiteral("Tor%1").arg(++version), "Haus"}}));
        // The argument true asks for an update instead of a full build. The rebuild counts as
        // success and is told through the warning, not as a failure.
        const DatabaseBuildResult update = eep.build(true);
        ASSERT_FALSE(update.failed()) << qPrintable(update.failure.english());
        EXPECT_EQ(update.warning, QStringLiteral("the database was incomplete and was built anew: ") + fault.fault);
        EXPECT_EQ(eep.check(), QString());
        // Tor1 comes before Tür because the bytes of ü sort after o.
        EXPECT_EQ(eep.rows(QStringLiteral("SELECT Achse FROM Achsen ORDER BY Achse")),
                  QStringList({QStringLiteral("Tor%1").arg(version), QStringLiteral("Tür")}));
    }
}

TEST_F(DatabaseCheckTest, ADatabaseThatCannotBeOpenedOrIsMissingIsReportedSo)
{
    EXPECT_EQ(DatabaseCheck::check(eep.databaseFolder(), QStringLiteral("anders")),
              QStringLiteral("Datenbank lässt sich nicht öffnen"));
    // Six bytes of plain text are no database, and the German text is the same as for a wrong
    // password.
    QFile file(eep.databaseFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("kaputt");
    file.close();
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank lässt sich nicht öffnen"));
    // SQLite by default creates a missing file when opening it, so absence must be told apart from
    // a failed opening, and the file is looked for once more afterwards.
    ASSERT_TRUE(QFile::remove(eep.databaseFile()));
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank existiert nicht"));
    EXPECT_FALSE(QFile::exists(eep.databaseFile()));  // the check makes no file
}

TEST_F(DatabaseCheckTest, TheCheckLeavesTheDatabaseOpenUnlessItCouldNotOpenIt)
{
    // The caller supplies the connection with its file set and db_pruefen opens it. After a
    // successful check the caller can go on using it and has to close it.
    clsADO db;
    db.file = eep.databaseFile();
    EXPECT_EQ(DatabaseCheck::db_pruefen(db, kPassword), QString());
    EXPECT_TRUE(db.isOpen());
    // Closed here so that isOpen() after the second call reflects that call and not the first.
    db.closeDB();
    EXPECT_EQ(DatabaseCheck::db_pruefen(db, QStringLiteral("anders")), DatabaseCheck::cannotOpenText());
    EXPECT_FALSE(db.isOpen());
}

}  // namespace

namespace {

// Turns the built database into one of the layout before the case keys:
// paths indexed as they stand, no key columns, user_version 0.
void makeOlderLayout(const Installation& eep)
{
    // The order matters: SQLite refuses to drop a column that an index uses, and the new indexes
    // reuse the old names, so the old indexes go first.
    for (const char* statement : {
             "DROP INDEX igsb_file",
             "DROP INDEX igsbfiles_file",
             "DROP INDEX imod2files_file",
             "ALTER TABLE gsb DROP COLUMN mod2file_key",
             "ALTER TABLE gsbfiles DROP COLUMN gsbfile_key",
             "ALTER TABLE mod2files DROP COLUMN mod2file_key",
             "CREATE INDEX igsb_file ON gsb(mod2file)",
             "CREATE UNIQUE INDEX igsbfiles_file ON gsbfiles(gsbfile)",
             "CREATE UNIQUE INDEX imod2files_file ON mod2files(mod2file)",
             "PRAGMA user_version=0",
         })
        change(eep, QString::fromLatin1(statement));
}

TEST_F(DatabaseCheckTest, ADatabaseOfTheLayoutBeforeTheCaseKeysIsFaultyAndAnUpdateBuildsItAnew)
{
    makeOlderLayout(eep);
    EXPECT_EQ(eep.rows(QStringLiteral("PRAGMA user_version")), QStringList({"0"}));
    // Its status rows still match its tables, but its answers would be wrong.
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank ist fehlerhaft"));

    // An update cannot bring it up to date file by file: it is built anew.
    const DatabaseBuildResult update = eep.build(true);
    ASSERT_FALSE(update.failed()) << qPrintable(update.failure.english());
    // This database also lacks the key columns, yet the warning speaks of the layout: a differing
    // version takes precedence over missing columns.
    EXPECT_EQ(update.warning, QStringLiteral("the database had the layout of another version and was built anew"));
    EXPECT_EQ(eep.check(), QString());
    // The rebuilt key is the path in capitals; rows() joins the columns with a bar.
    EXPECT_EQ(eep.rows(QStringLiteral("SELECT gsbfile, gsbfile_key FROM gsbfiles")),
              QStringList({"Immobilien\\Haus.gsb|IMMOBILIEN\\HAUS.GSB"}));
    EXPECT_EQ(eep.rows(QStringLiteral("PRAGMA user_version")), QStringList({"1"}));
    // A layout newer than this version knows is not taken for its own either.
    change(eep, QStringLiteral("PRAGMA user_version=2"));
    // Version 2 is refused like version 0, although the tables themselves are unchanged since the
    // rebuild.
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank ist fehlerhaft"));
}

}  // namespace
