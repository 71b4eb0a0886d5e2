/*
 * Builds small resource folders on disk and checks which signals SignalList finds in them, under
 * which names and in what order, and whether the meshes a model names are there. A test fills its
 * temporary folder through write(), calls SignalList on that folder and compares the result with
 * what the files should give. The models come from model(), which fills in little more than mesh
 * names. The fixture makes a new folder for each test, so no test sees another's files.
 */
#include "signals/SignalList.h"

#include "EepFileBuilders.h"
#include "SignalFixtures.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace EepFileBuilders;

namespace {

// A model that names `meshes` (the first as its base mesh).
QByteArray model(const QList<QByteArray>& meshes)
{
    // The first mesh becomes the base mesh, each further one an element of its own: Signale\Mast
    // and Signale\Fluegel give one base mesh and one element. An empty list leaves the base mesh
    // name at its default.
    GsbSpec shape;
    for (qsizetype i = 0; i < meshes.size(); ++i) {
        if (i == 0) {
            shape.baseMeshName = meshes[i];
            continue;
        }
        GsbElementSpec element;
        element.name = "Teil";
        element.meshName = meshes[i];
        shape.elements.append(element);
    }
    return buildGsb(shape);
}

class SignalListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Backslashes become slashes because outside Windows a backslash is an ordinary character of a
    // file name, and the whole path would name one file.
    QString path(const QString& eepRelative) const
    {
        return QDir(dir.path()).filePath(QString(eepRelative).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }
    // A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but runs
    // on.
    void write(const QString& eepRelative, const QByteArray& bytes)
    {
        ASSERT_TRUE(writeFile(path(eepRelative), bytes));
    }
    // The suffix is added to whatever comes in, so Signale\Lampe.mod2 becomes the file
    // Lampe.mod2.mod2.
    void mesh(const QString& name) { write(QStringLiteral("Modelle\\") + name + QStringLiteral(".mod2"), "mesh"); }

    QList<SignalList::Signal> collect()
    {
        // A job of its own keeps the status of this scan out of the job a test hands to find().
        JobContext job;
        return SignalList::collect(dir.path(), job);
    }

    QTemporaryDir dir;
};

}  // namespace

// Models with an INI beside them are listed under its German name, the others
// under their file name; the subfolders of a category scan come first.
TEST_F(SignalListTest, NamesComeFromTheIniOrTheFileName)
{
    write("Signale\\Signale\\Haupt.gsb", model({"S\\Mast"}));
    write("Signale\\Signale\\Haupt.ini", iniFile({"[FileInfo]", "Name_GER = \"Hauptsignal grün\""}));
    // The suffix counts in capitals too, and the listed path keeps the spelling on disk.
    write("Signale\\Signale\\Block.GSB", model({"S\\Mast"}));
    write("Signale\\Signale\\Ohne.gsb", model({"S\\Mast"}));
    // The INI belongs to Ohne.gsb although its case differs, but without Name_GER the file name is
    // used.
    write("Signale\\Signale\\OHNE.INI", iniFile({"[FileInfo]", "Name_ENG=no German name"}));
    write("Signale\\Signale\\Leer.gsb", model({"S\\Mast"}));
    // An empty German name counts as none, so the signal is listed as Leer.
    write("Signale\\Signale\\Leer.ini", iniFile({"[FileInfo]", "Name_GER=\"\""}));
    write("Signale\\Signale\\Haupt.gsb.bak", "old");
    // Below the start folder only category folders are entered.
    write("Signale\\Signale\\Signale\\Innen.gsb", model({"S\\Mast"}));
    write("Signale\\Signale\\Vorsignale\\Vor.gsb", model({"S\\Mast"}));
    write("Immobilien\\Haus.gsb", model({"H\\Haus"}));

    QStringList names;
    QStringList files;
    for (const SignalList::Signal& found : collect()) {
        names.append(found.name);
        files.append(QDir(dir.path()).relativeFilePath(found.file));
    }
    EXPECT_EQ(names, QStringList({"Innen", "Block", "Hauptsignal grün", "Leer", "Ohne"}));
    EXPECT_EQ(files,
              QStringList({"Signale/Signale/Signale/Innen.gsb", "Signale/Signale/Block.GSB",
                           "Signale/Signale/Haupt.gsb", "Signale/Signale/Leer.gsb", "Signale/Signale/Ohne.gsb"}));
}

// A signal looked up by its name is the first of the list with that name.
TEST_F(SignalListTest, FindGivesTheFirstSignalOfTheListWithTheName)
{
    write("Signale\\Signale\\Haupt.gsb", model({"S\\Mast"}));
    write("Signale\\Signale\\Haupt.ini", iniFile({"[FileInfo]", "Name_GER = \"Doppelt\""}));
    write("Signale\\Signale\\Block.gsb", model({"S\\Mast"}));
    write("Signale\\Signale\\Block.ini", iniFile({"[FileInfo]", "Name_GER = \"Doppelt\""}));
    write("Signale\\Signale\\Ohne.gsb", model({"S\\Mast"}));
    JobContext job;
    struct Case {
        const char* name;
        const char* file;  // nullptr: not found
    };
    // The lookup compares case, so "doppelt" finds nothing. "Haupt" finds nothing either, because
    // the INI's name replaces the file name. Of the two called "Doppelt", Block.gsb comes first.
    const Case cases[] = {
        {"Doppelt", "Signale/Signale/Block.gsb"},
        {"Ohne", "Signale/Signale/Ohne.gsb"},
        {"doppelt", nullptr},
        {"Haupt", nullptr},
    };
    const QList<SignalList::Signal> all = collect();
    for (const Case& c : cases) {
        const std::optional<SignalList::Signal> found = SignalList::find(dir.path(), QString::fromUtf8(c.name), job);
        ASSERT_EQ(found.has_value(), c.file != nullptr) << c.name;
        if (!found)
            continue;
        EXPECT_EQ(QDir(dir.path()).relativeFilePath(found->file), QString::fromUtf8(c.file)) << c.name;
        // The same one the whole list names first.
        QStringList names;
        // Kept parallel to `all`, so the index firstNamed() returns also picks the signal.
        for (const SignalList::Signal& entry : all)
            names.append(entry.name);
        EXPECT_EQ(all[SignalList::firstNamed(names, found->name)].file, found->file) << c.name;
    }
    // This status stems from find() alone, as collect() used another job.
    EXPECT_EQ(job.englishStatus(), QStringLiteral("reading signals"));
    EXPECT_FALSE(SignalList::find(QString(), QStringLiteral("Ohne"), job));
}

TEST_F(SignalListTest, NoResourceFolderOrNoSignalsGiveAnEmptyList)
{
    JobContext job;
    EXPECT_TRUE(SignalList::collect(QString(), job).isEmpty());
    EXPECT_EQ(SignalList::folder(QString()), QString());
    EXPECT_TRUE(collect().isEmpty());
    // Signale\Andere lies beside the start folder Signale\Signale, not below it.
    write("Signale\\Andere\\X.gsb", model({}));
    EXPECT_TRUE(collect().isEmpty());
}

TEST_F(SignalListTest, TheFirstOfTwoEqualNamesIsTheOneFound)
{
    const QStringList names = {"A", "Doppelt", "B", "Doppelt"};
    EXPECT_EQ(SignalList::firstNamed(names, QStringLiteral("Doppelt")), 1);
    EXPECT_EQ(SignalList::firstNamed(names, QStringLiteral("doppelt")), -1);
    EXPECT_EQ(SignalList::firstNamed(names, QStringLiteral("C")), -1);
}

TEST_F(SignalListTest, OnlyModelsWithEveryMeshCanBeShown)
{
    mesh("Signale\\Mast");
    mesh("Signale\\Fluegel");
    mesh("Signale\\Lampe.mod2");
    // write() creates the parent folders, so Ordner.mod2 becomes a folder with a file in it.
    write("Modelle\\Signale\\Ordner.mod2\\darin", "x");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool shown;
    };
    // A name with .mod2 gets the suffix once more: Signale\Mast.mod2 asks for Mast.mod2.mod2,
    // which is missing. The explicit length 4 keeps the zero bytes a plain C string would lose.
    const Case cases[] = {
        {"every mesh there", model({"Signale\\Mast", "Signale\\Fluegel"}), true},
        {"names compared without case", model({"signale\\MAST", "SIGNALE\\fluegel"}), true},
        {"no meshes at all", model({}), true},
        {"one mesh missing", model({"Signale\\Mast", "Signale\\Fehlt"}), false},
        {"a name with .mod2 is looked up with it", model({"Signale\\Mast.mod2"}), false},
        {"... and found when that file exists", model({"Signale\\Lampe.mod2"}), true},
        {"a folder is no mesh", model({"Signale\\Ordner"}), false},
        {"a model that cannot be read", QByteArray("\x05\x00\x00\x00", 4) + "basis", false},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same model file, so only its mesh names vary.
        write("Signale\\Signale\\S.gsb", c.bytes);
        EXPECT_EQ(SignalList::meshesPresent(path("Signale\\Signale\\S.gsb"), dir.path()), c.shown) << c.name;
    }
    EXPECT_FALSE(SignalList::meshesPresent(path("Signale\\Signale\\Fehlt.gsb"), dir.path()));
}
