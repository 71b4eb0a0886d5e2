// trassomat-cli preview and trassomat --preview run as processes on model
// folders built in code.

#include "PreviewFixtures.h"
#include "TestEnvironment.h"
#include "preview/PreviewRenderer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>

using namespace PreviewFixtures;

namespace {

TestEnvironment::ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run("TRASSOMAT_CLI", arguments);
}

class PreviewCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeMesh("Signale\\Mast", mesh({box({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 6}, 3)}));
        folder.writeMesh("Signale\\Schirm", mesh({box({-0.4f, -0.3f, 4}, {0.4f, -0.1f, 5.5f}, 7)}));
        model = folder.writeModel("Signale\\Signale\\Signal.gsb", {"Signale\\Mast", "Signale\\Schirm"});
    }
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
    PreviewRenderer::renderEmpty(empty);
    EXPECT_GT(modelPixels(image.convertToFormat(QImage::Format_RGB32), empty), 200);
}

TEST_F(PreviewCommand, TheViewOptionsChangeThePictureAndTakeCommas)
{
    ASSERT_EQ(cli({"preview", model, out("a.png")}).exitCode, 0);
    ASSERT_EQ(cli({"preview", model, out("b.png"), "--rotation", "2,6", "--tilt", "1.2", "--zoom", "2"}).exitCode, 0);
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
        const QString quality = name.startsWith("low") ? "0" : "255";
        const auto r = cli({"preview", model, out(name), "--quality", quality, "--size", "450x722"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QImageReader reader(out(name));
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
    const auto r = cli({"preview", model, out("other.png"), "--resbase", other.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("mesh \"Signale\\Mast\" is missing")) << r.err.toStdString();
}

// The check of the model preview window: exit 1 with the reason, nothing written.
TEST_F(PreviewCommand, RefusesModelsThePreviewWindowWouldNotShow)
{
    folder.writeMesh("Signale\\Brod2", mesh({box({0, 0, 0}, {1, 1, 1}, 3)}));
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
        EXPECT_TRUE(r.err.startsWith("trassomat-cli preview: " + QDir::toNativeSeparators(c.model) + ": " + c.reason))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(out("refused.png")));
    }
}

TEST_F(PreviewCommand, AnUnreadableMeshIsAWarningAndTheRestIsDrawn)
{
    folder.writeMeshBytes("Signale\\Schirm", QByteArray("\x11", 1));
    const auto r = cli({"preview", model, out("partly.png")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.startsWith("trassomat-cli preview: warning: mesh \"Signale\\Schirm\"")) << r.err.toStdString();
    EXPECT_EQ(QImage(out("partly.png")).size(), QSize(225, 361));
}

TEST_F(PreviewCommand, AFileThatCannotBeWrittenFails)
{
    const auto r = cli({"preview", model, out("no/such/folder/x.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("trassomat-cli preview: cannot write ")) << r.err.toStdString();
}

TEST_F(PreviewCommand, MalformedOptionsAreUsageErrors)
{
    const QStringList lines[] = {
        {"--size", "0x10"}, {"--size", "10x9000"}, {"--size", "225*361"}, {"--size", "x"},     {"--rotation", "zwei"},
        {"--tilt", ""},     {"--zoom", "inf"},     {"--quality", "256"},  {"--quality", "-1"},
    };
    for (const QStringList& options : lines) {
        const auto r = cli(QStringList{"preview", model, out("usage.png")} + options);
        EXPECT_EQ(r.exitCode, 2) << options.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage: trassomat-cli preview")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out("usage.png")));
    }
    EXPECT_EQ(cli({"preview", model}).exitCode, 2);
}

// The window program's --preview: a model it cannot show ends it at once.
TEST_F(PreviewCommand, TheWindowProgramsPreviewOption)
{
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    window.setProcessEnvironment(environment);
    window.start(qEnvironmentVariable("TRASSOMAT_GUI"), {"--preview", model});
    ASSERT_TRUE(window.waitForStarted(10000));
    EXPECT_FALSE(window.waitForFinished(3000)) << window.readAllStandardError().toStdString();
    window.kill();
    window.waitForFinished(10000);
}
