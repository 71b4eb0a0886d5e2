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
#include <unistd.h>
#endif

using namespace ModelDbFixtures;
using TestEnvironment::ProcessResult;

namespace {

ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 120000);
}

class DbCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}, {"Dach", "Dach"}}));
        eep.write("Immobilien\\O'Brien \"Pub\".gsb", model({{"Tür", "Dach"}}));
        eep.write("Rollmaterial\\Lok.gsb", model({{"Achse", "Lok"}}));
        eep.write("Modelle\\Wand.mod2", mesh({12, 230}));
        eep.write("Modelle\\Dach.mod2", mesh({230}, {32, 33}));
        eep.write("Modelle\\Lok.mod2", mesh({14}, {44}));
        QByteArray damaged = mesh({1});
        damaged[0] = char(19);
        eep.write("Modelle\\Kaputt.mod2", damaged);
    }

    QStringList folders() const
    {
        return {QStringLiteral("--resbase"), eep.resources(), QStringLiteral("--db-folder"), eep.databaseFolder()};
    }
    QStringList dbFolder() const { return {QStringLiteral("--db-folder"), eep.databaseFolder()}; }

    Installation eep;
};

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
    QFile::remove(eep.errorLog());
    const ProcessResult update = cli(QStringList{"db", "build", "--update"} + folders());
    EXPECT_EQ(update.exitCode, 0);
    EXPECT_EQ(update.out, QStringLiteral("Fertig\n"));
    EXPECT_EQ(eep.dump(), before);
}

TEST_F(DbCommand, ABuildThatFailsPrintsFehlerAndWhy)
{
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

TEST_F(DbCommand, CheckPrintsEachResult)
{
    ProcessResult check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, QStringLiteral("Datenbank existiert nicht\n"));
    ASSERT_EQ(cli(QStringList{"db", "build"} + folders()).exitCode, 0);
    {
        clsADO db;
        db.file = eep.databaseFile();
        ASSERT_TRUE(db.openDB(kPassword));
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Textur WHERE textur=12")));
    }
    check = cli(QStringList{"db", "check"} + dbFolder());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, QStringLiteral("Datenbank ist fehlerhaft\n"));
    // The query asks only a sound database.
    const ProcessResult query = cli(QStringList{"db", "query", "--texture", "230"} + dbFolder());
    EXPECT_EQ(query.exitCode, 1);
    EXPECT_TRUE(query.out.isEmpty());
    EXPECT_TRUE(query.err.startsWith(QStringLiteral("trassomat-cli db: Datenbank ist fehlerhaft (")))
        << qPrintable(query.err);
}

TEST_F(DbCommand, QueriesPrintOneModelPerLineInTheOrderOfTheList)
{
    ASSERT_EQ(cli(QStringList{"db", "build"} + folders()).exitCode, 0);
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
        {{"--light-entry", "Blinker links(42)"}, "Kein Modell gefunden\n", 1},
        {{"--texture", "999"}, "Kein Modell gefunden\n", 1},
    };
    for (const auto& given : cases) {
        const ProcessResult query = cli(QStringList{"db", "query"} + given.query + dbFolder());
        EXPECT_EQ(query.exitCode, given.exitCode) << qPrintable(given.query.join(' ')) << qPrintable(query.err);
        EXPECT_EQ(query.out, given.out) << qPrintable(given.query.join(' '));
    }
}

TEST_F(DbCommand, MalformedLinesAreUsageErrors)
{
    const struct {
        QStringList line;
        const char* problem;
    } cases[] = {
        {{"db", "bauen"}, "unknown action 'bauen' (build, check or query)"},
        {{"db", "check", "--update"}, "--update belongs to build"},
        {{"db", "build", "--texture", "3"}, "--texture, --light and --light-entry belong to query"},
        {{"db", "query"}, "query needs one of --texture ID, --light ID and --light-entry TEXT"},
        {{"db", "query", "--texture", "3", "--light", "4"},
         "query needs one of --texture ID, --light ID and --light-entry TEXT"},
        {{"db", "query", "--texture", "0"}, "--texture needs a number other than 0, not '0'"},
        {{"db", "query", "--light", "Bremslicht"}, "--light needs a number other than 0, not 'Bremslicht'"},
        {{"db", "query", "--light-entry", "Bremslicht"}, "--light-entry 'Bremslicht' is no entry of the light list"},
    };
    for (const auto& given : cases) {
        const ProcessResult result = cli(given.line + dbFolder());
        EXPECT_EQ(result.exitCode, 2) << qPrintable(given.line.join(' '));
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("trassomat-cli db: ") + QString::fromUtf8(given.problem)))
            << qPrintable(result.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

#ifndef Q_OS_WIN
TEST_F(DbCommand, TheProgressBarShowsThePhasesInEnglishOnATerminal)
{
    const std::optional<TerminalRun> run = runCliOnTerminal(QStringList{"db", "build"} + folders());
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
    EXPECT_FALSE(bar.contains(QStringLiteral("verarbeiten")));
}

// Starts `arguments` and kills the process once its build has begun: when
// the status rows are gone and a little more has happened. The process is
// looked at while it stands still, so what is seen is what the kill leaves.
// False when the build ended first.
bool killHalfWay(const Installation& eep, const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("TRASSOMAT_CLI"), arguments);
    if (!process.waitForStarted(30000))
        return false;
    const pid_t pid = pid_t(process.processId());
    QElapsedTimer running;
    bool killed = false;
    while (!killed && !process.waitForFinished(5)) {
        ::kill(pid, SIGSTOP);
        clsADO db;
        db.file = eep.databaseFile();
        if (QFile::exists(db.file) && db.openDB(kPassword) &&
            db.execute(QStringLiteral("SELECT COUNT(*) FROM status")) && db.GetField(1, 1) == QLatin1String("0")) {
            if (!running.isValid())
                running.start();
            if (running.elapsed() > 60) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
        db.closeDB();
        if (!killed)
            ::kill(pid, SIGCONT);
    }
    process.waitForFinished(30000);
    return killed && process.exitStatus() == QProcess::CrashExit;
}

// Makes every third model and every fourth mesh of the folder another file.
void changeFiles(const Installation& eep)
{
    int index = 0;
    QDirIterator files(eep.resources(), {QStringLiteral("*.gsb"), QStringLiteral("*.mod2")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths.append(files.next());
    paths.sort();
    for (const QString& path : paths) {
        if (++index % (path.endsWith(QLatin1String(".gsb")) ? 3 : 4) != 0)
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("+");  // into the trailer, which both readers keep
    }
}

// A build killed at any moment between its start and its end leaves a
// database that opens and that the check reports as faulty, never one that
// checks sound with part of its rows; the next build succeeds and gives the
// rows of a build that was not interrupted.
TEST(DbCommandKill, ABuildKilledHalfWayLeavesAFaultyDatabaseAndTheNextBuildSucceeds)
{
    const EepTreeGenerator::Options tree{1500, 5, 0.05};
    Installation eep;
    Installation twin;  // the same files, built without interruption
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), tree, summary));
    ASSERT_TRUE(EepTreeGenerator::generate(twin.resources(), tree, summary));
    const QStringList build = {"db", "build", "--resbase", eep.resources(), "--db-folder", eep.databaseFolder()};
    const QStringList update = build + QStringList{"--update"};

    // A full build.
    ASSERT_TRUE(killHalfWay(eep, build)) << "the build ended before it could be killed";
    clsADO db;
    db.file = eep.databaseFile();
    EXPECT_TRUE(db.openDB(kPassword)) << qPrintable(db.lastError());
    db.closeDB();
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank ist fehlerhaft"));
    const ProcessResult again = cli(update);
    EXPECT_EQ(again.exitCode, 0) << qPrintable(again.err);
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("Fertig\n")));
    EXPECT_EQ(eep.check(), QString());
    EXPECT_EQ(eep.indexes(), kIndexes);  // the killed build had not made them yet
    ASSERT_FALSE(twin.build().failed);
    EXPECT_EQ(eep.dump(), twin.dump());

    // An update of changed files: the database keeps its rows and still checks as faulty.
    changeFiles(eep);
    changeFiles(twin);
    ASSERT_TRUE(killHalfWay(eep, update)) << "the update ended before it could be killed";
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank ist fehlerhaft"));
    EXPECT_GE(eep.rows(QStringLiteral("SELECT COUNT(*) FROM gsbfiles")).value(0).toInt(), summary.readableModels);
    const ProcessResult next = cli(update);
    EXPECT_EQ(next.exitCode, 0) << qPrintable(next.err);
    EXPECT_EQ(eep.check(), QString());
    ASSERT_FALSE(twin.build(true).failed);
    EXPECT_EQ(eep.dump(), twin.dump());
}
#endif

}  // namespace
