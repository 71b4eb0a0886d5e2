/*
 * Runs the command line's terrain command as a separate process on a layout in a temporary folder,
 * and checks exit code, output, map file and backup. Expected maps are computed in the test
 * process by the same generator with the same seed and parameters, so a save can be compared byte
 * for byte. Failing calls must leave the map as it was, with exit code 2 for wrong arguments and 1
 * for files that cannot be used or saved. To test two overlapping runs, one process is held
 * between reading and saving while another runs to its end.
 */
#include "landscape/BmpFile.h"
#include "landscape/TerrainGenerator.h"
#include "TestEnvironment.h"

#include "FileTraps.h"
#include "LandscapeFixtures.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

using fixtures::readFile;

namespace {

TestEnvironment::ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"),
                                QStringList{QStringLiteral("terrain")} + arguments, 120000);
}

// Works on a copy, so `start` can serve as the input of several comparisons. A new SeededRandom
// starts the sequence afresh, as a new process does with the same seed.
HeightMap coreRun(const HeightMap& start, quint32 seed, const TerrainParameters& p)
{
    HeightMap map = start;
    SeededRandom random(seed);
    fixtures::RecordingJob job;
    TerrainGenerator(random, p).run(map, job);
    return map;
}

#ifdef Q_OS_LINUX
// A run of the command line held between reading the map and saving it: its
// standard output is a pipe filled to the brim, so the "seed: N" it prints
// after reading waits until the test empties the pipe. The system tells when
// the run has read the map (the map file closed after reading).
class HeldRun {
public:
    HeldRun(const QStringList& arguments, const QString& map)
    {
        // The watch must be in place before the process starts, or the run could close the map
        // unnoticed. It must also follow the test's own reading of the map, whose close would
        // raise the same event. If a step fails, m_started stays false and the destructor closes
        // what was opened.
        m_watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_watch < 0 || ::inotify_add_watch(m_watch, QFile::encodeName(map).constData(), IN_CLOSE_NOWRITE) < 0 ||
            ::pipe2(m_pipe, O_CLOEXEC) != 0)
            return;
        ::fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
        const char byte = 'x';
        // Bytes go in one at a time until the pipe takes no more; a larger block could be turned
        // away with some room still left, enough for the short seed line to pass. The count is
        // kept for finish().
        while (::write(m_pipe[1], &byte, 1) == 1)
            ++m_filled;
        // The run must wait on its output, not fail on it.
        ::fcntl(m_pipe[1], F_SETFL, 0);
        // Runs in the child before the program is loaded. dup2() puts the pipe in place of
        // standard output, and the copy stays open through exec although the pipe itself is marked
        // close-on-exec.
        m_process.setChildProcessModifier([out = m_pipe[1]] { ::dup2(out, 1); });
        m_process.start(qEnvironmentVariable("TRASSOMAT_CLI"), QStringList{QStringLiteral("terrain")} + arguments);
        ::close(m_pipe[1]);
        // With the test's write end closed, finish() sees the end of the output once the run
        // exits. The -1 keeps the destructor from closing the descriptor again.
        m_pipe[1] = -1;
        m_started = m_process.waitForStarted(30000);
    }
    ~HeldRun()
    {
        for (const int fd : {m_watch, m_pipe[0], m_pipe[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool started() const { return m_started; }

    // Waits until the run has read the map; false when it ended or never did.
    bool waitUntilRead()
    {
        pollfd watch{m_watch, POLLIN, 0};
        return m_started && ::poll(&watch, 1, 60000) == 1;
    }

    // Lets the run go on to its end.
    TestEnvironment::ProcessResult finish()
    {
        QByteArray out;
        char buffer[4096];
        // Emptying the pipe is what releases the run, so it must come before waitForFinished(), or
        // both sides would wait. read() returns 0 when the run has ended and its end of the pipe
        // is closed.
        for (ssize_t n; (n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, n);
        TestEnvironment::ProcessResult result;
        if (!m_process.waitForFinished(120000))
            return result;
        result.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        // The first m_filled bytes are the filler written by the constructor; the run's own output
        // begins after them.
        result.out = QString::fromUtf8(out.mid(m_filled));
        result.err = QString::fromUtf8(m_process.readAllStandardError());
        return result;
    }

private:
    QProcess m_process;
    int m_watch = -1;
    int m_pipe[2] = {-1, -1};
    qint64 m_filled = 0;
    bool m_started = false;
};
#endif

class TerrainCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        layout = fixtures::makeLayout(dir.path(), QStringLiteral("Hafen"), original);
        mapPath = dir.filePath(QStringLiteral("HafenH.bmp"));
        backupPath = dir.filePath(QStringLiteral("HafenH.bak"));
    }

    QTemporaryDir dir;
    // At 24 bits a row of 57 pixels takes 171 bytes, and BMP pads it to 172, so the comparisons
    // cover the padding too.
    HeightMap original = fixtures::terrainMap(57, 43);
    QString layout;
    QString mapPath;
    QString backupPath;
};

}  // namespace

TEST_F(TerrainCommand, SameSeedGivesTheCoreBytesAndTheBackupFollowsEachSave)
{
    const QByteArray originalBytes = readFile(mapPath);
    // Both spellings of an option are covered, with a space and with "=". The core gets the same
    // values below in the order minimum, maximum, mountains, size, smoothing, unevenness.
    const auto first = cli({layout, "--seed", "4242", "--smooth", "2", "--uneven=30", "--mountains", "50",
                            "--size", "12", "--min", "-10", "--max", "0"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("seed: 4242\n")));
    const HeightMap expected = coreRun(original, 4242, {-10, 0, 50, 12, 2, 30});
    EXPECT_EQ(readFile(mapPath), BmpFile::encodeBmp(expected));
    EXPECT_EQ(readFile(backupPath), originalBytes);

    // The second run starts from the first one's result and sets nothing but the seed, which must
    // equal the default parameters. Its backup replaces the first, so the original's bytes are
    // gone by then.
    const auto second = cli({layout, "--seed", "4242"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(readFile(backupPath), BmpFile::encodeBmp(expected));
    EXPECT_EQ(readFile(mapPath), BmpFile::encodeBmp(coreRun(expected, 4242, {})));
    // Not a terminal: no progress bar in the output.
    EXPECT_TRUE(second.err.isEmpty());
}

TEST_F(TerrainCommand, WithoutASeedItPrintsTheOneItUsed)
{
    const auto result = cli({layout});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QRegularExpressionMatch seed =
        QRegularExpression(QStringLiteral("^seed: (\\d+)\n")).match(result.out);
    ASSERT_TRUE(seed.hasMatch()) << result.out.toStdString();
    EXPECT_EQ(readFile(mapPath), BmpFile::encodeBmp(coreRun(original, seed.captured(1).toUInt(), {})));
}

TEST_F(TerrainCommand, UsageErrorsChangeNothing)
{
    const QByteArray before = readFile(mapPath);
    // Several values lie one step outside their range, such as -11 where the range starts at -10.
    // A --min of 10 is refused although it is below the --max of 50, because the limit 9 is fixed.
    // In the last row both numbers are in range, and being equal is the error.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{}, "missing argument LAYOUT.anl3"},
        {{layout, layout}, "unexpected argument"},
        {{layout, "--hills", "3"}, "unknown option '--hills'"},
        {{layout, "--min"}, "--min needs a value"},
        {{layout, "--min", "-11"}, "--min needs a number from -10 to 9, not '-11'"},
        {{layout, "--min", "10", "--max", "50"}, "--min needs a number from -10 to 9"},
        {{layout, "--max", "101"}, "--max needs a number from 0 to 100"},
        {{layout, "--max", "-1"}, "--max needs a number from 0 to 100"},
        {{layout, "--mountains", "0"}, "--mountains needs a number from 1 to 50"},
        {{layout, "--size", "201"}, "--size needs a number from 1 to 200"},
        {{layout, "--smooth", "11"}, "--smooth needs a number from 0 to 10"},
        {{layout, "--uneven", "x"}, "--uneven needs a number from 0 to 100, not 'x'"},
        {{layout, "--seed", "-1"}, "--seed needs a number from 0 to 4294967295"},
        {{layout, "--min", "3", "--max", "3"}, "--min (3) must be below --max (3)"},
    };
    for (const auto& c : cases) {
        const auto result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("usage: trassomat-cli terrain LAYOUT.anl3")));
    }
    EXPECT_EQ(readFile(mapPath), before);
    EXPECT_FALSE(QFileInfo::exists(backupPath));
}

// The command line prints the English text of the failure whose German text
// the window shows (LandscapeTabTest); a FIFO must not hold it.
TEST_F(TerrainCommand, AMapThatIsNoRegularFileIsRefusedWithTheSystemsReason)
{
    const FileTraps traps(dir.path(), QStringLiteral("H.bmp"));
    for (const FileTraps::Trap& trap : traps.traps()) {
        // A shorter limit than in cli(), since a run that hangs on opening the file would use up
        // all of it.
        const auto result = TestEnvironment::run(
            QStringLiteral("TRASSOMAT_CLI"),
            {QStringLiteral("terrain"), trap.path.chopped(5) + QStringLiteral(".anl3"), "--seed", "1"}, 20000);
        EXPECT_EQ(result.exitCode, 1) << trap.name;
        EXPECT_EQ(result.err.toStdString(), QStringLiteral("trassomat-cli terrain: cannot open height map %1: %2\n")
                                                .arg(trap.path, trap.english)
                                                .toStdString());
        // Not even the seed line is printed, so the map must be opened before the run announces
        // its seed.
        EXPECT_TRUE(result.out.isEmpty()) << trap.name;
    }
    EXPECT_EQ(readFile(mapPath), fixtures::bmpBytes(original));
}

TEST_F(TerrainCommand, UnreadableInputFailsWithoutWriting)
{
    fixtures::writeFile(dir.filePath(QStringLiteral("Leer.anl3")), QByteArray("x"));
    fixtures::writeFile(dir.filePath(QStringLiteral("AltH.bmp")),
                        fixtures::bmpBytes(fixtures::terrainMap(4, 4), {.compression = 1}));
    fixtures::writeFile(dir.filePath(QStringLiteral("Alt.anl3")), QByteArray("x"));
    const struct {
        QString argument;
        const char* message;
    } cases[] = {
        {mapPath, "is not a layout file (*.anl3)"},
        {dir.filePath(QStringLiteral("Leer.anl3")), "LeerH.bmp not found"},
        {dir.filePath(QStringLiteral("Alt.anl3")), "is compressed (compression 1)"},
    };
    for (const auto& c : cases) {
        const auto result = cli({c.argument, "--seed", "1"});
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_FALSE(result.out.contains(QStringLiteral("saved")));
    }
    // The five are Hafen.anl3, HafenH.bmp, Leer.anl3, AltH.bmp and Alt.anl3; a backup or other
    // file left by a refused run would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST_F(TerrainCommand, EveryPhaseTheGeneratorReportsHasAnEnglishForm)
{
    HeightMap map = original;
    SeededRandom random(3);
    fixtures::RecordingJob job;
    TerrainGenerator(random, TerrainParameters{-1, 10, 10, 30, 2, 10}).run(map, job);
    ASSERT_GE(job.phases.size(), 10);
    ASSERT_EQ(job.englishPhases.size(), job.phases.size());
    const QStringList& english = job.englishPhases;
    for (qsizetype i = 0; i < english.size(); ++i) {
        const QString& text = english[i];
        EXPECT_NE(text, job.phases[i]);
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
            << text.toStdString();
    }
    // The window's texts are unchanged; the passes keep their number.
    EXPECT_TRUE(job.phases.contains(QStringLiteral("Landschaft Glätten2...")));
    EXPECT_TRUE(english.contains(QStringLiteral("Smoothing the terrain, pass 2...")));
    EXPECT_TRUE(english.contains(QStringLiteral("Smoothing mountains, pass 1...")));
    EXPECT_EQ(english.last(), QStringLiteral("Done"));
}

// The window or another command saving the same map at this moment: the run
// says so and leaves map and backup alone.
TEST_F(TerrainCommand, AMapBeingSavedElsewhereIsLeftAlone)
{
    const QByteArray originalBytes = readFile(mapPath);
    // The lock's name is the map's path with ".lock" added, and the command must use the same one
    // for the two to meet. tryLock(0) does not wait.
    QLockFile otherRun(mapPath + QStringLiteral(".lock"));
    ASSERT_TRUE(otherRun.tryLock(0));
    const auto refused = cli({layout, "--seed", "7"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("being saved by another run"))) << refused.err.toStdString();
    EXPECT_EQ(readFile(mapPath), originalBytes);
    EXPECT_FALSE(QFileInfo::exists(backupPath));

    otherRun.unlock();
    const auto saved = cli({layout, "--seed", "7"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.out.contains(QStringLiteral(", backup ")));
    EXPECT_EQ(readFile(backupPath), originalBytes);
}

// Two runs at once on one layout: A reads the map, B saves its own, then A
// would save. A must not make B's map the backup, or the original would be
// gone: it saves nothing and says why; the original stays B's backup.
TEST_F(TerrainCommand, ARunWhoseMapAnotherRunSavedMeanwhileSavesNothing)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "holding a run between reading and saving needs Linux's inotify";
#else
    const QByteArray originalBytes = readFile(mapPath);
    HeldRun first({layout, "--seed", "11"}, mapPath);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.waitUntilRead());

    // The first run is still blocked on its output, so this one reads, saves and ends in between.
    // That it can save shows that no lock is held while a run merely waits after reading.
    const auto second = cli({layout, "--seed", "22"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    const QByteArray secondMap = BmpFile::encodeBmp(coreRun(original, 22, {}));
    ASSERT_TRUE(readFile(mapPath) == secondMap);

    const auto refused = first.finish();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, QStringLiteral("seed: 11\n"));
    EXPECT_EQ(refused.err, QStringLiteral("trassomat-cli terrain: cannot save height map %1: it has changed since it "
                                          "was read (by another run?); nothing was saved, the map stays as it is\n")
                               .arg(mapPath));
    // Compared as a whole: a map's bytes printed help nobody.
    EXPECT_TRUE(readFile(mapPath) == secondMap);
    EXPECT_TRUE(readFile(backupPath) == originalBytes);
    // The exact list also shows that neither run left a lock or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Hafen.anl3", "HafenH.bak", "HafenH.bmp"}));
#endif
}
