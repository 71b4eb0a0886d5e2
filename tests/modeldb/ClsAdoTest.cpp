/*
 * Exercises clsADO against real SQLite files in a temporary folder, and with it the statements of
 * DatabaseSchema and the row queue of BufferedInserts. A test opens the database with a password,
 * runs SQL through execute and reads the answer with RowsCount, FieldCount, GetField, GetRows or
 * GetString. That answer belongs to the clsADO object and is replaced by its next execute, so a
 * test copies what it needs later. Tests that look at the file by size, by its bytes or through a
 * second connection close the database first, except where an open transaction is to be copied.
 */
#include "modeldb/BufferedInserts.h"
#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The databases here are made and reopened with this password. One test searches the raw file for
// its bytes, so it has to be a text that would not turn up there by chance.
const QString kPassword = QStringLiteral("Rb/9*dL&4?xz0q");

// GoogleTest makes a new fixture object for each TEST_F, so the tests share neither folder nor
// database and do not depend on their order.
class ClsAdoTest : public ::testing::Test {
protected:
    // Sets the path only. Opening is left to the test, which can first choose another path or put
    // foreign bytes in the file's place.
    void SetUp() override { db.file = QDir(dir.path()).filePath(QStringLiteral("Trassomat.mdb")); }

    // A database with a table of three rows, one of them with a null value.
    void openWithRows()
    {
        // A failing ASSERT leaves only this function, which must return void for that, and the
        // calling test then runs on.
        ASSERT_TRUE(db.openDB(kPassword));
        // NOCASE makes comparisons of name ignore the case of ASCII letters, which the test of
        // bound values relies on.
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (name TEXT COLLATE NOCASE, n NUMERIC)")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QStringLiteral("eins"), 1}));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QStringLiteral("zwei"), 2}));
        // The invalid QVariant is stored as NULL. The three inserts give the rowids 1 to 3, so
        // ORDER BY rowid returns eins, zwei, drei.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QStringLiteral("drei"), QVariant()}));
    }

    // Declared before db and therefore destroyed after it: db is gone before the folder is removed
    // with its files. On Windows a file that is still open could not be deleted.
    QTemporaryDir dir;
    clsADO db;
};

TEST_F(ClsAdoTest, OpeningAMissingFileCreatesItsFoldersAndAnEmptyDatabase)
{
    // None of the three folders a, b and c exists yet, so openDB has to make the whole chain
    // before it can create the file.
    db.file = QDir(dir.path()).filePath(QStringLiteral("a/b/c/Trassomat.mdb"));
    ASSERT_TRUE(db.openDB(kPassword)) << qPrintable(db.failure().english());
    EXPECT_TRUE(QFileInfo(db.file).isFile());
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT * FROM status")));  // no tables yet
    EXPECT_EQ(db.RowsCount(), 0);
    // The listing below is taken after closing, so that it shows what stays on disk at rest.
    // closeDB leaves db.file set, which the listing still uses.
    db.closeDB();
    // Nothing but the database itself is left in the folder.
    EXPECT_EQ(QDir(QFileInfo(db.file).path()).entryList(QDir::Files), QStringList({"Trassomat.mdb"}));
}

TEST_F(ClsAdoTest, AnotherPasswordDoesNotOpenTheDatabase)
{
    openWithRows();
    db.closeDB();
    clsADO other;
    other.file = db.file;
    // A refused open leaves the object closed but usable: the same object is refused twice, for a
    // wrong and for a null password, and then opens with the right one.
    EXPECT_FALSE(other.openDB(QStringLiteral("geraten")));
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.RowsCount(), 0);
    EXPECT_FALSE(other.openDB(QString()));
    EXPECT_TRUE(other.openDB(kPassword));
    EXPECT_TRUE(other.execute(QStringLiteral("SELECT * FROM t")));
    EXPECT_EQ(other.RowsCount(), 3);
    // The file keeps a digest, not the password.
    QFile raw(db.file);
    // Reads the bytes past SQLite. The password is looked for as UTF-8, so a copy in another
    // encoding would not be noticed here.
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains(kPassword.toUtf8()));
}

TEST_F(ClsAdoTest, FilesThatAreNoDatabaseOfOursDoNotOpen)
{
    // An existing file without content is treated differently from a missing one: the missing file
    // is created as a new database, the empty one is refused like the text file and keeps its
    // place.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()}, {"text", QByteArray("not a database")}};
    for (const auto& file : cases) {
        QFile out(db.file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.bytes);
        // Closing writes out what QFile still buffers. Otherwise openDB could find the text case
        // empty and both cases would test the same thing.
        out.close();
        EXPECT_FALSE(db.openDB(kPassword)) << file.name;
        EXPECT_FALSE(db.failure().english().isEmpty()) << file.name;
    }
}

TEST_F(ClsAdoTest, ResultsAreReadByRowAndColumnFromOne)
{
    openWithRows();
    // Rows and columns are addressed by number from here on, so the order has to be fixed. SQL
    // promises none without ORDER BY.
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT name, n FROM t ORDER BY rowid")));
    EXPECT_EQ(db.RowsCount(), 3);
    EXPECT_EQ(db.FieldCount(), 2);
    EXPECT_EQ(db.FieldName(1), QStringLiteral("name"));
    EXPECT_EQ(db.FieldName(2), QStringLiteral("n"));
    // Columns count from 1, so with two columns both 0 and 3 lie outside, and the answer is an
    // empty name and not a failure.
    EXPECT_EQ(db.FieldName(0), QString());
    EXPECT_EQ(db.FieldName(3), QString());
    EXPECT_EQ(db.GetField(2, 1), QStringLiteral("zwei"));
    EXPECT_EQ(db.GetField(2, 2), QStringLiteral("2"));
    EXPECT_EQ(db.GetField(2, 2), QStringLiteral("2"));  // reading does not move the result
    EXPECT_EQ(db.GetField(3, 2), QString());            // null
    // One step outside on each side of the 3 by 2 result: row 0, column 0, row 4 and column 3. The
    // answer is the same empty text as for a null, so GetField alone cannot tell the two apart.
    for (const auto& [row, column] : {std::pair{0, 1}, {1, 0}, {4, 1}, {1, 3}})
        EXPECT_EQ(db.GetField(row, column), QString()) << row << "," << column;

    // GetRows is turned on its side: the outer list holds the columns, the inner ones the rows.
    // columns[1][2] is therefore n of the third row, and its null arrives as an invalid QVariant
    // instead of an empty text.
    const QList<QVariantList> columns = db.GetRows();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0], QVariantList({"eins", "zwei", "drei"}));
    EXPECT_EQ(columns[1][0].toInt(), 1);
    EXPECT_FALSE(columns[1][2].isValid());
    // The first separator stands between columns, the second after each row, the last one
    // included. The null gives nothing between them, hence "drei;|" at the end. schemaOf and the
    // comparisons further down count on that final separator.
    EXPECT_EQ(db.GetString(QStringLiteral(";"), QStringLiteral("|")), QStringLiteral("eins;1|zwei;2|drei;|"));
}

TEST_F(ClsAdoTest, OnlyStatementsThatReturnRowsLeaveAResult)
{
    openWithRows();
    // A query without matches still has a result with its two columns. FieldCount is what tells it
    // from the state after a DELETE, where both counts are 0.
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT * FROM t WHERE n = 99")));
    EXPECT_EQ(db.RowsCount(), 0);
    EXPECT_EQ(db.FieldCount(), 2);  // open, with no rows
    EXPECT_EQ(db.GetField(1, 2), QString());
    EXPECT_TRUE(db.execute(QStringLiteral("DELETE FROM t WHERE n = 1")));
    EXPECT_EQ(db.RowsCount(), 0);
    EXPECT_EQ(db.FieldCount(), 0);
    EXPECT_TRUE(db.GetRows().isEmpty());
    // The DELETE took "eins", so "zwei" and "drei" are left. This result is opened so that the
    // failing statement after it has one to close.
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT * FROM t")));
    EXPECT_EQ(db.RowsCount(), 2);
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT * FROM fehlt")));
    EXPECT_EQ(db.RowsCount(), 0);  // a failure closes the result
    // One call takes one statement. A second one behind the semicolon makes the call fail instead
    // of being dropped silently.
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT 1; SELECT 2")));
}

TEST_F(ClsAdoTest, BoundValuesAreStoredAsTheyAreAndTextComparesWithoutCase)
{
    openWithRows();
    // Put into the SQL text itself, the apostrophe would end the literal and the rest would be
    // read as SQL. Bound to a placeholder it is only data.
    const QString awkward = QStringLiteral("O'Brien \"Spezial\"; DROP TABLE t; --");
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {awkward, 7}));
    // toUpper changes ASCII letters only in this text, which is as far as NOCASE folds. The row is
    // found although it was stored in mixed case.
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT n FROM t WHERE name=?"), {awkward.toUpper()}));
    ASSERT_EQ(db.RowsCount(), 1);
    EXPECT_EQ(db.GetField(1, 1), QStringLiteral("7"));
    // The number is bound as a double and still matches the stored 7. The text comes back in its
    // original case: NOCASE affects comparing, not storing.
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT name FROM t WHERE n=?"), {7.0}));
    EXPECT_EQ(db.GetField(1, 1), awkward);
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT * FROM t WHERE n=?"), {1, 2}));  // too many values
}

TEST_F(ClsAdoTest, RollbackDiscardsAndAFailingStatementKeepsTheTransaction)
{
    openWithRows();
    // TransStatus is 0 without a transaction and -1 inside one.
    EXPECT_EQ(db.TransStatus(), 0);
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_EQ(db.TransStatus(), -1);
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM t")));
    // The failure must not end the transaction. If it did, the DELETE before it could no longer be
    // taken back, and RollbackTrans would have nothing to roll back.
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO fehlt VALUES (1)")));
    EXPECT_EQ(db.TransStatus(), -1);
    ASSERT_TRUE(db.RollbackTrans());
    EXPECT_EQ(db.TransStatus(), 0);
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT * FROM t")));
    EXPECT_EQ(db.RowsCount(), 3);

    // The counterpart with a commit: the row with 2 is gone for good and two of the three remain.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM t WHERE n=?"), {2}));
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(db.TransStatus(), 0);
    EXPECT_FALSE(db.CommitTrans());  // none open
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT * FROM t")));
    EXPECT_EQ(db.RowsCount(), 2);
}

TEST_F(ClsAdoTest, CompactKeepsContentsAndPasswordAndLeavesTheDatabaseOpen)
{
    openWithRows();
    // One transaction around the 2000 inserts spares a commit for each row. With 200 characters
    // each they add about 400,000 bytes of text to the file.
    ASSERT_TRUE(db.BeginTrans());
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QString(200, QLatin1Char('x')), i}));
    ASSERT_TRUE(db.CommitTrans());
    // The rows from openWithRows stay, as their names do not begin with x. SQLite keeps the freed
    // pages in the file, so its size does not fall before Compact.
    ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM t WHERE n >= 0 AND name LIKE 'x%'")));
    db.closeDB();
    // Both sizes are taken with the database closed and after the DELETE, so the difference comes
    // from Compact and not from the deleted rows as such.
    const qint64 before = QFileInfo(db.file).size();
    ASSERT_TRUE(db.openDB(kPassword));
    ASSERT_TRUE(db.Compact()) << qPrintable(db.failure().english());
    EXPECT_TRUE(db.isOpen());
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT * FROM t")));
    EXPECT_EQ(db.RowsCount(), 3);
    db.closeDB();
    EXPECT_LT(QFileInfo(db.file).size(), before);
    EXPECT_FALSE(QFileInfo::exists(db.file + QStringLiteral(".compacted")));
    // A separate object has to give the password anew, which shows that the compacted file still
    // carries the check of the old one.
    clsADO other;
    other.file = db.file;
    EXPECT_FALSE(other.openDB(QStringLiteral("geraten")));
    EXPECT_TRUE(other.openDB(kPassword));
}

TEST_F(ClsAdoTest, TheSchemaHasEightTablesWithTheirIndexes)
{
    ASSERT_TRUE(db.openDB(kPassword));
    // The 21 statements are 8 tables and 13 indexes. A table or index added to the schema changes
    // this number, the list of names below and kSchemaAsWritten.
    const QStringList statements = DatabaseSchema::createStatements();
    ASSERT_EQ(statements.size(), 21);
    for (const QString& statement : statements)
        ASSERT_TRUE(db.execute(statement)) << qPrintable(statement) << qPrintable(db.failure().english());
    // Leaves out SQLite's own entries, such as the sqlite_sequence table that AUTOINCREMENT brings
    // along, and clsADO's password table, which is not part of the schema. Sorting by type puts
    // the indexes before the tables.
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' "
                                          "AND name <> ? ORDER BY type, name COLLATE NOCASE"),
                           {clsADO::passwordTable()}));
    EXPECT_EQ(db.GetString(QStringLiteral(" "), QStringLiteral(",")),
              QStringLiteral("index iachsen_file,index iachsen_Name,index ibeleuchtung_file,index ibeleuchtung_ID,"
                             "index igsb_file,index igsb_ID,index igsbfiles_file,index igsbfiles_ID,"
                             "index igsbinfo_file,index imod2files_file,index imod2files_ID,index itextur_file,"
                             "index itextur_ID,table Achsen,table Beleuchtung,table gsb,table gsbfiles,"
                             "table gsbinfo,table mod2files,table status,table Textur,"));

    // Paths are unique without regard to case (by their case keys, for
    // umlauts too), IDs count from 1, a path needs its key, and a text longer
    // than its column is refused.
    const QString insert = QStringLiteral("INSERT INTO gsbfiles (gsbfile, gsbfile_key, hash) VALUES (?, ?, ?)");
    // NOCASE folds ASCII letters only, so "Häuser" and "HÄUSER" would count as two paths. The
    // unique index is on the key column, where both give the same text.
    const auto keyed = [](const QString& path) { return QVariant(TextCompare::caseKey(path)); };
    ASSERT_TRUE(db.execute(insert, {QStringLiteral("Immobilien\\Häuser.gsb"),
                                    keyed(QStringLiteral("Immobilien\\Häuser.gsb")), QStringLiteral("AB")}));
    EXPECT_FALSE(db.execute(insert, {QStringLiteral("IMMOBILIEN\\HÄUSER.gsb"),
                                     keyed(QStringLiteral("IMMOBILIEN\\HÄUSER.gsb")), QStringLiteral("CD")}));
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO gsbfiles (gsbfile, hash) VALUES (?, ?)"),
                            {QStringLiteral("Immobilien\\Ohne.gsb"), QStringLiteral("EF")}));
    // A third spelling finds the row by its key, while the gsbfile column returns the path as it
    // was first entered. Column 3 is the ID.
    ASSERT_TRUE(db.execute(QStringLiteral("SELECT * FROM gsbfiles WHERE gsbfile_key=?"),
                           {keyed(QStringLiteral("immobilien\\häuser.GSB"))}));
    EXPECT_EQ(db.GetField(1, 1), QStringLiteral("Immobilien\\Häuser.gsb"));
    EXPECT_EQ(db.GetField(1, 3), QStringLiteral("1"));
    // The limit of 255 is inclusive: 256 characters break the CHECK of the column, 255 pass.
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO Achsen VALUES (?, ?)"), {1, QString(256, QLatin1Char('a'))}));
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO Achsen VALUES (?, ?)"), {1, QString(255, QLatin1Char('a'))}));
}

TEST_F(ClsAdoTest, DeletingADatabaseTakesTheJournalBesideItAlong)
{
    openWithRows();
    db.closeDB();
    // SQLite names its rollback journal after the database with "-journal" added. Left behind, it
    // would lie beside the next database of that name.
    QFile journal(db.file + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("stale");
    journal.close();
    EXPECT_TRUE(clsADO::deleteFile(db.file));
    EXPECT_FALSE(QFileInfo::exists(db.file));
    EXPECT_FALSE(journal.exists());
    ASSERT_TRUE(db.openDB(kPassword));
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT * FROM t")));  // a new, empty database
}

// A writer that died inside a transaction leaves its journal beside the
// database. A new database put in its place must not get that journal played
// into it: the journal goes back into the old file first, then it goes.
TEST_F(ClsAdoTest, ADatabasePutInThePlaceOfAnotherDoesNotTakeItsJournal)
{
    // Plan of the test: fill a database, copy file and journal in the middle of a transaction as
    // the crashed one, build a second database, and put that in the crashed one's place.
    const QString crashed = QDir(dir.path()).filePath(QStringLiteral("Abgestuerzt.mdb"));
    ASSERT_TRUE(db.openDB(kPassword));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (x TEXT)")));
    ASSERT_TRUE(db.BeginTrans());
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(500, QLatin1Char('a'))}));
    ASSERT_TRUE(db.CommitTrans());
    // A small cache makes the open transaction write its pages into the
    // file; file and journal are copied as the crash leaves them.
    ASSERT_TRUE(db.execute(QStringLiteral("PRAGMA cache_size=5")));
    // The update touches all 400 rows of 500 characters. That is far more than five cached pages,
    // so changed pages reach the file while the journal holds their former contents.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE t SET x=?"), {QString(500, QLatin1Char('b'))}));
    ASSERT_TRUE(QFile::exists(db.file + QStringLiteral("-journal")));
    // Both copies have to be taken before the rollback. Together they are what a dead writer
    // leaves: a half-written file and the journal that would repair it.
    ASSERT_TRUE(QFile::copy(db.file, crashed));
    ASSERT_TRUE(QFile::copy(db.file + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    ASSERT_TRUE(db.RollbackTrans());
    db.closeDB();

    clsADO fresh;
    fresh.file = QDir(dir.path()).filePath(QStringLiteral("Neu.mdb"));
    ASSERT_TRUE(fresh.openDB(kPassword));
    ASSERT_TRUE(fresh.execute(QStringLiteral("CREATE TABLE t (x TEXT)")));
    ASSERT_TRUE(fresh.execute(QStringLiteral("INSERT INTO t VALUES ('neu')")));
    fresh.closeDB();

    QString error;
    // replaceFile moves the first file to the second path, so afterwards the source is gone as
    // well as the old journal.
    ASSERT_TRUE(clsADO::replaceFile(fresh.file, crashed, &error)) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(fresh.file));
    EXPECT_FALSE(QFileInfo::exists(crashed + QStringLiteral("-journal")));
    clsADO replaced;
    replaced.file = crashed;
    ASSERT_TRUE(replaced.openDB(kPassword)) << qPrintable(replaced.failure().english());
    // Old pages played into the new file would show here as damage, or in the next query as rows
    // of a or b. "neu" has to be the only row.
    ASSERT_TRUE(replaced.execute(QStringLiteral("PRAGMA integrity_check")));
    EXPECT_EQ(replaced.GetField(1, 1), QStringLiteral("ok"));
    ASSERT_TRUE(replaced.execute(QStringLiteral("SELECT x FROM t")));
    EXPECT_EQ(replaced.GetString(QStringLiteral("|"), QStringLiteral("\n")), QStringLiteral("neu\n"));
}

}  // namespace

namespace {

// The statements each table and index of the file was made with, as
// sqlite_master keeps them: the build of every version so far wrote exactly
// these, so a database of an earlier build and one of this build are alike.
const QStringList kSchemaAsWritten = {
    "table|gsb|CREATE TABLE gsb (gsbfile_ID NUMERIC, mod2file TEXT COLLATE NOCASE CHECK (length(mod2file) <= 255), "
    "mod2file_key TEXT NOT NULL)",
    "index|igsb_ID|CREATE INDEX igsb_ID ON gsb(gsbfile_ID)",
    "index|igsb_file|CREATE INDEX igsb_file ON gsb(mod2file_key)",
    "table|gsbfiles|CREATE TABLE gsbfiles (gsbfile TEXT COLLATE NOCASE CHECK (length(gsbfile) <= 255), hash TEXT "
    "COLLATE NOCASE CHECK (length(hash) <= 32), ID INTEGER PRIMARY KEY AUTOINCREMENT, gsbfile_key TEXT NOT NULL)",
    "index|igsbfiles_file|CREATE UNIQUE INDEX igsbfiles_file ON gsbfiles(gsbfile_key)",
    "index|igsbfiles_ID|CREATE UNIQUE INDEX igsbfiles_ID ON gsbfiles(ID)",
    "table|mod2files|CREATE TABLE mod2files (mod2file TEXT COLLATE NOCASE CHECK (length(mod2file) <= 255), hash TEXT "
    "COLLATE NOCASE CHECK (length(hash) <= 32), ID INTEGER PRIMARY KEY AUTOINCREMENT, mod2file_key TEXT NOT NULL)",
    "index|imod2files_file|CREATE UNIQUE INDEX imod2files_file ON mod2files(mod2file_key)",
    "index|imod2files_ID|CREATE UNIQUE INDEX imod2files_ID ON mod2files(ID)",
    "table|Beleuchtung|CREATE TABLE Beleuchtung (mod2file_ID NUMERIC, beleuchtung NUMERIC)",
    "index|ibeleuchtung_file|CREATE INDEX ibeleuchtung_file ON Beleuchtung(mod2file_ID)",
    "index|ibeleuchtung_ID|CREATE INDEX ibeleuchtung_ID ON Beleuchtung(beleuchtung)",
    "table|Textur|CREATE TABLE Textur (mod2file_ID NUMERIC, textur NUMERIC)",
    "index|itextur_file|CREATE INDEX itextur_file ON Textur(mod2file_ID)",
    "index|itextur_ID|CREATE INDEX itextur_ID ON Textur(textur)",
    "table|Achsen|CREATE TABLE Achsen (gsbfile_ID NUMERIC, Achse TEXT COLLATE NOCASE CHECK (length(Achse) <= 255))",
    "index|iachsen_file|CREATE INDEX iachsen_file ON achsen(gsbfile_ID)",
    "index|iachsen_Name|CREATE INDEX iachsen_Name ON achsen(Achse)",
    "table|gsbinfo|CREATE TABLE gsbinfo (gsbfile_ID NUMERIC, Info TEXT COLLATE NOCASE CHECK (length(Info) <= 255))",
    "index|igsbinfo_file|CREATE UNIQUE INDEX igsbinfo_file ON gsbinfo(gsbfile_ID)",
    "table|status|CREATE TABLE status (typ TEXT COLLATE NOCASE CHECK (length(typ) <= 25), wert TEXT COLLATE NOCASE "
    "CHECK (length(wert) <= 40))",
};

// Gives one line per table or index, "type|name|sql", in the order of creation. If the query
// fails, the one line is its message, so the comparison in the test shows the cause.
QStringList schemaOf(clsADO& db)
{
    if (!db.execute(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' AND "
                                   "name <> ? ORDER BY rowid"),
                    {clsADO::passwordTable()}))
        return {db.failure().english()};
    // GetString ends each row with the line feed, so "a\nb\n" splits into a, b and an empty text,
    // which removeLast takes off. The split relies on statements without line breaks.
    QStringList lines = db.GetString(QStringLiteral("|"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

TEST_F(ClsAdoTest, TheStatementsOfTheSchemaMakeTheTablesAsEarlierBuildsWroteThem)
{
    ASSERT_TRUE(db.openDB(kPassword));
    for (const QString& statement : DatabaseSchema::createStatements())
        ASSERT_TRUE(db.execute(statement)) << qPrintable(db.failure().english());
    // createStatements puts the indexes of a table right behind it, and the rowids of
    // sqlite_master follow that order, so the lists can be compared without sorting.
    EXPECT_EQ(schemaOf(db), kSchemaAsWritten);

    // Tables first and indexes after them, as a build makes them, give the same texts.
    db.closeDB();
    ASSERT_TRUE(clsADO::deleteFile(db.file));
    ASSERT_TRUE(db.openDB(kPassword));
    for (const QString& statement : DatabaseSchema::tableStatements() + DatabaseSchema::indexStatements())
        ASSERT_TRUE(db.execute(statement)) << qPrintable(db.failure().english());
    QStringList built = schemaOf(db);
    QStringList expected = kSchemaAsWritten;
    // The second order lists the same statements differently. Sorting both sides leaves only the
    // texts to compare.
    std::stable_sort(built.begin(), built.end());
    std::stable_sort(expected.begin(), expected.end());
    EXPECT_EQ(built, expected);
}

TEST_F(ClsAdoTest, EachTablesInsertNamesItsColumnsInTheirOrder)
{
    ASSERT_TRUE(db.openDB(kPassword));
    for (const QString& statement : DatabaseSchema::createStatements())
        ASSERT_TRUE(db.execute(statement)) << qPrintable(db.failure().english());
    // Takes columns and types from the schema's own description, so a table added there is tested
    // without a change here.
    for (const DatabaseSchema::TableDescription& table : DatabaseSchema::tables()) {
        SCOPED_TRACE(table.name.toStdString());
        // Two rows, each value the name of its column and the row's number.
        QVariantList values;
        QStringList expected;
        for (int row = 1; row <= 2; ++row) {
            QStringList fields;
            for (const DatabaseSchema::Column& column : table.columns) {
                // A text column gets its own name with the row, such as "Achse 2", and the others
                // the bare number. A value that lands in the wrong text column can be told by its
                // name.
                const QString value = column.type == DatabaseSchema::Column::Type::Text ||
                                              column.type == DatabaseSchema::Column::Type::CaseKey
                                          ? QStringLiteral("%1 %2").arg(column.name).arg(row)
                                          : QString::number(row);
                values.append(column.type == DatabaseSchema::Column::Type::Number ||
                                      column.type == DatabaseSchema::Column::Type::AutoNumber
                                  ? QVariant(row)
                                  : QVariant(value));
                fields.append(value);
            }
            expected.append(fields.join(QLatin1Char('|')));
        }
        // The statement takes two rows at once, so the values are one flat list: all columns of
        // row 1, then those of row 2. SELECT * reads them back in the order of the table.
        ASSERT_TRUE(db.execute(DatabaseSchema::insertStatement(table.table, 2), values))
            << qPrintable(db.failure().english());
        ASSERT_TRUE(db.execute(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table.name)));
        EXPECT_EQ(db.GetString(QStringLiteral("|"), QStringLiteral("\n")), expected.join(QLatin1Char('\n')) + "\n");
    }
}

TEST_F(ClsAdoTest, AFailureIsToldInGermanAndInEnglish)
{
    openWithRows();
    EXPECT_FALSE(db.failure().failed());
    EXPECT_FALSE(db.execute(QStringLiteral("SELECT * FROM fehlt")));
    // The German text is the general one for a failed access, while the English text passes on the
    // message of SQLite.
    EXPECT_EQ(db.failure().german(), clsADO::accessFailedText());
    EXPECT_EQ(db.failure().english(), QStringLiteral("no such table: fehlt"));
    // The next operation that succeeds clears it.
    EXPECT_TRUE(db.execute(QStringLiteral("SELECT * FROM t")));
    EXPECT_FALSE(db.failure().failed());
    db.closeDB();

    clsADO other;
    other.file = db.file;
    EXPECT_FALSE(other.openDB(QStringLiteral("geraten")));
    EXPECT_EQ(other.failure().german(), QStringLiteral("Datenbank lässt sich nicht öffnen"));
    EXPECT_EQ(other.failure().english(),
              QStringLiteral("cannot open %1: wrong password").arg(QDir::toNativeSeparators(db.file)));
    // The object is still closed after the refused open. Its next failure replaces the text about
    // the password.
    EXPECT_FALSE(other.BeginTrans());
    EXPECT_EQ(other.failure().german(), clsADO::accessFailedText());
    EXPECT_EQ(other.failure().english(), QStringLiteral("the database is not open"));
}

}  // namespace

// The build's queued rows are bound without a QVariant each: every kind of
// value is stored as a statement with the same values in a QVariantList
// stores it (type and bytes), also across a full queue and in texts beyond
// ASCII.
TEST_F(ClsAdoTest, QueuedRowsAreStoredAsTheSameValuesBoundOneByOne)
{
    ASSERT_TRUE(db.openDB(kPassword));
    using DatabaseSchema::Table;
    // Achsen serves as the carrier because it has just two columns, one for the row number and one
    // for the value under test.
    const DatabaseSchema::TableDescription& achsen = DatabaseSchema::describe(Table::Achsen);
    ASSERT_EQ(achsen.columns.size(), 2);
    // Without column types, so that the rows keep what was bound.
    for (const QString& name : {achsen.name, QStringLiteral("einzeln")}) {
        ASSERT_TRUE(db.execute(
            QStringLiteral("CREATE TABLE %1 (%2, %3)").arg(name, achsen.columns[0].name, achsen.columns[1].name)));
    }
    // Chosen at the edges of each type: null against empty texts and bytes, characters of three
    // and four UTF-8 bytes, an integer just beyond what a double holds exactly (2^53 + 1 with a
    // minus sign), one beyond the signed 64 bits, and a date, which has no storage class of its
    // own in SQLite.
    const QVariant values[] = {
        QVariant(),
        QVariant(QString()),
        QVariant(QString::fromUtf8("")),
        QVariant(QStringLiteral("Immobilien\\Häuser\\Bahnhof.gsb")),
        QVariant(QString::fromUtf8("\xe2\x82\xac \xf0\x9f\x9a\x82 \xc3\x9f")),
        QVariant(QString(QChar(0xd800))),  // a lone surrogate
        QVariant(qint64(-9007199254740993LL)),
        QVariant(42),
        QVariant(true),
        QVariant(quint64(18446744073709551615ULL)),
        QVariant(2.5),
        QVariant(QByteArray("\0\x01\xff", 3)),
        QVariant(QByteArray()),
        QVariant(QDate(2026, 12, 20)),
    };
    BufferedInserts inserts(db);
    // More rows than one statement takes, so that a full queue is written on the way.
    const int rows = BufferedInserts::kRowsPerStatement + 3;
    // The same pair goes through the queue and through a plain statement. The 14 values repeat, so
    // row 14 has the first one again, and the row number makes a lost or swapped row visible.
    for (int row = 0; row < rows; ++row) {
        const QVariant& value = values[row % std::size(values)];
        const QVariant number(row);
        ASSERT_TRUE(inserts.add(Table::Achsen, {number, value})) << qPrintable(db.failure().english());
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO einzeln VALUES (?, ?)"), {number, value}));
    }
    // Rows still waiting in the queue reach the table only now. Without the flush the query would
    // miss the last ones.
    ASSERT_TRUE(inserts.flush()) << qPrintable(db.failure().english());
    // Both functions are needed: hex gives 3432 for the number 42 and for the text "42" alike, and
    // only typeof tells them apart.
    const QString query = QStringLiteral("SELECT %1, typeof(%2), hex(%2) FROM %3 ORDER BY rowid");
    ASSERT_TRUE(db.execute(query.arg(achsen.columns[0].name, achsen.columns[1].name, achsen.name)));
    // Copied before the next execute replaces the result.
    const QString queued = db.GetString(QStringLiteral("|"), QStringLiteral("\n"));
    ASSERT_TRUE(db.execute(query.arg(achsen.columns[0].name, achsen.columns[1].name, QStringLiteral("einzeln"))));
    EXPECT_EQ(db.RowsCount(), rows);
    EXPECT_EQ(queued, db.GetString(QStringLiteral("|"), QStringLiteral("\n")));
    // Makes sure that the rows covered all five storage classes of SQLite, as two equal lists
    // alone would not prove that.
    for (const char* type : {"null", "text", "integer", "real", "blob"})
        EXPECT_TRUE(queued.contains(QStringLiteral("|%1|").arg(QString::fromLatin1(type)))) << type;
}
