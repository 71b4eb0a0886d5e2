// trassomat-cli preview and trassomat --preview run as processes on model
// folders built in code.

#include "FileTraps.h"
#include "PreviewFixtures.h"
#include "TestEnvironment.h"
#include "preview/PreviewRenderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>

using namespace PreviewFixtures;

namespace {

// Each call starts a process of its own, so two calls in one test share nothing but the files on
// disk.
TestEnvironment::ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run("TRASSOMAT_CLI", arguments);
}

// A file that cannot be opened yields "<missing>" instead of an empty array, so a deleted file is
// told apart from an emptied one when the result is compared.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A signal of two meshes, built anew for each test because gtest makes a fresh fixture object
// every time. The output folder therefore starts empty, which the tests that list or count its
// files rely on.
class PreviewCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names use backslashes below the resource folder: this mesh becomes
        // Modelle/Signale/Mast.mod2, while the model goes to Signale/Signale/Signal.gsb beside
        // "Modelle". The shield's box ends at y = -0.1, where the mast's begins, and covers z 4 to
        // 5.5 of the mast's 0 to 6.
        folder.writeMesh("Signale\\Mast", mesh({box({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 6}, 3)}));
        folder.writeMesh("Signale\\Schirm", mesh({box({-0.4f, -0.3f, 4}, {0.4f, -0.1f, 5.5f}, 7)}));
        model = folder.writeModel("Signale\\Signale\\Signal.gsb", {"Signale\\Mast", "Signale\\Schirm"});
    }
    // Only builds the path and creates nothing, so a test can name a file that must not exist
    // afterwards.
    QString out(const QString& name) const { return output.filePath(name); }

    ResourceFolder folder;
    QTemporaryDir output;
    QString model;
};

}  // namespace

TEST_F(PreviewCommand, WritesAPngOfTheCatalogueSizeByDefault)
{
    const auto r = cli({"preview", model, out("signal.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "saved " + QDir::toNativeSeparators(out("signal.png")) + " (225 x 361)\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    QImageReader reader(out("signal.png"));
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(225, 361));
    // Something is drawn: the middle column crosses the mast.
    QImage empty(225, 361, QImage::Format_RGB32);
    // The reference picture has the same size but no model. The loaded PNG is converted to its
    // RGB32 format first, as a PNG may load in another one. The bound of 200 is small against the
    // 225 x 361 = 81225 pixels of the picture.
    PreviewRenderer::renderEmpty(empty);
    EXPECT_GT(modelPixels(image.convertToFormat(QImage::Format_RGB32), empty), 200);
}

TEST_F(PreviewCommand, TheViewOptionsChangeThePictureAndTakeCommas)
{
    ASSERT_EQ(cli({"preview", model, out("a.png")}).exitCode, 0);
    // Spells out the default view, with a comma as the decimal sign in "2,6". The comparison of a
    // and b below thus checks the defaults and the reading of the comma at once.
    ASSERT_EQ(cli({"preview", model, out("b.png"), "--rotation", "2,6", "--tilt", "1.2", "--zoom", "2"}).exitCode, 0);
    // The form with "=" is accepted as well as the value in an argument of its own.
    ASSERT_EQ(cli({"preview", model, out("c.png"), "--rotation=5"}).exitCode, 0);
    ASSERT_EQ(cli({"preview", model, out("d.png"), "--zoom", "6", "--size", "100x80"}).exitCode, 0);
    const QImage a(out("a.png")), b(out("b.png")), c(out("c.png")), d(out("d.png"));
    EXPECT_EQ(a, b);  // the defaults are the catalogue's first picture
    EXPECT_NE(a, c);
    EXPECT_EQ(d.size(), QSize(100, 80));
}

TEST_F(PreviewCommand, WritesJpegWithTheSlidersQuality)
{
    for (const QString& name : {QString("low.jpg"), QString("high.JPG"), QString("top.jpeg")}) {
        // 0 and 255 are the ends of the accepted range; 256 and -1 are usage errors in
        // MalformedOptionsAreUsageErrors.
        const QString quality = name.startsWith("low") ? "0" : "255";
        const auto r = cli({"preview", model, out(name), "--quality", quality, "--size", "450x722"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QImageReader reader(out(name));
        // The three names cover both endings and an upper-case one; each must select JPEG.
        EXPECT_EQ(reader.format(), "jpeg") << name.toStdString();
    }
    EXPECT_LT(QFileInfo(out("low.jpg")).size(), QFileInfo(out("high.JPG")).size());
}

TEST_F(PreviewCommand, FindsTheMeshesBelowTheModelsOwnResourceFolderOrResbase)
{
    // Without --resbase, the folder above the model that holds "Modelle".
    EXPECT_EQ(cli({"preview", model, out("own.png")}).exitCode, 0);
    // --resbase wins: an empty resource folder lacks the meshes.
    QTemporaryDir other;
    QDir(other.path()).mkpath("Modelle");
    // The same model has just been drawn without the option, so only the other resource folder can
    // cause this failure.
    const auto r = cli({"preview", model, out("other.png"), "--resbase", other.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("mesh \"Signale\\Mast\" is missing")) << r.err.toStdString();
}

// A model names a mesh once per element; a missing one is told once, however
// often it is named (a house of thousands of walls), also under another case
// or with its ".mod2" ending.
TEST_F(PreviewCommand, AMissingMeshIsToldOncePerModel)
{
    // Round 0 adds Mast, Fehlt and "Auch weg", which fixes both the order of the two messages and
    // the spelling in the first. Over all rounds Fehlt is named 3000 times, 1000 times in each of
    // three spellings, and "Auch weg" 30 times.
    QStringList names;
    for (int i = 0; i < 3000; ++i) {
        names << "Signale\\Mast";
        names << (i % 3 == 0 ? "Signale\\Fehlt" : i % 3 == 1 ? "Signale\\Fehlt.mod2" : "signale\\Fehlt");
        if (i % 100 == 0)
            names << "Signale\\Auch weg";
    }
    const QString many = folder.writeModel("Signale\\Gross.gsb", names);
    const auto r = cli({"preview", many, out("gross.png")});
    EXPECT_EQ(r.exitCode, 1);
    // The count is asserted, not just expected, because lines[0] and lines[1] are read below and a
    // shorter list would be indexed out of range.
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.err.left(2000).toStdString();
    EXPECT_TRUE(lines[0].contains("mesh \"Signale\\Fehlt\" is missing")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("mesh \"Signale\\Auch weg\" is missing")) << lines[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(out("gross.png")));
}

// The check of the model preview window: exit 1 with the reason, nothing written.
TEST_F(PreviewCommand, RefusesModelsThePreviewWindowWouldNotShow)
{
    // This mesh exists on disk, so the model that names it is refused for the name alone and not
    // because a file is missing.
    folder.writeMesh("Signale\\Brod2", mesh({box({0, 0, 0}, {1, 1, 1}, 3)}));
    // The explicit length 4 keeps the three zero bytes; without it the array would end before the
    // first of them.
    EepFileBuilders::writeFile(folder.path() + "/Signale/Kaputt.gsb", QByteArray("\x05\x00\x00\x00", 4) + "basis");
    struct Case {
        QString model;
        QString reason;
    };
    const Case cases[] = {
        {folder.writeModel("Signale\\Fehlt.gsb", {"Signale\\Mast", "Signale\\Fehlt"}),
         "mesh \"Signale\\Fehlt\" is missing: no file "},
        {folder.writeModel("Signale\\Brot.gsb", {"Signale\\Brod2"}),
         "mesh name \"Signale\\Brod2\" ends in \"od2\" after its \".mod2\" ending is cut"},
        {folder.path() + "/Signale/Kaputt.gsb", "cannot read the model: "},
        {folder.path() + "/Signale/GibtEsNicht.gsb", "cannot read the model: "},
    };
    for (const Case& c : cases) {
        const auto r = cli({"preview", c.model, out("refused.png")});
        EXPECT_EQ(r.exitCode, 1) << c.model.toStdString();
        // Only the start of the message is compared, since some reasons go on with text the table
        // leaves open, such as the place searched after "no file ".
        EXPECT_TRUE(r.err.startsWith("trassomat-cli preview: " + QDir::toNativeSeparators(c.model) + ": " + c.reason))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(out("refused.png")));
    }
}

TEST_F(PreviewCommand, AnUnreadableMeshIsAWarningAndTheRestIsDrawn)
{
    // Overwrites the shield's file with a single byte. The file is still there, so this is not the
    // missing mesh that refuses the whole model: the program warns on the error output, draws the
    // mast and ends with 0.
    folder.writeMeshBytes("Signale\\Schirm", QByteArray("\x11", 1));
    const auto r = cli({"preview", model, out("partly.png")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.startsWith("trassomat-cli preview: warning: mesh \"Signale\\Schirm\"")) << r.err.toStdString();
    EXPECT_EQ(QImage(out("partly.png")).size(), QSize(225, 361));
}

TEST_F(PreviewCommand, AFileThatCannotBeWrittenFails)
{
    // The folders on the way to the file do not exist, and the program is expected to fail rather
    // than create them.
    const auto r = cli({"preview", model, out("no/such/folder/x.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("trassomat-cli preview: cannot write ")) << r.err.toStdString();
}

// The files in the output folder, sorted.
QStringList filesIn(const QTemporaryDir& dir)
{
    // Hidden and System are needed to see everything: a temporary file may begin with a dot, and
    // FIFOs or links that lead nowhere are listed only as system entries. The sorting by name lets
    // callers compare with a fixed list.
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(PreviewCommand, AFullDiskFailsWithTheSystemsReasonAndLeavesTheOldPicture)
{
    for (const QString& name : {QString("voll.png"), QString("voll.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const QString missing = out("neu-" + name);
        ASSERT_TRUE(EepFileBuilders::writeFile(out(name), "altes Bild"));
        // Each format is tried on a file that exists and on one that does not, as the first must
        // survive and the second must not appear.
        for (const QString& file : {out(name), missing}) {
            TestEnvironment::ProcessResult r;
            {
                // The program inherits the limit: its files stop growing as on a full disk.
                const FileSizeLimit limit(4096);
                // The picture must need more than 4096 bytes for the limit to bite, hence twice
                // the default size in each direction. The result is declared outside the block
                // because the limit is to last for this run only.
                r = cli({"preview", model, file, "--size", "450x722"});
            }
            EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
            // "File too large" is the system's text for a write beyond the size limit; a disk that
            // is really full has another text.
            EXPECT_EQ(r.err,
                      "trassomat-cli preview: cannot write " + QDir::toNativeSeparators(file) + ": File too large\n");
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        // The old content can only survive if the target is not emptied before the new picture is
        // complete.
        EXPECT_EQ(bytesOf(out(name)), "altes Bild");
        // No new file and no temporary one.
        EXPECT_EQ(filesIn(output), QStringList({name}));
        // Without this, voll.png would still be listed in the second round, which expects voll.jpg
        // alone.
        QFile::remove(out(name));
    }
}

TEST_F(PreviewCommand, RefusesTargetsThatAreNoRegularFiles)
{
    const FileTraps traps(output.path(), QStringLiteral(".png"));
    // A reader on the FIFO, so that a program that writes into it does not wait for ever.
    const int reader = ::open(QFile::encodeName(traps.path("FIFO")).constData(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the opening for reading succeed although nobody has the FIFO open for
    // writing yet.
    ASSERT_GE(reader, 0);
    struct Case {
        QString path;
        QString reason;
    };
    // The ending ".png" of the traps is a valid one, so the kind of the target is what gets them
    // refused. /dev/full has no ending at all and must still be reported as a device.
    const Case cases[] = {
        {traps.path("FIFO"), "not a regular file (a FIFO)"},
        {traps.path("folder"), "not a regular file (a directory)"},
        {traps.path("symbolic link loop"), "Too many levels of symbolic links"},
        {"/dev/full", "not a regular file (a device)"},
    };
    for (const Case& c : cases) {
        const auto r = cli({"preview", model, c.path});
        EXPECT_EQ(r.exitCode, 1) << c.path.toStdString();
        EXPECT_EQ(r.err,
                  "trassomat-cli preview: cannot write " + QDir::toNativeSeparators(c.path) + ": " + c.reason + "\n");
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    char byte = 0;
    // The read gives 0 if no writer has the FIFO open and -1 if one has but sent nothing. A result
    // of 1 would mean that a byte had arrived, as the open reader keeps written data in the FIFO.
    EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing was written into the FIFO
    ::close(reader);
    EXPECT_TRUE(QFileInfo(traps.path("folder")).isDir());
    // The folder must be neither replaced by a picture nor given one inside it.
    EXPECT_EQ(QDir(traps.path("folder")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Only the traps themselves.
    EXPECT_EQ(filesIn(output).size(), 3);
}

TEST_F(PreviewCommand, RefusesToWriteOverTheModelsOwnFiles)
{
    // The INI file belongs to Signal.gsb although its name is in capitals, so the program has to
    // find it without regard to case.
    const QString ini = folder.path() + "/Signale/Signale/SIGNAL.INI";
    ASSERT_TRUE(EepFileBuilders::writeFile(ini, "[FileInfo]\r\nName_GER=Signal\r\n"));
    const QString mesh = folder.path() + "/Modelle/Signale/Schirm.mod2";
    ASSERT_TRUE(QFile::link(model, out("verweis.png")));
    // A hard link has its own path and is no symbolic link, so resolving paths cannot show that it
    // is the model; the files themselves must be compared. Creating it needs both temporary
    // folders on one file system.
    ASSERT_EQ(::link(QFile::encodeName(model).constData(), QFile::encodeName(out("hart.png")).constData()), 0);
    struct Case {
        QString out;
        QString reason;
    };
    // In each message the target appears as it was typed, while the reason names the model's file
    // by its plain path, even if the target reached it through "..", "." or a link.
    const Case cases[] = {
        {model, "it is the model file " + QDir::toNativeSeparators(model) + " itself"},
        {folder.path() + "/Signale/../Signale/Signale/./Signal.gsb",
         "it is the model file " + QDir::toNativeSeparators(model) + " itself"},
        {out("verweis.png"), "it is the model file " + QDir::toNativeSeparators(model) + " itself"},
        {out("hart.png"), "it is the model file " + QDir::toNativeSeparators(model) + " itself"},
        {mesh, "it is the model's mesh " + QDir::toNativeSeparators(mesh)},
        {ini, "it is the model's INI file " + QDir::toNativeSeparators(ini)},
    };
    const QByteArray modelBytes = bytesOf(model), meshBytes = bytesOf(mesh), iniBytes = bytesOf(ini);
    for (const Case& c : cases) {
        const auto r = cli({"preview", model, c.out});
        EXPECT_EQ(r.exitCode, 1) << c.out.toStdString();
        EXPECT_EQ(r.err,
                  "trassomat-cli preview: cannot write " + QDir::toNativeSeparators(c.out) + ": " + c.reason + "\n");
    }
    EXPECT_EQ(bytesOf(model), modelBytes);
    EXPECT_EQ(bytesOf(mesh), meshBytes);
    EXPECT_EQ(bytesOf(ini), iniBytes);
    // A refused target must also stay the link it was and not be replaced by a regular file.
    EXPECT_TRUE(QFileInfo(out("verweis.png")).isSymLink());
    // The model still draws.
    EXPECT_EQ(cli({"preview", model, out("danach.png")}).exitCode, 0);
}

TEST_F(PreviewCommand, APictureReplacesTheOldOneWholeAndALinkLeadsToItsFile)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(out("bild.png"), "altes Bild"));
    // Owner-only rights differ from what a new file usually gets, so the later check for 0600
    // shows that the rights were taken over from the old file.
    ASSERT_TRUE(QFile::setPermissions(out("bild.png"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The link holds a relative target, which counts from the link's own folder and not from the
    // program's working folder.
    ASSERT_TRUE(QFile::link("bild.png", out("verweis.jpg")));
    ASSERT_EQ(cli({"preview", model, out("bild.png")}).exitCode, 0);
    EXPECT_EQ(QImageReader(out("bild.png")).format(), "png");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(out("bild.png")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);  // as the old file was
    // Through the link: the file it leads to gets the picture, in the kind its own name says.
    ASSERT_EQ(cli({"preview", model, out("verweis.jpg")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo(out("verweis.jpg")).isSymLink());
    // The file named .png now holds a JPEG, since the ending of the path on the command line
    // decides and not that of the file behind the link. The reader recognises the format by the
    // content.
    EXPECT_EQ(QImageReader(out("bild.png")).format(), "jpeg");
    EXPECT_EQ(filesIn(output), QStringList({"bild.png", "verweis.jpg"}));
}

TEST_F(PreviewCommand, MalformedOptionsAreUsageErrors)
{
    // Each pair breaks one rule: a side of zero, a side too large, a wrong separator, no number,
    // an empty value, an infinite one, and a quality one step outside 0 to 255 at either end.
    const QStringList lines[] = {
        {"--size", "0x10"}, {"--size", "10x9000"}, {"--size", "225*361"}, {"--size", "x"},     {"--rotation", "zwei"},
        {"--tilt", ""},     {"--zoom", "inf"},     {"--quality", "256"},  {"--quality", "-1"},
    };
    for (const QStringList& options : lines) {
        const auto r = cli(QStringList{"preview", model, out("usage.png")} + options);
        // Exit code 2 stands for a wrong command line, 1 for a correct one that could not be
        // carried out.
        EXPECT_EQ(r.exitCode, 2) << options.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage: trassomat-cli preview")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out("usage.png")));
    }
    // The target file is not optional: without it the call is a usage error too.
    EXPECT_EQ(cli({"preview", model}).exitCode, 2);
}

// The window program's --preview: a model it cannot show ends it at once.
TEST_F(PreviewCommand, TheWindowProgramsPreviewOption)
{
    // The offscreen platform lets the window program run on a machine without a display.
    const auto gui = [](const QStringList& arguments) {
        return TestEnvironment::run("TRASSOMAT_GUI", arguments, 30000, {"QT_QPA_PLATFORM=offscreen"});
    };
    const auto missing = gui({"--preview", folder.writeModel("Signale\\Fehlt.gsb", {"Signale\\Fehlt"})});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("mesh \"Signale\\Fehlt\" is missing")) << missing.err.toStdString();
    const auto noModel = gui({"--preview"});
    EXPECT_EQ(noModel.exitCode, 2);

    // A model it can show: the window stays open until it is closed.
    QProcess window;
    // setProcessEnvironment replaces the whole environment, so the change is made to a copy of the
    // current one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    window.setProcessEnvironment(environment);
    window.start(qEnvironmentVariable("TRASSOMAT_GUI"), {"--preview", model});
    ASSERT_TRUE(window.waitForStarted(10000));
    // False is the good result here: the process is still running after three seconds. The error
    // output is read only if the check fails.
    EXPECT_FALSE(window.waitForFinished(3000)) << window.readAllStandardError().toStdString();
    // Nobody can close an offscreen window, so the process is killed. kill() does not wait, and
    // the call after it lets the process end before the fixture removes the folders it uses.
    window.kill();
    window.waitForFinished(10000);
}
