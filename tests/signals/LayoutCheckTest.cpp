// trassomat-cli layout check run as a process: a layout's model files against
// a generated resource folder and its model database.

#include "EepTreeGenerator.h"
#include "SignalFixtures.h"
#include "TestEnvironment.h"
#include "support/EepPath.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using signalfixtures::writeFile;

namespace {

// Gives each test its own generated resource folder and a separate, empty database folder. A test
// writes its layout to station, runs the command through cli() and compares output and exit code.
// There is no model database until a test runs "db build".
class LayoutCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.isValid());
        ASSERT_TRUE(databaseFolder.isValid());
        EepTreeGenerator::Options options;
        options.models = 45;
        QString error;
        ASSERT_TRUE(EepTreeGenerator::generate(resources.path(), options, summary, &error)) << error.toStdString();
        // The tests need two signal files: the first as an installed model, the second as one that
        // the layout looks for in the wrong folder.
        ASSERT_GE(summary.signalFiles.size(), 2);
        station = EepPath::toNative(resources.path(), QStringLiteral("\\Anlagen\\Bahnhof.anl3"));
    }

    // Appends both folders behind the test's own arguments, so each run works on the temporary
    // resources and database.
    TestEnvironment::ProcessResult cli(QStringList arguments)
    {
        arguments << QStringLiteral("--resbase") << resources.path() << QStringLiteral("--db-folder")
                  << databaseFolder.path();
        return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 30000);
    }

    // A layout as EEP writes it (tracks with their styles, a switch, signals),
    // with models that are installed and models that are not.
    QByteArray layout(bool utf8) const
    {
        QByteArray bytes = signalfixtures::eepLayout().bytes();
        // The capitals name the same file as the plain spelling added at the end of the layout.
        // Both must count as one model, hence "present 2" in the expected output.
        const QByteArray installed = summary.signalFiles[0].toUpper().toLatin1();
        // Keeps only the file name, the part after the last backslash, and puts it under a folder
        // where it is not installed.
        const QString moved =
            QStringLiteral("\\Signale\\Anders\\") + summary.signalFiles[1].section(QLatin1Char('\\'), -1);
        const QByteArray houses =
            utf8 ? "\\Immobilien\\H\xC3\xA4user\\Fehlt.gsb" : "\\Immobilien\\H\xE4user\\Fehlt.gsb";
        // The fixture's text is Latin-1. The declared encoding and the bytes of each "ä" have to
        // change together, or the file would contradict its own declaration.
        if (utf8)
            bytes.replace("encoding=\"ISO-8859-1\"", "encoding=\"UTF-8\"").replace("\xE4", "\xC3\xA4");
        // Adds five elements just before the root closes. Kommentar holds something that looks
        // like a path but must not be listed, while Datei counts as a model reference just as
        // gsbname does.
        bytes.replace("</sutrackp>", "\t<Immobilie gsbname=\"" + installed +
                                         "\" Kommentar=\"\\Notiz.txt\"/>\r\n"
                                         "\t<Immobilie gsbname=\"" +
                                         moved.toLatin1() +
                                         "\"/>\r\n"
                                         "\t<Immobilie Datei=\"\\Immobilien\\Weg\\Fehlt.GSB\" />\r\n"
                                         "\t<Immobilie gsbname=\"" +
                                         houses +
                                         "\"/>\r\n"
                                         "\t<Immobilie gsbname=\"" +
                                         summary.signalFiles[0].toLatin1() + "\"/>\r\n</sutrackp>");
        return bytes;
    }

    QTemporaryDir resources;
    QTemporaryDir databaseFolder;
    EepTreeGenerator::Summary summary;
    QString station;
};

}  // namespace

// The missing models first, by their path; each model once, counted; with
// a sound database, the same file in another folder is named.
TEST_F(LayoutCheck, TellsTheMissingModelsAndWhereTheirFilesAre)
{
    // Both encodings must give the same lines. The passes run before the database is built, so
    // they also cover the check without one.
    for (const bool utf8 : {false, true}) {
        ASSERT_TRUE(writeFile(station, layout(utf8)));
        const QString moved =
            QStringLiteral("\\Signale\\Anders\\") + summary.signalFiles[1].section(QLatin1Char('\\'), -1);
        const QString tracks = QStringLiteral("\\Gleisstile\\Gleise\\3DVersion\\");
        const QString missingLines = QStringLiteral(
                                         "missing\t1\t\\Immobilien\\Häuser\\Fehlt.gsb\n"
                                         "missing\t1\t\\Immobilien\\Weg\\Fehlt.GSB\n") +
                                     QStringLiteral("missing\t1\t%1\n").arg(moved);
        // In spite of the name, only the last of these lines is for a present model; the three
        // before it are missing track styles, two of them used twice.
        const QString presentLines = QStringLiteral(
                                         "missing\t1\t%1DKW_Betonschwelle.3dm\n"
                                         "missing\t2\t%1UIC60_Holzschwelle.3dm\n"
                                         "missing\t2\t%1UIC60_Holzschwelle_Eisenbahnweichen.3dm\n")
                                         .arg(tracks) +
                                     QStringLiteral("present\t2\t%1\n").arg(summary.signalFiles[0].toUpper());

        // Without a database the files are looked for all the same, and the
        // missing track styles come in the order of their paths too.
        const auto plain = cli({"layout", "check", station});
        EXPECT_EQ(plain.exitCode, 1) << utf8;
        QStringList lines = (missingLines + presentLines).split('\n', Qt::SkipEmptyParts);
        // The last line stays out of the sorting because the present model follows all missing
        // ones. Field 2 is the path, so the result runs from \Gleisstile over \Immobilien to
        // \Signale.
        std::stable_sort(lines.begin(), lines.end() - 1, [](const QString& a, const QString& b) {
            return a.section('\t', 2).compare(b.section('\t', 2), Qt::CaseInsensitive) < 0;
        });
        EXPECT_EQ(plain.out, lines.join('\n') + '\n') << utf8;
        EXPECT_TRUE(plain.err.contains(QStringLiteral("model database is not usable"))) << plain.err.toStdString();
    }

    // From here on there is a database. The station file is still the UTF-8 layout of the last
    // pass.
    const auto build = cli({"db", "build"});
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    const auto json = cli({"layout", "check", station, "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_TRUE(json.err.isEmpty()) << json.err.toStdString();
    const QJsonArray models = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // Seven different models: three track styles, two missing houses, the moved signal and the
    // installed one.
    ASSERT_EQ(models.size(), 7) << json.out.toStdString();
    // The moved model is looked up by its folder, not by its index. If none matched, the object
    // would stay empty and the check of "present" would fail, as null does not equal false.
    QJsonObject moved;
    for (const QJsonValue& model : models) {
        if (model[QStringLiteral("path")].toString().startsWith(QStringLiteral("\\Signale\\Anders\\")))
            moved = model.toObject();
    }
    EXPECT_EQ(moved[QStringLiteral("present")], false);
    EXPECT_EQ(moved[QStringLiteral("file")], QJsonValue());
    // "elsewhere" gives the path inside the resource folder where a file of the same name does
    // exist.
    EXPECT_EQ(moved[QStringLiteral("elsewhere")].toArray(), QJsonArray({summary.signalFiles[1]}));
    const QJsonObject last = models.last().toObject();
    EXPECT_EQ(last[QStringLiteral("present")], true);
    EXPECT_EQ(last[QStringLiteral("count")], 2);
    // The layout names this model in capitals first, yet the file is expected in the spelling the
    // generator gave it.
    EXPECT_EQ(last[QStringLiteral("file")],
              QDir::toNativeSeparators(EepPath::toNative(resources.path(), summary.signalFiles[0])));
}

TEST_F(LayoutCheck, AnInstalledLayoutExitsWithZeroAndFailuresWithOne)
{
    // No database is built in this test, so the exit code 0 shows that its absence alone does not
    // make the check fail.
    ASSERT_TRUE(writeFile(station, "<?xml version=\"1.0\"?>\r\n<sutrackp>\r\n\t<Immobilie gsbname=\"" +
                                       summary.signalFiles[0].toLatin1() + "\"/>\r\n</sutrackp>\r\n"));
    const auto sound = cli({"layout", "check", station});
    EXPECT_EQ(sound.exitCode, 0) << sound.err.toStdString();
    EXPECT_EQ(sound.out, QStringLiteral("present\t1\t%1\n").arg(summary.signalFiles[0]));

    // A layout that cannot be read shares exit code 1 with missing models. Empty standard output
    // and the message on standard error tell the two apart.
    const auto missing = cli({"layout", "check", station + QStringLiteral("x")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("trassomat-cli layout: "))) << missing.err.toStdString();

    // A layout of tracks without model files: nothing to list, and that is said.
    ASSERT_TRUE(writeFile(station,
                          "<?xml version=\"1.0\"?>\r\n<sutrackp>\r\n\t<Gleissystem GleissystemID=\"1\">\r\n"
                          "\t\t<Gleis GleisID=\"1\" Laenge=\"100\"></Gleis>\r\n\t</Gleissystem>\r\n</sutrackp>\r\n"));
    const auto empty = cli({"layout", "check", station});
    EXPECT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_TRUE(empty.out.isEmpty());
    // The remark goes to standard error, so standard output stays empty for whoever reads the
    // list.
    EXPECT_EQ(empty.err, QStringLiteral("trassomat-cli layout: the layout refers to no model file\n"));
    EXPECT_EQ(cli({"layout", "check", station, "--json"}).out.trimmed(), QStringLiteral("[\n]"));

    // Called without cli(), so the line carries no folder options. A wrong action exits with 2,
    // apart from the 1 of a failed check.
    const auto usage = TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), {"layout", "pruefen", station}, 30000);
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.startsWith(QStringLiteral("trassomat-cli layout: unknown action 'pruefen': check\n")))
        << usage.err.toStdString();
}
