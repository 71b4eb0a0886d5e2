// trassomat-cli db, run as a process on small resource folders.

#include "EepTreeGenerator.h"
#include "ModelDbFixtures.h"
#include "TerminalProcess.h"
#include "TestEnvironment.h"
#include "modeldb/DatabaseSchema.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace ModelDbFixtures;
using TestEnvironment::ProcessResult;

namespace {

// Runs the program as a child process, so a test sees what a script would see: the exit code,
// standard output and standard error. WatchedCli and cliWithFileLimit below start the same program
// by themselves, since they must prepare the child before it runs.
ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 120000);
}

// Gives each test its own small installation with no database yet; a test that needs one builds it
// first. The expected outputs further down follow from the files written in SetUp, so a changed
// mesh number or file name there means working them out again.
class DbCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second name of each pair is the mesh: Haus uses Wand and Dach, the next model Dach
        // alone, Lok the mesh Lok. Texture 230 is in both Wand and Dach, so Haus has it twice, yet
        // the texture query has to print Haus once.
        eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}, {"Dach", "Dach"}}));
        // The apostrophe and the double quotes would break SQL text or output that takes names
        // over unescaped.
        eep.write("Immobilien\\O'Brien \"Pub\".gsb", model({{"Tür", "Dach"}}));
        eep.write("Rollmaterial\\Lok.gsb", model({{"Achse", "Lok"}}));
        // The first list holds textures, the second lights. The readable meshes together give four
        // texture entries: 12 and 230 from Wand, 230 from Dach and 14 from Lok. The tests that
        // damage the database rely on this count.
        eep.write("Modelle\\Wand.mod2", mesh({12, 230}));
        eep.write("Modelle\\Dach.mod2", mesh({230}, {32, 33}));
        eep.write("Modelle\\Lok.mod2", mesh({14}, {44}));
        // A mesh with a changed first byte cannot be read. The build must still succeed, but it
        // writes an error log, and that is why its output has a second line in the tests using
        // this fixture.
        QByteArray damaged = mesh({1});
        damaged[0] = char(19);
        eep.write("Modelle\\Kaputt.mod2", damaged);
    }

    // For the commands that read model files, which are the builds, and for queries that print
    // native paths. The order of the options lets a test append this list to any action.
    QStringList folders() const
    {
        return {QStringLiteral("--resbase"), eep.resources(), QStringLiteral("--db-folder"), eep.databaseFolder()};
    }
    // For check and query, which work from the database alone. Passing it to a build or to
    // --native leaves out the resource folder on purpose, to provoke the error.
    QStringList dbFolder() const { return {QStringLiteral("--db-folder"), eep.databaseFolder()}; }

    // A new fixture object is made for each test, so files changed, renamed or locked by one test
    // do not reach the next.
    Installation eep;
};

// Goes through the normal life of a database: full build, check, then an update with nothing to
// do. The unreadable mesh is a matter for the log and does not turn the exit code into 1.
TEST_F(DbCommand, BuildPrintsFertigAndTheErrorLogThenTheDatabaseChecksSound)
{
    const ProcessResult build = cli(QStringList{"db", "build"} + folders());
    ASSERT_EQ(build.exitCode, 0) << qPrintable(build.err);
    EXPECT_EQ(build.out, QStringLiteral("Fertig\nerror log: %1\n").arg(QDir::toNativeSeparators(eep.errorLog())));
    EXPECT_TRUE(build.err.isEmpty()) << qPrintable(build.err);  // no bar when standard error is no terminal
    EXPECT_TRUE(QFile::exists(eep.errorLog()));

    const ProcessResult check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, QStringLiteral("Datenbank ist in Ordnung\n"));

    // An update with nothing changed keeps the rows and logs the unreadable mesh no more.
    const QStringList before = eep.dump();
    // Removes the log of the full build, so that an error log line in the next output could come
    // from the update alone.
    QFile::remove(eep.errorLog());
    const ProcessResult update = cli(QStringList{"db", "build", "--update"} + folders());
    EXPECT_EQ(update.exitCode, 0);
    EXPECT_EQ(update.out, QStringLiteral("Fertig\n"));
    // Comparing the dumps shows that the update kept the contents, which its exit code and
    // "Fertig" alone would not prove.
    EXPECT_EQ(eep.dump(), before);
}

// Two failures that look different to a script. A build that has started prints "Fehler" on
// standard output; one refused for its missing folder prints nothing there. Both exit with 1 and
// give the reason on standard error.
TEST_F(DbCommand, ABuildThatFailsPrintsFehlerAndWhy)
{
    // No build came before, so there is no status table to empty and the update fails at its first
    // step.
    const ProcessResult update = cli(QStringList{"db", "build", "--update"} + folders());
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_EQ(update.out, QStringLiteral("Fehler\n"));
    EXPECT_TRUE(update.err.startsWith(QStringLiteral("trassomat-cli db: cannot empty the status table: ")))
        << qPrintable(update.err);

    // Without a resource folder a full build would replace the database by an empty one.
    const ProcessResult noResources = cli(QStringList{"db", "build"} + dbFolder());
    EXPECT_EQ(noResources.exitCode, 1);
    EXPECT_TRUE(noResources.out.isEmpty());
    EXPECT_TRUE(
        noResources.err.contains(QStringLiteral("trassomat-cli db: no EEP resource folder; give one with "
                                                "--resbase DIR\n")))
        << qPrintable(noResources.err);
}

#ifndef Q_OS_WIN
// A database folder this user cannot write: the system's reason, not only
// SQLite's "unable to open database file".
TEST_F(DbCommand, AFolderThatCannotBeWrittenIsToldWithTheSystemsReason)
{
    // The database has to exist before the access is taken away, for the updates below are to fail
    // on writing it and not on its absence.
    ASSERT_EQ(cli(QStringList{"db", "build"} + folders()).exitCode, 0);
    const QString database = QDir::toNativeSeparators(eep.databaseFile());
    ASSERT_TRUE(TestEnvironment::takeWriteAccess(eep.databaseFolder()));
    // Runs the program under the lost access; the plain cli() of the other tests is used here just
    // for the first build.
    const auto withoutAccess = [](const QStringList& line) {
        return TestEnvironment::withoutWriteAccess(QStringLiteral("TRASSOMAT_CLI"), line, 60000);
    };
    // The same lost folder access shows at two places. A full build creates a new .tmp file beside
    // the database and fails there; an update writes the existing file and fails when SQLite wants
    // its journal beside it.
    const struct {
        QStringList line;
        QString reason;
    } cases[] = {
        {{"db", "build"},
         QStringLiteral("trassomat-cli db: cannot create %1.tmp: unable to open database file (Permission denied)\n")
             .arg(database)},
        // Its file may be written, its folder not: the journal cannot be made.
        {{"db", "build", "--update"},
         QStringLiteral("trassomat-cli db: cannot empty the status table: attempt to write a readonly database "
                        "(%1-journal: Permission denied)\n")
             .arg(database)},
    };
    // Opens the file itself for writing by others, so that the folder is the one obstacle left and
    // the message has to name the journal.
    QFile::setPermissions(eep.databaseFile(), QFile::permissions(eep.databaseFile()) | QFile::WriteOther);
    for (const auto& [line, reason] : cases) {
        const ProcessResult result = withoutAccess(line + folders());
        EXPECT_EQ(result.exitCode, 1) << qPrintable(line.join(' '));
        EXPECT_EQ(result.out, QStringLiteral("Fehler\n"));
        // Compares the end of the text alone, so other output may stand before the reason.
        EXPECT_TRUE(result.err.endsWith(reason)) << qPrintable(result.err);
    }
    // A database file that may only be read.
    QFile::setPermissions(eep.databaseFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // With the file read-only as well, the reason has to name the database file itself, no longer
    // its journal.
    const ProcessResult update = withoutAccess(QStringList{"db", "build", "--update"} + folders());
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_TRUE(update.err.endsWith(QStringLiteral("trassomat-cli db: cannot empty the status table: attempt to "
                                                   "write a readonly database (%1: Permission denied)\n")
                                        .arg(database)))
        << qPrintable(update.err);
    // Reading it still works.
    EXPECT_EQ(withoutAccess(QStringList{"db", "check"} + dbFolder()).out, QStringLiteral("Datenbank ist in Ordnung\n"));
    // Gives the access back, since entries of a folder can be deleted only while it is writable.
    // The checks after takeWriteAccess are all EXPECTs, so a failing one does not leave the test
    // before this line.
    TestEnvironment::giveWriteAccess(eep.databaseFolder());
    QFile::setPermissions(eep.databaseFile(), QFile::permissions(eep.databaseFile()) | QFile::WriteOwner);
}
#endif

// Walks through the three answers a check can give: missing, sound (in the test above) and faulty.
// Missing and faulty share the exit code 1, so a script has to read standard output to tell them
// apart.
TEST_F(DbCommand, CheckPrintsEachResult)
{
    ProcessResult check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, QStringLiteral("Datenbank existiert nicht\n"));
    ASSERT_EQ(cli(QStringList{"db", "build"} + folders()).exitCode, 0);
    {
        // The block ends the life of this connection before the program opens the same file in its
        // own process.
        clsADO db;
        db.file = eep.databaseFile();
        ASSERT_TRUE(db.openDB(kPassword));
        // Takes one row away behind the program's back. The file stays a valid SQLite database, so
        // what the check has to notice is the disagreement with the stored status and not a broken
        // file.
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Textur WHERE textur=12")));
    }
    check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, QStringLiteral("Datenbank ist fehlerhaft\n"));
    // The query asks only a sound database.
    const ProcessResult query = cli(QStringList{"db", "query", "--texture", "230"} + dbFolder());
    // Texture 230 is still in the table, but a partly filled database could give a list that looks
    // complete, so the query has to refuse and print no model.
    EXPECT_EQ(query.exitCode, 1);
    EXPECT_TRUE(query.out.isEmpty());
    EXPECT_TRUE(query.err.startsWith(QStringLiteral("trassomat-cli db: Datenbank ist fehlerhaft (")))
        << qPrintable(query.err);
}

// Standard output keeps the short German verdict for scripts; the file and the exact reason go to
// standard error in English. A sound database leaves standard error empty.
TEST_F(DbCommand, CheckTellsOnStandardErrorWhatExactlyIsWrong)
{
    const QString file = QDir::toNativeSeparators(eep.databaseFile());
    ProcessResult check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.err, QStringLiteral("trassomat-cli db: %1 does not exist\n").arg(file));
    ASSERT_EQ(cli(QStringList{"db", "build"} + folders()).exitCode, 0);
    check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.err.isEmpty()) << qPrintable(check.err);
    {
        clsADO db;
        db.file = eep.databaseFile();
        ASSERT_TRUE(db.openDB(kPassword));
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Textur WHERE textur=12")));
    }
    check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.out, QStringLiteral("Datenbank ist fehlerhaft\n"));
    // Of the four texture entries the fixture gives (12, 230, 230 and 14) the deletion leaves
    // three, while the status row still stands for four. Another mesh in SetUp would change this
    // number.
    EXPECT_EQ(check.err,
              QStringLiteral("trassomat-cli db: %1 is incomplete or damaged: the status row status6 does not match "
                             "the 3 rows of Textur\n")
                  .arg(file));
    const ProcessResult query = cli(QStringList{"db", "query", "--texture", "230"} + dbFolder());
    // The query repeats the reason of the check behind the German verdict. Both %1 are filled by
    // the one arg() call, so the path appears twice.
    EXPECT_EQ(query.err, QStringLiteral("trassomat-cli db: Datenbank ist fehlerhaft (%1): %1 is incomplete or "
                                        "damaged: the status row status6 does not match the 3 rows of Textur\n")
                             .arg(file));
}

TEST_F(DbCommand, QueriesPrintOneModelPerLineInTheOrderOfTheList)
{
    ASSERT_EQ(cli(QStringList{"db", "build"} + folders()).exitCode, 0);
    // The expected lines come from the fixture: textures and lights lead to meshes, meshes to the
    // models using them. Lights 32 and 33 are both in Dach, used by Haus and the O'Brien model;
    // light 44 is in Lok. A query by --light-entry may print a model more than once:
    // "Blinklicht(32)" gives both models twice, while --light 32 gives them once.
    const struct {
        QStringList query;
        QString out;
        int exitCode;
    } cases[] = {
        {{"--texture", "230"}, "Immobilien\\Haus.gsb\nImmobilien\\O'Brien \"Pub\".gsb\n", 0},
        {{"--texture", "230,0"}, "Immobilien\\Haus.gsb\nImmobilien\\O'Brien \"Pub\".gsb\n", 0},
        {{"--light", "33"}, "Immobilien\\Haus.gsb\nImmobilien\\O'Brien \"Pub\".gsb\n", 0},
        {{"--light", "32"}, "Immobilien\\Haus.gsb\nImmobilien\\O'Brien \"Pub\".gsb\n", 0},
        {{"--light-entry", "Blinklicht(32)"},
         "Immobilien\\Haus.gsb\nImmobilien\\Haus.gsb\nImmobilien\\O'Brien \"Pub\".gsb\nImmobilien\\O'Brien "
         "\"Pub\".gsb\n",
         0},
        {{"--light-entry", "Bremslicht(44)"}, "Rollmaterial\\Lok.gsb\n", 0},
        // Nothing found: standard output holds no line for a script to count.
        {{"--light-entry", "Blinker links(42)"}, "", 1},
        {{"--texture", "999"}, "", 1},
    };
    for (const auto& given : cases) {
        const ProcessResult query = cli(QStringList{"db", "query"} + given.query + dbFolder());
        EXPECT_EQ(query.exitCode, given.exitCode) << qPrintable(given.query.join(' ')) << qPrintable(query.err);
        EXPECT_EQ(query.out, given.out) << qPrintable(given.query.join(' '));
        // The message for an empty result goes to standard error, and standard error has to stay
        // empty when there are hits.
        EXPECT_EQ(query.err, given.exitCode == 0 ? QString() : QStringLiteral("Kein Modell gefunden\n"))
            << qPrintable(given.query.join(' '));
    }
}

// Covers what plain ASCII names cannot: matching letters such as Ä and ä when a mesh is named in
// capitals, and sorting umlauts as German does and not by their character codes.
TEST(DbCommandUmlauts, AMeshNamedInCapitalsWithUmlautsIsFoundAndModelsComeInGermanOrder)
{
    Installation eep;
    writeUmlautFolders(eep);
    const QStringList folders = {QStringLiteral("--resbase"), eep.resources(), QStringLiteral("--db-folder"),
                                 eep.databaseFolder()};
    const ProcessResult build = cli(QStringList{"db", "build"} + folders);
    ASSERT_EQ(build.exitCode, 0) << qPrintable(build.err);
    // No error log line follows, so all files of this installation were read; a mesh missed
    // because of its name would show in the queries below.
    EXPECT_EQ(build.out, QStringLiteral("Fertig\n"));

    const ProcessResult textures = cli(QStringList{"db", "query", "--texture", "12"} + folders);
    EXPECT_EQ(textures.exitCode, 0) << qPrintable(textures.err);
    // Compares the whole text including the last line break, so order, duplicates and missing
    // models are all covered.
    EXPECT_EQ(textures.out, kUmlautModels.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const ProcessResult lights = cli(QStringList{"db", "query", "--light", "44"} + folders);
    EXPECT_EQ(lights.exitCode, 0) << qPrintable(lights.err);
    EXPECT_EQ(lights.out, QStringLiteral("Immobilien\\Häuser\\Haus.gsb\n"));
}

// --native prints paths of this system that the other commands open, also
// where the folders on disk are named in another case than in the database.
TEST_F(DbCommand, QueriesWithNativePrintPathsThatGsbOpens)
{
    ASSERT_EQ(cli(QStringList{"db", "build"} + folders()).exitCode, 0);
    // Renames the folder after the build, so the database still holds "Immobilien" while the disk
    // has "IMMOBILIEN". On a file system that tells case apart, joining the stored path to the
    // root would give a file that does not exist.
    ASSERT_TRUE(QDir(eep.resources()).rename(QStringLiteral("Immobilien"), QStringLiteral("IMMOBILIEN")));
    const ProcessResult query = cli(QStringList{"db", "query", "--texture", "230", "--native"} + folders());
    ASSERT_EQ(query.exitCode, 0) << qPrintable(query.err);
    const QString root = QDir::toNativeSeparators(eep.resources());
    // %1 is the resource folder and %2 the separator of this system, so the expected text fits
    // both slash and backslash.
    EXPECT_EQ(
        query.out,
        QStringLiteral("%1%2IMMOBILIEN%2Haus.gsb\n%1%2IMMOBILIEN%2O'Brien \"Pub\".gsb\n").arg(root, QDir::separator()));
    for (const QString& path : query.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Feeds each printed line back to the program as it stands, the name with quotes and
        // apostrophe included. This proves that the path can be used, not just that it looks
        // right.
        const ProcessResult opened = cli({QStringLiteral("gsb"), path});
        EXPECT_EQ(opened.exitCode, 0) << qPrintable(path) << qPrintable(opened.err);
        EXPECT_TRUE(opened.out.startsWith(QStringLiteral("mesh\t"))) << qPrintable(opened.out);
    }
    // Without --native the paths stay as the database stores them.
    EXPECT_EQ(cli(QStringList{"db", "query", "--light-entry", "Bremslicht(44)"} + folders()).out,
              QStringLiteral("Rollmaterial\\Lok.gsb\n"));

    // Paths below a resource folder need one.
    const ProcessResult none = cli(QStringList{"db", "query", "--texture", "230", "--native"} + dbFolder());
    // A missing folder is found while running and gives 1; an option given to the wrong action is
    // a usage error and gives 2.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.endsWith(
        QStringLiteral("trassomat-cli db: no EEP resource folder for --native; give one with --resbase DIR\n")))
        << qPrintable(none.err);
    const ProcessResult wrongAction = cli(QStringList{"db", "check", "--native"} + dbFolder());
    EXPECT_EQ(wrongAction.exitCode, 2);
    EXPECT_TRUE(wrongAction.err.startsWith(QStringLiteral("trassomat-cli db: --native belongs to query\n")))
        << qPrintable(wrongAction.err);
}

// Each line here must be turned down with exit code 2 before anything is printed on standard
// output. Code 1 stays for commands that were understood but failed or found nothing.
TEST_F(DbCommand, MalformedLinesAreUsageErrors)
{
    // Query wants exactly one criterion, so none and two give the same message. A light entry must
    // match the list in full: "Bremslicht" is refused here, while "Bremslicht(44)" works in the
    // query test.
    const struct {
        QStringList line;
        const char* problem;
    } cases[] = {
        {{"db", "bauen"}, "unknown action 'bauen' (build, check, query or stats)"},
        {{"db", "check", "--update"}, "--update belongs to build"},
        {{"db", "build", "--texture", "3"},
         "--texture, --light, --light-entry, --mesh, --model and --texture-name belong to query"},
        {{"db", "query"},
         "query needs one of --texture ID, --light ID, --light-entry TEXT, --mesh NAME, --model PATTERN and "
         "--texture-name TEXT"},
        {{"db", "query", "--texture", "3", "--light", "4"},
         "query needs one of --texture ID, --light ID, --light-entry TEXT, --mesh NAME, --model PATTERN and "
         "--texture-name TEXT"},
        {{"db", "query", "--texture", "0"}, "--texture needs a number other than 0, not '0'"},
        {{"db", "query", "--light", "Bremslicht"}, "--light needs a number other than 0, not 'Bremslicht'"},
        {{"db", "query", "--light-entry", "Bremslicht"}, "--light-entry 'Bremslicht' is no entry of the light list"},
    };
    for (const auto& given : cases) {
        const ProcessResult result = cli(given.line + dbFolder());
        EXPECT_EQ(result.exitCode, 2) << qPrintable(given.line.join(' '));
        // Checks the beginning of the message, so further text may follow it.
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("trassomat-cli db: ") + QString::fromUtf8(given.problem)))
            << qPrintable(result.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

#ifndef Q_OS_WIN
// The counterpart to the first test, where standard error is no terminal and has to stay empty.
// Here the bar is drawn there, while standard output holds the same two lines as without a
// terminal.
TEST_F(DbCommand, TheProgressBarShowsThePhasesInEnglishOnATerminal)
{
    const std::optional<TerminalRun> run = runCliOnTerminal(QStringList{"db", "build"} + folders());
    // An environment without pseudo-terminals says nothing about the program, so the test is
    // skipped and does not fail.
    if (!run)
        GTEST_SKIP() << "no pseudo-terminal";
    const QByteArray& shown = run->terminal;
    EXPECT_EQ(run->result.exitCode, 0);
    EXPECT_EQ(run->result.out,
              QStringLiteral("Fertig\nerror log: ") + QDir::toNativeSeparators(eep.errorLog()) + QStringLiteral("\n"));
    const QString bar = QString::fromUtf8(shown);
    for (const char* phase :
         {"Counting folders", "Collecting model files", "Processing model files", "Collecting mesh files",
          "Processing mesh files", "Collecting track styles", "Finishing the database", "Done"})
        EXPECT_TRUE(bar.contains(QString::fromLatin1(phase))) << phase << "\n" << shown.toStdString();
    EXPECT_TRUE(bar.contains(QStringLiteral("] 100%")));
    // The phases must come in English, without a German wording slipping into the bar.
    EXPECT_FALSE(bar.contains(QStringLiteral("verarbeiten")));
}

// trassomat-cli with standard error on a terminal, so that a build draws its
// phase and percentage there, for a test to act at a chosen point of it.
class WatchedCli {
public:
    // Opens a pseudo-terminal, then starts the program with its standard error on it. Standard
    // output stays with QProcess, which finish() reads. If the terminal cannot be set up the
    // process is not started, and stopWhenShown() then returns false.
    explicit WatchedCli(const QStringList& arguments)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        // grantpt and unlockpt have to come before the other end is opened, or that open in the
        // child fails.
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        // ptsname returns a buffer that a later call may overwrite, so the name is copied before
        // the child uses it.
        const QByteArray terminal = ptsname(m_master);
        // Wide enough that no phase is cut short of the name the test waits for.
        winsize size{};
        size.ws_col = 200;
        size.ws_row = 24;
        ::ioctl(m_master, TIOCSWINSZ, &size);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // Runs in the child between fork and exec, where few calls are allowed; open, dup2 and
        // close are among them. The name is captured by value and made beforehand, so nothing has
        // to be allocated there.
        m_process.setChildProcessModifier([terminal] {
            const int fd = ::open(terminal.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0) {
                ::dup2(fd, 2);
                ::close(fd);
            }
        });
        m_process.start(qEnvironmentVariable("TRASSOMAT_CLI"), arguments);
    }
    // Also cleans up when an ASSERT leaves the test early. SIGKILL ends a stopped process too, so
    // no child is left hanging in SIGSTOP.
    ~WatchedCli()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    // Waits until the build shows `phase` at `percent` or more, then stops
    // the process where it is (SIGSTOP). False when it ended first.
    bool stopWhenShown(const QString& phase, int percent)
    {
        // Waiting 2 ms per round keeps the delay between a drawn percentage and the stop short.
        // The same call notices when the process ends, which leaves the loop with false.
        while (m_master >= 0 && m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(2)) {
            char buffer[4096];
            // The terminal is non-blocking, so read returns -1 once it is drained and the loop
            // goes on to look at the text.
            for (ssize_t n; (n = ::read(m_master, buffer, sizeof buffer)) > 0;)
                m_shown.append(buffer, n);
            // The last line drawn: "\rPHASE    [####      ]  37%\x1b[K".
            const QString line =
                QString::fromUtf8(m_shown.mid(m_shown.lastIndexOf('\r') + 1)).remove(QStringLiteral("\x1b[K"));
            // The phase stands before " [". A read may end in the middle of a drawn line; without
            // the bracket or the final percent sign the line is skipped until more arrives.
            const qsizetype bar = line.indexOf(QStringLiteral(" ["));
            if (bar < 0 || !line.endsWith(QLatin1Char('%')))
                continue;
            // For "Processing model files    [####      ]  37%" the left part is trimmed to the
            // phase, and the text after the last space, without the percent sign, gives 37. With
            // 20 asked for this stops the process. The build runs on until the signal arrives, so
            // it may be somewhat further than shown.
            if (line.left(bar).trimmed() == phase && line.chopped(1).section(QLatin1Char(' '), -1).toInt() >= percent) {
                ::kill(pid(), SIGSTOP);
                return true;
            }
        }
        return false;
    }
    // Kills the stopped process with SIGKILL; true when it died of it.
    bool kill()
    {
        ::kill(pid(), SIGKILL);
        // Waits until the process is gone, so its files are at rest when the test looks at them.
        // QProcess reports death by a signal as CrashExit; a normal exit makes this false.
        m_process.waitForFinished(30000);
        return m_process.exitStatus() == QProcess::CrashExit;
    }
    // Lets the stopped process go on to its end: its exit code and standard output.
    ProcessResult finish()
    {
        ::kill(pid(), SIGCONT);
        ProcessResult result;
        // Waits in steps of 20 ms, up to 120 s in all, and empties the terminal in between.
        for (int waited = 0; !m_process.waitForFinished(20) && waited < 120000; waited += 20) {
            // What is read is thrown away, but it has to be read: the buffer of a terminal is
            // limited, and a program drawing its bar into a full one would block and not reach its
            // end.
            char buffer[4096];
            while (::read(m_master, buffer, sizeof buffer) > 0) {
            }
        }
        // -1 marks death by a signal, so it cannot be mistaken for one of the program's exit
        // codes.
        result.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        result.out = QString::fromUtf8(m_process.readAllStandardOutput());
        return result;
    }

private:
    pid_t pid() { return pid_t(m_process.processId()); }

    // Negative while no terminal is open; the destructor and stopWhenShown() test for that.
    int m_master = -1;
    QProcess m_process;
    // Collects all text read so far, so a line split over two reads is put together again.
    QByteArray m_shown;
};

// Runs trassomat-cli with every file it writes limited to `bytes`: a write
// beyond fails as it does on a full disk.
ProcessResult cliWithFileLimit(const QStringList& arguments, rlim_t bytes)
{
    QProcess process;
    // By default SIGXFSZ would end a process that writes beyond the limit. Ignored, the write
    // itself fails and the program can report it. Both the ignored signal and the limit last
    // through exec.
    process.setChildProcessModifier([bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(qEnvironmentVariable("TRASSOMAT_CLI"), arguments);
    ProcessResult result;
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so a vanished database differs from the
    // non-empty contents saved earlier.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes every third model and every fourth mesh of the folder another file.
void changeFiles(const Installation& eep)
{
    // Counts models and meshes together: a model changes when its place in the common list divides
    // by 3, a mesh when its place divides by 4. At place 3 a model is changed and a mesh is left
    // alone; at place 12 either is changed.
    int index = 0;
    QDirIterator files(eep.resources(), {QStringLiteral("*.gsb"), QStringLiteral("*.mod2")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths.append(files.next());
    // The directory gives its entries in no fixed order. Sorted, the same files are picked in both
    // installations of a test, and without that their dumps could not be compared.
    paths.sort();
    for (const QString& path : paths) {
        if (++index % (path.endsWith(QLatin1String(".gsb")) ? 3 : 4) != 0)
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Each call makes the chosen files one byte longer, so a second call changes them again
        // for the update that follows.
        file.write("+");  // into the trailer, which both readers keep
    }
}

// A full build killed in its first or second pass leaves the database it
// would have replaced as it was, and what it wrote beside it does not
// disturb the next build. An update killed half way leaves a database that
// opens and that the check reports as faulty, never one that checks sound
// with part of its rows; the next update succeeds. Each gives the rows of a
// build that was not interrupted.
TEST(DbCommandKill, AKilledFullBuildLeavesTheDatabaseAsItWasAndAKilledUpdateAFaultyOne)
{
    const EepTreeGenerator::Options tree{1500, 5, 0.05};
    Installation eep;
    // Gets the same files and the same calls of changeFiles as eep. Its dump shows what the rows
    // should be after each round.
    Installation twin;  // the same files, built without interruption
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), tree, summary));
    ASSERT_TRUE(EepTreeGenerator::generate(twin.resources(), tree, summary));
    const QStringList build = {"db", "build", "--resbase", eep.resources(), "--db-folder", eep.databaseFolder()};
    const QStringList update = build + QStringList{"--update"};

    const ProcessResult first = cli(build);
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    // The bytes of the finished database, taken before the files change. A full build must leave
    // exactly these in place until it is complete.
    const QByteArray sound = fileBytes(eep.databaseFile());
    changeFiles(eep);
    changeFiles(twin);
    // Kills one build among the models and one among the meshes. The second starts with the .tmp
    // file the first left behind.
    for (const auto& [phase, percent] : {std::pair{"Processing model files", 20}, {"Processing mesh files", 60}}) {
        WatchedCli killed(build);
        ASSERT_TRUE(killed.stopWhenShown(QString::fromLatin1(phase), percent))
            << "the build ended before it could be killed in " << phase;
        ASSERT_TRUE(killed.kill());
        EXPECT_EQ(eep.check(), QString()) << phase;
        EXPECT_TRUE(fileBytes(eep.databaseFile()) == sound) << phase;
        // Shows that the build was really at work when it died: its unfinished database lies
        // beside the old one.
        EXPECT_TRUE(QFile::exists(eep.databaseFile() + QStringLiteral(".tmp"))) << phase;
    }
    const ProcessResult again = cli(build);
    EXPECT_EQ(again.exitCode, 0) << qPrintable(again.err);
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("Fertig\n")));
    EXPECT_EQ(eep.check(), QString());
    ASSERT_FALSE(twin.build().failed());
    EXPECT_EQ(eep.dump(), twin.dump());
    // After a completed build no .tmp, lock or journal may remain, hidden files included. The
    // error log is a regular result and is taken out of the list.
    QStringList left = QDir(eep.databaseFolder()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("db_fehler.txt"));
    EXPECT_EQ(left, QStringList({"Trassomat.mdb"}));

    // An update of changed files changes the database in place: killed, it keeps its rows and checks as faulty.
    changeFiles(eep);
    changeFiles(twin);
    WatchedCli killed(update);
    // The update is stopped after the models, in the mesh phase, with part of the changes already
    // in the database file.
    ASSERT_TRUE(killed.stopWhenShown(QStringLiteral("Processing mesh files"), 30))
        << "the update ended before it could be killed";
    ASSERT_TRUE(killed.kill());
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank ist fehlerhaft"));
    // The models of the earlier build are still there; the killed update did not empty the table
    // first.
    EXPECT_GE(eep.rows(QStringLiteral("SELECT COUNT(*) FROM gsbfiles")).value(0).toInt(), summary.readableModels);
    const ProcessResult next = cli(update);
    EXPECT_EQ(next.exitCode, 0) << qPrintable(next.err);
    EXPECT_EQ(eep.check(), QString());
    // The twin is updated as well, so that both databases have gone through the same steps before
    // the dumps are compared.
    ASSERT_FALSE(twin.build(true).failed());
    EXPECT_EQ(eep.dump(), twin.dump());
}

// A full build that fails on its way (here: no file may grow beyond 200 KB,
// as on a full disk) leaves the database as it was and nothing beside it.
TEST(DbCommandFailure, AFullBuildThatFailsOnItsWayLeavesTheDatabaseAsItWas)
{
    Installation eep;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {1500, 5, 0.0}, summary));
    const QStringList build = {"db", "build", "--resbase", eep.resources(), "--db-folder", eep.databaseFolder()};
    ASSERT_EQ(cli(build).exitCode, 0);
    const QByteArray sound = fileBytes(eep.databaseFile());
    // The limit must be smaller than the database, or the build would fit below it and not fail.
    ASSERT_GT(sound.size(), 200 * 1024);
    // One more model, so that a finished build would differ from the saved bytes.
    eep.write("Immobilien\\Neu.gsb", model({{"Tür", "Wand"}}));

    const ProcessResult failed = cliWithFileLimit(build, 200 * 1024);
    EXPECT_EQ(failed.exitCode, 1) << qPrintable(failed.err);
    EXPECT_EQ(failed.out, QStringLiteral("Fehler\n"));
    EXPECT_TRUE(failed.err.startsWith(QStringLiteral("trassomat-cli db: cannot "))) << qPrintable(failed.err);
    EXPECT_TRUE(fileBytes(eep.databaseFile()) == sound);
    EXPECT_EQ(eep.check(), QString());
    // Nothing else may be left, neither the .tmp file nor the lock. Unlike a killed build, a
    // failing one still gets to clean up after itself.
    EXPECT_EQ(QDir(eep.databaseFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({"Trassomat.mdb"}));
}

// While a build runs, a second one on the same database (full or update) is
// told so, exits with 1 and changes nothing; the first ends as if alone.
TEST(DbCommandLock, ASecondBuildWhileOneRunsIsRefused)
{
    const EepTreeGenerator::Options tree{1500, 5, 0.0};
    Installation eep;
    Installation twin;
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), tree, summary));
    ASSERT_TRUE(EepTreeGenerator::generate(twin.resources(), tree, summary));
    const QStringList build = {"db", "build", "--resbase", eep.resources(), "--db-folder", eep.databaseFolder()};
    ASSERT_EQ(cli(build).exitCode, 0);
    const QByteArray sound = fileBytes(eep.databaseFile());
    changeFiles(eep);
    changeFiles(twin);

    WatchedCli first(build);
    // Stopped and not ended, the first build keeps its lock for as long as the test needs, so the
    // second meets it without a race.
    ASSERT_TRUE(first.stopWhenShown(QStringLiteral("Processing model files"), 10))
        << "the build ended before the second could start";
    // The full build and the update both have to respect the lock, though one writes a new file
    // and the other the database itself.
    for (const QStringList& second : {build, build + QStringList{"--update"}}) {
        const ProcessResult refused = cli(second);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.out, QStringLiteral("Fehler\n"));
        EXPECT_TRUE(refused.err.startsWith(
            QStringLiteral("trassomat-cli db: cannot build the database %1: another run is building it or writing "
                           "a catalogue from it right now (%1.lock); the database is unchanged, try again later")
                .arg(QDir::toNativeSeparators(eep.databaseFile()))))
            << qPrintable(refused.err);
        EXPECT_TRUE(fileBytes(eep.databaseFile()) == sound);
    }
    // Reading is not locked out: the check still finds the old database sound while the new one is
    // half written.
    EXPECT_EQ(cli(QStringList{"db", "check", "--db-folder", eep.databaseFolder()}).out,
              QStringLiteral("Datenbank ist in Ordnung\n"));
    // Lets the first build go on. The refused runs must not have taken away its lock or its .tmp
    // file, or it could not finish like the twin.
    const ProcessResult ended = first.finish();
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_TRUE(ended.out.startsWith(QStringLiteral("Fertig\n")));
    EXPECT_EQ(eep.check(), QString());
    ASSERT_FALSE(twin.build().failed());
    EXPECT_EQ(eep.dump(), twin.dump());
}
#endif

}  // namespace
