/*
 * Checks the reader for Wine's registry files and the mapping of Windows paths to the folders of a
 * prefix. Text reaches the reader in two ways: parse() takes a whole file at once for a given
 * root, while load() opens a prefix's system.reg and user.reg and parses a key when it is asked
 * for. The tests compare both ways with each other, and they check that damage is reported by line
 * while intact values stay readable. Reads go through clsRegistry or straight to queryValue when
 * the raw bytes matter.
 */
#include "platform/wine/WineRegistry.h"
#include "support/clsRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FileTraps.h"

#include <functional>
#include <sys/stat.h>

namespace {

// Shaped like the files Wine writes: header, relative-to comment, #arch,
// key headers with a timestamp, #time lines, escaped names and values,
// continued hex lines.
const char kSystemReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1702998400\n"
    "#time=1da32f6a7c1e2b4\n"
    "\"Plugin\"=dword:00000008\n"
    "\"ResBase\"=\"C:\\\\EEP\\\\Resourcen\"\n"
    "\"Version\"=dword:00050000\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1702998400\n"
    "#time=1da32f6a7c1e2b4\n"
    "\"Common AppData\"=\"C:\\\\ProgramData\"\n"
    "\"Common Desktop\"=\"C:\\\\users\\\\Public\\\\Desktop\"\n"
    "\n"
    "[Software\\\\Test\\\\Escapes] 1702998400\n"
    "@=\"Vorgabe\"\n"
    "\"Gr\\x00fc\\x00dfe\"=\"M\\x00fchle \\\"Tal\\\"\\tEnde\\n\"\n"
    "\"Pfad\"=str(2):\"%SystemRoot%\\\\system32\"\n"
    "\"Liste\"=str(7):\"a\\0b\\0\"\n"
    "\"Lang\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
    "  16,17,18\n"
    "\"Erweitert\"=hex(2):25,00,41,00,25,00,00,00\n"
    "\"Weg\"=-\n"
    "\n"
    "[Software\\\\Test\\\\Name\\]Klammer] 1702998400\n"
    "\"x\"=dword:ffffffff\n";

// Lines end with CR LF here, unlike in the machine's text, so both line endings are covered. The
// EEXP key repeats Version with a higher number and leaves out Plugin and ResBase, which the
// merging test needs.
const char kUserReg[] =
    "WINE REGISTRY Version 2\r\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\r\n"
    "\r\n"
    "#arch=win32\r\n"
    "\r\n"
    "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1702998400\r\n"
    "\"Version\"=dword:00060000\r\n"
    "\r\n"
    "[Control Panel\\\\Desktop] 1702998400\r\n"
    "\"ScreenSaveActive\"=\"1\"\r\n";

// True only if the file could be opened and took every byte; it is closed when the function
// returns, before a test loads it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads by way of clsRegistry, so the result is a converted value and not raw bytes. A caller that
// has to tell a missing value from an empty one passes `ok`.
QVariant read(RegistryAccess& store, quint32 root, const QString& path, const QString& name, bool* ok = nullptr)
{
    clsRegistry registry(store);
    QVariant value;
    quint32 type = 0;
    const bool found = registry.ValueRead(root, path, name, value, type);
    if (ok)
        *ok = found;
    return value;
}

}  // namespace

TEST(WineRegistry, ReadsWineFilesWithTheirEscapesAndValueForms)
{
    WineRegistry wine;
    QString error;
    ASSERT_TRUE(wine.parse(QByteArray(kSystemReg), Reg::HKEY_LOCAL_MACHINE, &error)) << qPrintable(error);

    const QString key = QStringLiteral("Software\\Test\\Escapes");
    // The default value, written as @ in the file, is asked for under the name "(Standard)".
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, key, QStringLiteral("(Standard)")), QStringLiteral("Vorgabe"));
    // In the file the name is Gr\x00fc\x00dfe, which decodes to "Grüße"; it is found in lower case
    // because names are compared without case. The value's \" and \t and \n are decoded in the
    // same way.
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, key, QStringLiteral("grüße")),
              QStringLiteral("Mühle \"Tal\"\tEnde\n"));
    // The variable in the text is handed back as it stands and is not expanded.
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, key, QStringLiteral("Pfad")),
              QStringLiteral("%SystemRoot%\\system32"));

    const std::optional<RegData> list = wine.queryValue(Reg::HKEY_LOCAL_MACHINE, key, QStringLiteral("Liste"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->type, Reg::REG_MULTI_SZ);
    // The text a\0b\0 becomes five UTF-16 units: a, zero, b, zero and one more zero that closes
    // the list, ten bytes in all. The length is given because the literal would otherwise end at
    // its first zero byte.
    EXPECT_EQ(list->bytes, QByteArray("a\0\0\0b\0\0\0\0\0", 10));

    const std::optional<RegData> longHex = wine.queryValue(Reg::HKEY_LOCAL_MACHINE, key, QStringLiteral("Lang"));
    ASSERT_TRUE(longHex);
    EXPECT_EQ(longHex->type, Reg::REG_BINARY);
    // The first line holds 01 to 15 in hexadecimal, 21 bytes, and the line continued after the
    // backslash adds 16, 17 and 18. That makes 24 bytes, the last one being 0x18.
    ASSERT_EQ(longHex->bytes.size(), 24);
    EXPECT_EQ(longHex->bytes.at(23), 0x18);

    // The eight bytes are the UTF-16 units of %, A, % and a closing zero, which is not part of the
    // text returned.
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, key, QStringLiteral("Erweitert")), QStringLiteral("%A%"));
    // Starts as true, so that the false below can only have been set by the read. A value written
    // as =- counts as not present.
    bool found = true;
    read(wine, Reg::HKEY_LOCAL_MACHINE, key, QStringLiteral("Weg"), &found);
    EXPECT_FALSE(found);

    // The bracket escaped as \] belongs to the key's name and does not end the header. The dword
    // ffffffff comes back as a signed number, hence -1.
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, QStringLiteral("software\\test\\NAME]klammer"), QStringLiteral("x")),
              qint32(-1));
    // Software\Test has no header of its own and exists just as the parent of other keys. It
    // counts as a key when the last argument is false and does not count when it is true.
    EXPECT_TRUE(wine.keyExists(Reg::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Test"), false));
    EXPECT_FALSE(wine.keyExists(Reg::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Test"), true));
}

TEST(WineRegistry, ClassesRootMergesUserOverMachine)
{
    WineRegistry wine;
    ASSERT_TRUE(wine.parse(QByteArray(kSystemReg), Reg::HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(wine.parse(QByteArray(kUserReg), Reg::HKEY_CURRENT_USER));
    const QString eep = QStringLiteral("Software\\Software Untergrund\\EEXP");
    // The machine's file says 0x00050000 and the user's 0x00060000. Both stand below
    // Software\Classes, which the classes root leaves out of the path.
    EXPECT_EQ(read(wine, Reg::HKEY_CLASSES_ROOT, eep, QStringLiteral("Version")), qint32(0x00060000));  // the user's
    EXPECT_EQ(read(wine, Reg::HKEY_CLASSES_ROOT, eep, QStringLiteral("Plugin")), qint32(8));  // only the machine's
    EXPECT_EQ(read(wine, Reg::HKEY_CLASSES_ROOT, eep, QStringLiteral("ResBase")), QStringLiteral("C:\\EEP\\Resourcen"));
    EXPECT_EQ(read(wine, Reg::HKEY_CURRENT_USER, QStringLiteral("Control Panel\\Desktop"),
                   QStringLiteral("ScreenSaveActive")),
              QStringLiteral("1"));
    clsRegistry registry(wine);
    // The files are a source to read from; a write is refused instead of being accepted and lost.
    EXPECT_FALSE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, QStringLiteral("Control Panel\\Desktop"),
                                     QStringLiteral("ScreenSaveActive"), QStringLiteral("0")));
}

TEST(WineRegistry, DamagedFilesAreRejectedWithTheLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"REGEDIT4\n", "line 1"},
        {"WINE REGISTRY Version 2\n\"x\"=dword:1\n", "line 2: value outside a key"},
        {"WINE REGISTRY Version 2\n[Software\\\\Offen 1\n", "line 2: unterminated key name"},
        {"WINE REGISTRY Version 2\n[A] 1\n\"x\"=\"offen\n", "line 3: unreadable value data"},
        {"WINE REGISTRY Version 2\n[A] 1\n\"x\"=dword:zz\n", "line 3"},
        {"WINE REGISTRY Version 2\n[A] 1\n\"x\"=hex:01,2g3\n", "line 3"},
        {"WINE REGISTRY Version 2\n[A] 1\n\"x\" \"y\"\n", "line 3: missing '='"},
    };
    for (const auto& c : cases) {
        WineRegistry wine;
        QString error;
        EXPECT_FALSE(wine.parse(QByteArray(c.text), Reg::HKEY_LOCAL_MACHINE, &error)) << c.text;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.error))) << qPrintable(error);
    }
}

TEST(WineRegistry, LoadsAPrefixAndMapsItsDrivesWithoutCase)
{
    QTemporaryDir prefix;
    QDir root(prefix.path());
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("system.reg")), kSystemReg));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("user.reg")), kUserReg));
    ASSERT_TRUE(root.mkpath(QStringLiteral("drive_c/EEP/RESOURCEN/Modelle")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dosdevices")));
    // The link is relative to dosdevices, the folder it lies in, so it leads to the prefix's
    // drive_c.
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:"))));

    WineRegistry wine;
    QString error;
    ASSERT_TRUE(wine.load(prefix.path(), &error)) << qPrintable(error);
    EXPECT_EQ(read(wine, Reg::HKEY_CLASSES_ROOT, QStringLiteral("Software\\Software Untergrund\\EEXP"),
                   QStringLiteral("Plugin")),
              qint32(8));

    // The temporary folder may itself be reached through a link; the canonical form is what the
    // mapped paths are compared with.
    const QString driveC = QFileInfo(root.filePath(QStringLiteral("drive_c"))).canonicalFilePath();
    // The folder on disk is spelled RESOURCEN. The result takes the spelling found on disk, since
    // the native file system may tell upper and lower case apart.
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("C:\\EEP\\Resourcen")), driveC + "/EEP/RESOURCEN");
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("c:\\eep\\resourcen\\modelle\\")),
              driveC + "/EEP/RESOURCEN/Modelle");
    // A part that does not exist is kept as it was written, so the caller gets a path it can name
    // in a message.
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("C:\\EEP\\Neu")), driveC + "/EEP/Neu");
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("D:\\EEP")), QString());  // no such drive
    // A network path has no drive letter to look up, so the result is empty, as it is for an
    // unmapped drive.
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("\\\\server\\share")), QString());
}

TEST(WineRegistry, DamagedPrefixFileIsReported)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(writeFile(QDir(prefix.path()).filePath(QStringLiteral("system.reg")), "kaputt"));
    WineRegistry wine;
    QString error;
    EXPECT_FALSE(wine.load(prefix.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("system.reg"))) << qPrintable(error);
}

// A FIFO, a folder or a link loop where system.reg should be: refused with
// the reason instead of waiting for a writer or calling it missing.
TEST(WineRegistry, APrefixFileThatIsNoRegularFileIsRefused)
{
    QTemporaryDir prefix;
    const QString path = QDir(prefix.path()).filePath(QStringLiteral("system.reg"));
    // The expected errors name the path and the reason. Without the check, opening a FIFO that has
    // no writer would block, and a link to itself would look like a file that is not there.
    const struct {
        const char* name;
        std::function<bool()> make;
        QString error;
    } cases[] = {
        {"FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         path + QStringLiteral(": not a regular file (a FIFO)")},
        {"folder", [&] { return QDir().mkpath(path); }, path + QStringLiteral(": not a regular file (a directory)")},
        {"link loop", [&] { return QFile::link(path, path); },
         path + QStringLiteral(": cannot open file: Too many levels of symbolic links")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.make()) << c.name;
        const FifoReleaser releaser(path);
        WineRegistry wine;
        QString error;
        EXPECT_FALSE(wine.load(prefix.path(), &error)) << c.name;
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        // Every case uses the same path, so it has to be free before the next one. The first call
        // removes the FIFO or the link, the second one the folder, which QFile::remove does not
        // delete.
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
}

// A damaged line costs that line: the values before and after it, and the
// keys after a damaged key header, are still read; the error names the lines.
TEST(WineRegistry, DamagedLinesCostOnlyThemselves)
{
    const char text[] =
        "WINE REGISTRY Version 2\n"
        "[A] 1\n"
        "\"vorher\"=dword:00000001\n"
        "\"kaputt\"=dword:zz\n"
        "\"nachher\"=dword:00000002\n"
        "[B offen\n"
        "\"verloren\"=dword:00000003\n"
        "[C] 1\n"
        "\"danach\"=dword:00000004\n";
    WineRegistry wine;
    QString error;
    EXPECT_FALSE(wine.parse(QByteArray(text), Reg::HKEY_LOCAL_MACHINE, &error));
    EXPECT_EQ(error, QStringLiteral("line 4: unreadable value data; line 6: unterminated key name"));
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, QStringLiteral("A"), QStringLiteral("vorher")), qint32(1));
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, QStringLiteral("A"), QStringLiteral("nachher")), qint32(2));
    EXPECT_EQ(read(wine, Reg::HKEY_LOCAL_MACHINE, QStringLiteral("C"), QStringLiteral("danach")), qint32(4));

    // A damaged system.reg leaves user.reg.
    QTemporaryDir prefix;
    ASSERT_TRUE(writeFile(QDir(prefix.path()).filePath(QStringLiteral("system.reg")), "kaputt"));
    ASSERT_TRUE(writeFile(QDir(prefix.path()).filePath(QStringLiteral("user.reg")), kUserReg));
    WineRegistry loaded;
    // The result is false because one file is damaged, yet the object stays usable: the value
    // below comes from the intact user.reg.
    EXPECT_FALSE(loaded.load(prefix.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("system.reg: line 1: not a Wine registry file"))) << qPrintable(error);
    EXPECT_EQ(read(loaded, Reg::HKEY_CURRENT_USER, QStringLiteral("Control Panel\\Desktop"),
                   QStringLiteral("ScreenSaveActive")),
              QStringLiteral("1"));
}

// ".." in a registered path stays on its drive, as on Windows.
TEST(WineRegistry, PathsNeverClimbAboveTheDrivesRoot)
{
    QTemporaryDir prefix;
    QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("drive_c/EEP")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dosdevices")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:"))));
    const QString driveC = QFileInfo(root.filePath(QStringLiteral("drive_c"))).canonicalFilePath();
    // At the drive's root a further ".." has no effect, so both climbs are dropped and EEP is then
    // found below drive_c.
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("C:\\..\\..\\EEP")), driveC + "/EEP");
    // The first ".." leaves EEP for the root, and the other two have nothing left to leave.
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("C:\\EEP\\.\\..\\..\\..")), driveC);
    // Forward slashes separate parts as well. "Neu" does not exist on disk, but the ".." after it
    // still cancels it.
    EXPECT_EQ(wineNativePath(prefix.path(), QStringLiteral("C:/EEP/Neu/../x")), driveC + "/EEP/x");
}

// A loaded prefix parses a key when it is first asked for. Whatever order the
// keys are asked in, each answer is the one the whole file parsed at once
// gives: names in any case, names that only begin like another, names Wine
// escapes (also one that folds to a plain letter), parents that have no
// header of their own, continued hex values, and the classes root merged
// from both files.
TEST(WineRegistry, KeysParsedWhenAskedForAnswerAsTheWholeFile)
{
    // The keys added here are the awkward ones: EEXP2 begins like EEXP, Plugins has no header of
    // its own, and two names are escaped. In \x212aelvin the escape ends after four digits,
    // although the "e" that follows could be read as another hexadecimal digit.
    QByteArray system(kSystemReg);
    system +=
        "\n[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP2] 1702998400\n"
        "\"Version\"=dword:00040000\n"
        "\n[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP\\\\Plugins\\\\Drei] 1702998400\n"
        "\"Aktiv\"=dword:00000001\n"
        "\n[Software\\\\Stra\\x00dfe\\\\M\\x00fchle] 1702998400\n"
        "\"Ort\"=\"Tal\"\n"
        // The Kelvin sign, escaped as Wine writes it, is a "k" without case.
        "\n[Software\\\\\\x212aelvin] 1702998400\n"
        "\"Grad\"=dword:00000111\n";
    // Many keys ahead, as in a real prefix, none of them asked for.
    for (int i = 0; i < 200; ++i)
        system += QStringLiteral(
                      "\n[Software\\\\Classes\\\\CLSID\\\\{%1}\\\\InprocServer32] 1702998400\n"
                      "@=\"C:\\\\windows\\\\system32\\\\ole%1.dll\"\n\"ThreadingModel\"=\"Both\"\n")
                      .arg(i)
                      .toUtf8();
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("system.reg")), system));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("user.reg")), kUserReg));

    // The reference: parse() reads the complete text at once, so its answers don't depend on the
    // order of the questions.
    WineRegistry whole;
    ASSERT_TRUE(whole.parse(system, Reg::HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(whole.parse(QByteArray(kUserReg), Reg::HKEY_CURRENT_USER));

    const quint32 hklm = Reg::HKEY_LOCAL_MACHINE;
    const quint32 hkcr = Reg::HKEY_CLASSES_ROOT;
    // Several rows ask for names that are close to a real one, such as EEX beside EEXP, or {15}
    // and {1500} beside {150}; they would show a search that compares just the beginning of a
    // name. The row with an empty value name asks for the key's default value.
    const struct {
        quint32 root;
        const char* key;
        const char* value;  // nullptr: whether the key exists
    } asked[] = {
        {hkcr, "SOFTWARE\\software untergrund\\eexp", "Version"},
        {hkcr, "Software\\Software Untergrund\\EEXP", "Plugin"},
        {hkcr, "Software\\Software Untergrund\\EEXP2", "Version"},
        {hkcr, "Software\\Software Untergrund\\EEX", nullptr},
        {hkcr, "Software\\Software Untergrund\\EEXP\\Plugins\\Drei", "aktiv"},
        {hkcr, "Software\\Software Untergrund", nullptr},
        {hklm, "Software\\Test\\Escapes\\", "Lang"},
        {hklm, "Software\\Test\\Escapes", "Gr\u00fc\u00dfe"},
        {hklm, "software\\test\\name]KLAMMER", "x"},
        {hklm, "Software\\Test", nullptr},
        {hklm, "Software\\STRASSE", nullptr},
        {hklm, "Software\\Stra\u00dfe\\M\u00fchle", "Ort"},
        {hklm, "Software\\STRA\u00dfE\\M\u00dcHLE", "Ort"},
        {hklm, "Software\\kelvin", "Grad"},
        {hklm, "Software\\Classes\\CLSID\\{150}\\InprocServer32", ""},
        {hklm, "Software\\Classes\\CLSID\\{15}", nullptr},
        {hklm, "Software\\Classes\\CLSID\\{1500}", nullptr},
        {Reg::HKEY_CURRENT_USER, "control panel\\desktop", "ScreenSaveActive"},
        {Reg::HKEY_CURRENT_USER, "Control Panel\\Fehlt", nullptr},
        {hklm, "", nullptr},
        {hklm, "Software\\Classes\\CLSID\\{7}\\InprocServer32", "ThreadingModel"},
    };
    // Asked for in this order and the other way round, each time in a fresh load.
    for (const bool reversed : {false, true}) {
        // A key that has been parsed stays parsed, so the second order needs a new object; the old
        // one would already know the answers.
        WineRegistry loaded;
        QString error;
        ASSERT_TRUE(loaded.load(prefix.path(), &error)) << qPrintable(error);
        for (size_t n = 0; n < std::size(asked); ++n) {
            // With 21 rows, the reversed run starts at index 20 and ends at 0.
            const auto& a = asked[reversed ? std::size(asked) - 1 - n : n];
            const QString key = QString::fromUtf8(a.key);
            if (!a.value) {
                // For existence it is enough that both objects agree, so a key that is missing in
                // both passes as well.
                EXPECT_EQ(loaded.keyExists(a.root, key, false), whole.keyExists(a.root, key, false)) << a.key;
                continue;
            }
            const QString name = QString::fromUtf8(a.value);
            const std::optional<RegData> expected = whole.queryValue(a.root, key, name);
            // The reference has to contain the value. Otherwise a mistake in the table would pass
            // as agreement between two missing values.
            ASSERT_TRUE(expected) << a.key << " " << a.value;
            const std::optional<RegData> found = loaded.queryValue(a.root, key, name);
            ASSERT_TRUE(found) << a.key << " " << a.value;
            EXPECT_EQ(found->type, expected->type) << a.key;
            EXPECT_EQ(found->bytes, expected->bytes) << a.key;
        }
    }
}

// Damage in a key is told when that key is read: readKey names the file and
// the line, and a load reads no further than the files' first lines.
TEST(WineRegistry, DamageIsToldWhenItsKeyIsRead)
{
    const char text[] =
        "WINE REGISTRY Version 2\n"
        "[Andere] 1\n"
        "\"kaputt\"=dword:zz\n"
        "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1\n"
        "\"Version\"=dword:00060000\n"
        "\"Plugin\"=hex:01,\\\n"
        "  2g\n"
        "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP\\\\Unter] 1\n"
        "\"x\"=\"offen\n";
    QTemporaryDir prefix;
    const QString system = QDir(prefix.path()).filePath(QStringLiteral("system.reg"));
    ASSERT_TRUE(writeFile(system, text));

    WineRegistry wine;
    QString error;
    // The load succeeds in spite of three damaged values, because none of their keys has been
    // asked for yet.
    ASSERT_TRUE(wine.load(prefix.path(), &error)) << qPrintable(error);
    EXPECT_FALSE(wine.readKey(Reg::HKEY_CLASSES_ROOT, QStringLiteral("Software\\Software Untergrund\\EEXP"), &error));
    EXPECT_EQ(error, system + QStringLiteral(": line 6: unreadable value data; line 9: unreadable value data"));
    EXPECT_EQ(read(wine, Reg::HKEY_CLASSES_ROOT, QStringLiteral("Software\\Software Untergrund\\EEXP"),
                   QStringLiteral("Version")),
              qint32(0x00060000));
    // Read once, a key is not read again.
    EXPECT_TRUE(wine.readKey(Reg::HKEY_CLASSES_ROOT, QStringLiteral("Software\\Software Untergrund\\EEXP\\Unter")));
    EXPECT_FALSE(wine.readKey(Reg::HKEY_LOCAL_MACHINE, QStringLiteral("andere"), &error));
    EXPECT_EQ(error, system + QStringLiteral(": line 3: unreadable value data"));
}
