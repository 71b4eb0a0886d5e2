// trassomat-cli catalogue, run as a process on the small installation.

#include "CatalogueFixtures.h"
#include "TerminalProcess.h"
#include "TestEnvironment.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QMap>

using namespace CatalogueFixtures;
using TestEnvironment::ProcessResult;

namespace {

// Folder with the stored catalogue pages, taken from a macro defined outside the sources; the
// first test compares its run with the subfolder small.
const QString kData = QStringLiteral(TRASSOMAT_TEST_DATA);

// gtest makes a new fixture object for each test, so every test starts with its own temporary
// installation and may change files and rights in it freely. The stored home page is the one thing
// outside that folder, which is why TearDown has to delete it again.
class CatalogueCommand : public ::testing::Test {
protected:
    // A fatal failure in here skips the test body, so no test runs the program without a database.
    // The order matters: the model files must be there before the database is built from them.
    void SetUp() override
    {
        eep.writeSmall();
        ASSERT_FALSE(eep.buildDatabase().failed());
        // The child reads the same sandboxed settings as this test.
        SettingsStore().SettingWrite(QStringLiteral("Settings"), QStringLiteral("Homepage"), kHomePage);
    }
    // gtest calls this even when SetUp failed half way, so the entry does not stay behind for
    // later tests.
    void TearDown() override { SettingsStore().SettingDelete(QStringLiteral("Settings"), QStringLiteral("Homepage")); }

    // The target is a parameter because the refusal tests aim at other places than eep.target();
    // the options in more follow the fixed arguments.
    ProcessResult cli(const QString& target, const QStringList& more)
    {
        // Both folders are named on the command line so that the child works on this test's
        // installation.
        return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"),
                                    QStringList{QStringLiteral("catalogue"), target, QStringLiteral("--resbase"),
                                                eep.resources(), QStringLiteral("--db-folder"), eep.databaseFolder()} +
                                        more,
                                    120000);
    }

    Installation eep;
};

// The loop below goes through the expected files, so a missing or changed file fails here, but an
// additional one does not; the exact list of files is checked in OneCatalogueWithoutPictures.
TEST_F(CatalogueCommand, WritesTheCatalogueAsTheTabDoes)
{
    const ProcessResult result = cli(eep.target(), {"--eep", "6", "--lights", "--axes", "--quality", "0"});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    // The whole output is compared, so one more line would fail. The 6 models are the six .gsb
    // files of writeSmall(): three in Häuser alt, one in Industrie and two in Loks.
    EXPECT_EQ(result.out, QStringLiteral("catalogue: %1 (6 models)\nsearch: %2\nlog: %3 (5 entries)\n")
                              .arg(QDir::toNativeSeparators(eep.output(QStringLiteral("index.html"))),
                                   QDir::toNativeSeparators(eep.output(QStringLiteral("suche.html"))),
                                   QDir::toNativeSeparators(eep.output(QStringLiteral("Modellkatalog.log")))));
    const QString expected = QDir(kData).filePath(QStringLiteral("small"));
    for (const QString& file : filesBelow(expected)) {
        if (file != QLatin1String("index.html")) {  // the time and the computer differ
            // A file the run did not write reads as "<missing>" and shows up as a difference under
            // its name.
            EXPECT_EQ(bytesOf(eep.output(file)), bytesOf(QDir(expected).filePath(file))) << qPrintable(file);
        }
    }
    // Only the size of the picture is compared, not its pixels. A picture that is missing or
    // cannot be decoded gives a null QImage of size 0x0 and fails as well.
    EXPECT_EQ(QImage(eep.output(QStringLiteral("Bilder/Immobilien/Häuser alt/Stall2.jpg"))).size(), QSize(225, 361));
}

#ifndef Q_OS_WIN
// The phases name the model folders, which are longer than the room a
// terminal of 80 columns leaves beside the bar: they are cut, never wrapped.
TEST_F(CatalogueCommand, TheProgressBarStaysOnOneLineOfAnEightyColumnTerminal)
{
    const std::optional<TerminalRun> run =
        runCliOnTerminal({"catalogue", eep.target(), "--resbase", eep.resources(), "--db-folder", eep.databaseFolder(),
                          "--eep", "6", "--no-pictures"},
                         120000, 80);
    // GTEST_SKIP leaves the test, so run holds a value in everything below.
    if (!run)
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(run->result.exitCode, 0) << run->terminal.toStdString();
    // Looked for in the raw output, because the finished screen need not show a phase that was
    // drawn over later.
    EXPECT_TRUE(run->terminal.contains("reading the models of ")) << run->terminal.toStdString();
    const TerminalScreen screen = terminalScreen(run->terminal, 80);
    EXPECT_TRUE(screen.unknown.isEmpty()) << qPrintable(screen.unknown.join(", "));
    // The two lines are the bar and the empty line after its final line break. A bar that wrapped
    // even once would leave a third.
    ASSERT_EQ(screen.lines.size(), 2) << qPrintable(screen.lines.join('\n'));
    EXPECT_EQ(screen.lines[1], QString());
    // Strictly less than 80: a character in the last column can already make a terminal wrap.
    EXPECT_LT(screen.lines[0].size(), 80);
    EXPECT_TRUE(screen.lines[0].endsWith(QStringLiteral("] 100%"))) << qPrintable(screen.lines[0]);
}
#endif

#ifndef Q_OS_WIN
// Folders this user cannot write are named with the system's reason.
TEST_F(CatalogueCommand, FoldersThatCannotBeWrittenAreToldWithTheSystemsReason)
{
    // The same run is needed twice, once with the target closed and once with the database folder
    // closed, so only the rights differ between the two.
    const auto withoutAccess = [this](const QString& target) {
        return TestEnvironment::withoutWriteAccess(QStringLiteral("TRASSOMAT_CLI"),
                                                   {"catalogue", target, "--resbase", eep.resources(), "--db-folder",
                                                    eep.databaseFolder(), "--eep", "6", "--no-pictures"},
                                                   120000);
    };
    ASSERT_TRUE(QDir().mkpath(eep.target()));
    ASSERT_TRUE(TestEnvironment::takeWriteAccess(eep.target()));
    const ProcessResult target = withoutAccess(eep.target());
    // EXPECT and not ASSERT from here to giveWriteAccess(): a fatal failure would leave the test
    // with the folder still closed.
    EXPECT_EQ(target.exitCode, 1);
    EXPECT_TRUE(target.err.endsWith(QStringLiteral(": Permission denied\n"))) << qPrintable(target.err);
    EXPECT_TRUE(target.err.contains(QDir::toNativeSeparators(eep.target()))) << qPrintable(target.err);
    // The second half needs the target open again, as otherwise it would fail for the first reason
    // and never get to the journal.
    TestEnvironment::giveWriteAccess(eep.target());

    // The database keeps the descriptions for the next run: its folder must take the journal.
    ASSERT_TRUE(QFile::setPermissions(eep.target(), QFile::permissions(eep.target()) | QFile::WriteOther));
    ASSERT_TRUE(TestEnvironment::takeWriteAccess(eep.databaseFolder()));
    const QString database = DatabaseCheck::databaseFile(eep.databaseFolder());
    // The database file itself stays writable, so what fails is creating the journal, a new file
    // beside it that needs write access to the folder.
    QFile::setPermissions(database, QFile::permissions(database) | QFile::WriteOther);
    const ProcessResult journal = withoutAccess(eep.target());
    // Given back before the checks, so that the folder is open again whatever they find.
    TestEnvironment::giveWriteAccess(eep.databaseFolder());
    EXPECT_EQ(journal.exitCode, 1) << qPrintable(journal.out);
    EXPECT_TRUE(
        journal.err.contains(QStringLiteral("(%1-journal: Permission denied)").arg(QDir::toNativeSeparators(database))))
        << qPrintable(journal.err);
}
#endif

// Neither neu nor Katalog exists before the run, so it also has to create a target of two levels.
TEST_F(CatalogueCommand, OneCatalogueWithoutPictures)
{
    const ProcessResult result =
        cli(eep.path(QStringLiteral("neu/Katalog")), {"--eep", "5", "--by-folder", "--no-pictures"});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    const QStringList files = filesBelow(eep.path(QStringLiteral("neu/Katalog")));
    // One page for each of the three model folders, and neither a Bilder folder nor a log. The
    // order is that of filesBelow(), by character code: the dot first, then capitals, so Kata1
    // comes before index.html.
    EXPECT_EQ(files,
              QStringList({".trassomat-katalog", "Kata1/Immobilien_Häuser alt.html", "Kata1/Immobilien_Industrie.html",
                           "Kata1/Rollmaterial_Loks.html", "index.html", "kat1.gif", "kata1.html", "navi1.html",
                           "startseite1.html", "suche-daten.js", "suche.html", "tannwald.gif"}));
    // A page that was not written would read as "<missing>" and pass here; the list above is what
    // proves that it exists.
    EXPECT_FALSE(
        bytesOf(eep.path(QStringLiteral("neu/Katalog/Kata1/Immobilien_Industrie.html"))).contains("../Bilder"));
}

TEST_F(CatalogueCommand, RefusesAFolderHoldingTheUsersPicturesAndStartPage)
{
    // QMap keeps its keys sorted, Bilder before index.html, which is also the order of
    // filesBelow(); the comparison with own.keys() below depends on that.
    const QMap<QString, QByteArray> own = {{"Bilder/Urlaub/photo.jpg", "ein Foto"}, {"index.html", "meine Startseite"}};
    for (auto file = own.begin(); file != own.end(); ++file)
        ASSERT_TRUE(EepFileBuilders::writeFile(eep.output(file.key()), file.value()));
    // --update must not be a way round the refusal, so both runs have to end with the same
    // message.
    for (const QStringList& options : {QStringList{"--eep", "6"}, QStringList{"--eep", "6", "--update"}}) {
        const ProcessResult result = cli(eep.target(), options);
        EXPECT_EQ(result.exitCode, 1) << qPrintable(options.join(' '));
        EXPECT_EQ(result.err, QStringLiteral("trassomat-cli catalogue: %1 holds files the catalogue did not write "
                                             "(such as Urlaub/photo.jpg); choose another folder\n")
                                  .arg(QDir::toNativeSeparators(eep.output(QStringLiteral("Bilder")))));
        EXPECT_TRUE(result.out.isEmpty());
        // Names and bytes are both checked: the refused run may neither add, remove nor rewrite a
        // file, not even its own marker file.
        EXPECT_EQ(filesBelow(eep.target()), own.keys());
        for (auto file = own.begin(); file != own.end(); ++file)
            EXPECT_EQ(bytesOf(eep.output(file.key())), file.value());
    }
    // The start page alone is the user's too.
    ASSERT_TRUE(QDir(eep.output(QStringLiteral("Bilder"))).removeRecursively());
    // With Bilder gone the first reason for refusing no longer applies, so this run has to reach
    // the check of index.html.
    const ProcessResult result = cli(eep.target(), {"--eep", "6"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("%1 was not written by the catalogue and would be replaced")
                                        .arg(QDir::toNativeSeparators(eep.output(QStringLiteral("index.html"))))))
        << qPrintable(result.err);
    EXPECT_EQ(bytesOf(eep.output(QStringLiteral("index.html"))), "meine Startseite");
}

TEST_F(CatalogueCommand, RefusesWhatTheTabRefuses)
{
    // Each case breaks one condition: no EEP version given, a target that lies above the resource
    // and database folders, and a target that is an existing file. The error is only a part of the
    // message, hence contains() below.
    const struct {
        QString target;
        QStringList options;
        QString error;
    } cases[] = {
        {eep.target(), {}, "the EEP version is unknown or not supported (4, 5 or 6); give one with --eep N"},
        {eep.root(), {"--eep", "6"}, "lies in " + QDir::toNativeSeparators(eep.root())},
        {eep.path(QStringLiteral("Resourcen/Gleisstile/Gleise/Stil.def")), {"--eep", "6"}, "is not a folder"},
    };
    for (const auto& [target, options, error] : cases) {
        const ProcessResult result = cli(target, options);
        EXPECT_EQ(result.exitCode, 1) << qPrintable(target);
        EXPECT_TRUE(result.err.contains(error)) << qPrintable(result.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
    // Counts files only; an empty folder left in the target would not be noticed.
    EXPECT_TRUE(filesBelow(eep.target()).isEmpty());

    // Comes last because the database is built only in SetUp and the cases above must fail for
    // their own reasons, not for its absence.
    ASSERT_TRUE(QFile::remove(DatabaseCheck::databaseFile(eep.databaseFolder())));
    const ProcessResult missing = cli(eep.target(), {"--eep", "6"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Datenbank existiert nicht"))) << qPrintable(missing.err);
}

}  // namespace
