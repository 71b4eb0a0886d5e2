// trassomat-cli gsb, mod2, ini and md5 run as processes on fixture files.

#include "EepFileBuilders.h"
#include "FileTraps.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace EepFileBuilders;

namespace {

// Returns the exit code and both output streams separately, so the tests can require an empty
// standard output on failure.
TestEnvironment::ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run("TRASSOMAT_CLI", arguments);
}

}  // namespace

TEST(ReaderCommands, GsbListsMeshesThenStoredAxesInUtf8)
{
    QTemporaryDir dir;
    GsbSpec shape;
    shape.baseMeshName = "Signale\\Basis";
    GsbElementSpec mast;
    mast.name = "Mast";
    mast.meshName = "Signale\\Mast";
    GsbElementSpec wing;
    // \xFC is the single byte for ü in the model file; the program must print it as UTF-8.
    wing.name = "Fl\xFCgel";
    wing.meshName = "Signale\\Mast";
    GsbElementSpec light;
    light.name = "_Licht";
    light.meshName = "Signale\\Schirm";
    mast.children = {wing, light};
    shape.elements = {mast};
    ASSERT_TRUE(writeFile(dir.filePath("Signal.gsb"), buildGsb(shape)));

    const auto r = cli({"gsb", dir.filePath("Signal.gsb")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Meshes come in the order base, parent, children, and repeats are kept: Signale\Mast is
    // listed for the mast and again for the wing. "_Licht" adds its mesh but no axis line.
    EXPECT_EQ(r.out, QStringLiteral("mesh\tSignale\\Basis\nmesh\tSignale\\Mast\nmesh\tSignale\\Mast\n"
                                    "mesh\tSignale\\Schirm\naxis\tMast\naxis\tFlügel\n"));
}

// A model file cannot forge output lines or send escape sequences to the
// terminal through its names.
TEST(ReaderCommands, GsbPrintsControlCharactersOfNamesEscaped)
{
    QTemporaryDir dir;
    GsbSpec shape;
    // The length 20 counts the line break, the tab and \xE4 as one byte each.
    shape.baseMeshName = QByteArray("Basis\nmesh\tGef\xE4lscht", 20);
    GsbElementSpec arm;
    // The literal is split because the E of "Ende" is a hex digit and would otherwise join \x00.
    // The length 13 keeps the zero byte inside the name: 3 + 1 + 3 + 1 + 1 + 4.
    arm.name = QByteArray(
        "Arm\x1b[2J\x7f\x00"
        "Ende",
        13);
    arm.meshName = "Signale\\Arm";
    shape.elements = {arm};
    ASSERT_TRUE(writeFile(dir.filePath("Fremd.gsb"), buildGsb(shape)));

    const auto r = cli({"gsb", dir.filePath("Fremd.gsb")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Tabs and line breaks between fields stay real, while those inside names become \x and two
    // capital hex digits, so one name gives exactly one line.
    EXPECT_EQ(r.out, QStringLiteral("mesh\tBasis\\x0Amesh\\x09Gefälscht\nmesh\tSignale\\Arm\n"
                                    "axis\tArm\\x1B[2J\\x7F\\x00Ende\n"));
}

TEST(ReaderCommands, Mod2ListsDistinctTexturesAboveZeroAndAllLightsAscending)
{
    QTemporaryDir dir;
    Mod2Spec shape;
    Mod2GroupSpec group;
    Mod2ItemSpec a;
    a.kind = 2;
    a.textureId = 5;
    // A copy of the first item that differs only in its texture number 0, which must not be
    // listed.
    Mod2ItemSpec b = a;
    b.textureId = 0;
    Mod2ItemSpec c;
    c.kind = 4;
    c.textureId = 5;
    c.lights = {{44, 0, 0, 0}, {0, 1, 1, 1}};
    Mod2ItemSpec d;
    d.kind = 3;
    d.lights = {{44, 9, 9, 9}};
    Mod2ItemSpec e = a;
    e.textureId = 3;
    group.items = {a, b, c, d, e};
    shape.groups = {group};
    ASSERT_TRUE(writeFile(dir.filePath("Netz.mod2"), buildMod2(shape)));

    const auto r = cli({"mod2", dir.filePath("Netz.mod2")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The items hold the textures 5, 0, 5 and 3 in this order, giving 3 and 5. The lights 44, 0
    // and 44 give 0 and 44: zero is left out for textures but is a valid light.
    EXPECT_EQ(r.out, QStringLiteral("texture\t3\ntexture\t5\nlight\t0\nlight\t44\n"));
}

TEST(ReaderCommands, IniPrintsTheTrimmedValue)
{
    QTemporaryDir dir;
    // The quotes and the blank before the closing one are dropped, the blanks inside the value
    // stay. The lookup below also ignores the case of section and key.
    ASSERT_TRUE(
        writeFile(dir.filePath("Lok.ini"), iniFile({"[FileInfo]", "Name_GER = \"Güterwagen & Co \""})));
    auto r = cli({"ini", dir.filePath("Lok.ini"), "fileinfo", "NAME_GER"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("Güterwagen & Co\n"));
    // A key that does not exist is no error: the command prints an empty line and ends with 0.
    // Leaving out the key argument is a usage error.
    r = cli({"ini", dir.filePath("Lok.ini"), "FileInfo", "Fehlt"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("\n"));
    r = cli({"ini", dir.filePath("Lok.ini"), "FileInfo"});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(ReaderCommands, Md5OfFilesAndTexts)
{
    QTemporaryDir dir;
    // An empty file is valid input and gives the MD5 of no bytes, in capital digits.
    ASSERT_TRUE(writeFile(dir.filePath("leer"), {}));
    auto r = cli({"md5", dir.filePath("leer")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E\n"));
    // The text is hashed as the one character 0, without a line break after it.
    r = cli({"md5", "--text", "0"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("CFCD208495D565EF66E7DFF9F98764DA\n"));
    r = cli({"md5", dir.filePath("fehlt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("trassomat-cli md5: %1: file not found\n").arg(dir.filePath("fehlt")));
    EXPECT_EQ(cli({"md5"}).exitCode, 2);
    EXPECT_EQ(cli({"md5", "--text"}).exitCode, 2);
}

TEST(ReaderCommands, DamagedOrMissingFilesFailWithAPreciseMessage)
{
    QTemporaryDir dir;
    GsbSpec shape;
    // One default element is enough: the first 100 bytes of the model end inside that element's
    // head, which the message must name.
    shape.elements = {GsbElementSpec{}};
    const QByteArray model = buildGsb(shape);
    ASSERT_TRUE(writeFile(dir.filePath("kurz.gsb"), model.left(100)));
    QByteArray wrongTag = model;
    // Five bytes replace five, so everything behind the tag keeps its place and the tag alone is
    // wrong.
    wrongTag.replace(4, 5, "basis");
    ASSERT_TRUE(writeFile(dir.filePath("tag.gsb"), wrongTag));
    ASSERT_TRUE(writeFile(dir.filePath("alt.mod2"), QByteArray(1, char(17))));
    // \x12 is 18, the expected format byte, so reading goes on and fails only in the group count,
    // of which two bytes are left. The length 3 keeps the zero byte.
    ASSERT_TRUE(writeFile(dir.filePath("kurz.mod2"), QByteArray("\x12\x01\x00", 3)));

    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"gsb", dir.filePath("kurz.gsb")}, "file ends inside the head of element 1"},
        {{"gsb", dir.filePath("tag.gsb")}, "not a GSB model file"},
        {{"gsb", dir.filePath("fehlt.gsb")}, "file not found"},
        {{"gsb", dir.path()}, "not a regular file"},
        {{"mod2", dir.filePath("alt.mod2")}, "format byte 17, expected 18"},
        {{"mod2", dir.filePath("kurz.mod2")}, "file ends inside the group count"},
        {{"ini", dir.filePath("fehlt.ini"), "A", "b"}, "file not found"},
    };
    for (const auto& c : cases) {
        const auto r = cli(c.arguments);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        // Nothing may be printed before the error is found, not even the part of a damaged file
        // that could be read.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    EXPECT_EQ(cli({"gsb"}).exitCode, 2);
    EXPECT_EQ(cli({"mod2", "a", "b"}).exitCode, 2);
}

// Every reader command refuses what is no regular file with the system's
// reason, and none waits on a FIFO or reads a device without end.
TEST(ReaderCommands, WhatIsNoRegularFileIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    const FileTraps traps(dir.path(), QStringLiteral(".ini"));
    for (const char* command : {"gsb", "mod2", "ini", "md5"}) {
        for (const FileTraps::Trap& trap : traps.traps()) {
            QStringList arguments = {QString::fromLatin1(command), trap.path};
            // Without section and key the ini command would end with usage code 2 and never reach
            // the file.
            if (arguments[0] == QLatin1String("ini"))
                arguments << "FileInfo"
                          << "Name_GER";
            // The limit makes a command that hangs on a FIFO fail here instead of blocking the
            // whole test run.
            const auto r = TestEnvironment::run("TRASSOMAT_CLI", arguments, 10000);
            EXPECT_EQ(r.exitCode, 1) << command << ", " << trap.name;
            EXPECT_TRUE(r.out.isEmpty()) << command << ", " << trap.name;
            const QString start = QStringLiteral("trassomat-cli %1: %2: ").arg(QLatin1String(command), trap.path);
            // Start and end are checked separately, so the text between the path and the system's
            // reason is left open.
            EXPECT_TRUE(r.err.startsWith(start) && r.err.endsWith(trap.english + QStringLiteral("\n")))
                << command << ", " << trap.name << ": " << r.err.toStdString();
        }
    }
    // /dev/zero delivers bytes without end, so a command that reads until the end of the file
    // would never finish.
    const auto device = TestEnvironment::run("TRASSOMAT_CLI", {"md5", "/dev/zero"}, 10000);
    EXPECT_EQ(device.exitCode, 1);
    EXPECT_EQ(device.err, QStringLiteral("trassomat-cli md5: /dev/zero: not a regular file (a device)\n"));
}
