/*
 * Drives clsIniFile through its whole cycle: parsing CRLF text into header comment, sections and
 * profiles, looking things up, changing them and writing them back. Tests that need no disk feed
 * bytes to IniFileParse; the others read a file in a temporary directory first, which also sets
 * the name that IniFileWrite uses. The failure tests create real faults, with FileSizeLimit or a
 * write-protected folder, and then check the report, the Changed flag and the bytes on disk.
 * Several expected values pin down surprising behaviour that callers may rely on.
 */
#include "EepFileBuilders.h"
#include "FileTraps.h"
#include "support/clsIniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

using EepFileBuilders::iniFile;

namespace {

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file with everything the reader has to tell apart.
const QStringList kSample = {
    "",
    "; Kopf 1",
    ";Kopf 2",
    "  ; eingerückt: beendet den Kopf",
    "; kommt nicht mehr in den Kopf",
    "[Allgemein]",
    "  Name = \" Wert mit Blanks \"  ",
    "; Abschnittskommentar",
    "Zahl=42 ;Kommentar",
    "ohne Gleichheitszeichen",
    "\tEingerückt=ja",
    "[Allgemein]",
    "Name=zweiter",
    "  [Zweiter Abschnitt]  ",
    "Schlüssel=Größe",
    "[Kaputt] ; Kommentar",
    "Verloren=1",
    "\t[Tab]",
    "[]",
    "leer=",
};

}  // namespace

TEST(IniFile, ReadsCommentsSectionsAndProfilesAsTheyStand)
{
    clsIniFile ini;
    ini.IniFileParse(iniFile(kSample));
    // The blank first line does not end the header, but the indented comment does, so the comment
    // after it is lost although it starts in the first column.
    EXPECT_EQ(ini.IniFileComments(), QStringLiteral("; Kopf 1\r\n;Kopf 2\r\n"));
    // Blanks around a section line are allowed, but a tab before it or a comment behind it stops
    // it from being a section. That leaves the two [Allgemein], [Zweiter Abschnitt] and [].
    EXPECT_EQ(ini.SectionsCount(), 4);
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({"Allgemein", "Allgemein", "Zweiter Abschnitt", ""}));
    // Only the first of two sections with the same name is searched, and the line without an
    // equals sign gives no key.
    EXPECT_EQ(ini.GetSectionProfileKeys("allgemein"), QStringList({"Name", "Zahl", "Eingerückt"}));
    EXPECT_EQ(ini.GetSectionComments("ALLGEMEIN"), QStringLiteral("; Abschnittskommentar"));

    QString comment = "unverändert";
    // The value loses its quotes and then the blanks that stood inside them. The comment is
    // overwritten with an empty string because the line has none.
    EXPECT_EQ(ini.GetProfile("Allgemein", "name", comment, "-"), QStringLiteral("Wert mit Blanks"));
    EXPECT_EQ(comment, QString());
    // The text before the marker keeps its blank; GetProfile trims it.
    EXPECT_EQ(ini.sections()[0].Profiles[1].Value, QStringLiteral("42 "));
    EXPECT_EQ(ini.GetProfile("Allgemein", "Zahl", comment, "-"), QStringLiteral("42"));
    EXPECT_EQ(comment, QStringLiteral("Kommentar"));
    EXPECT_EQ(ini.GetProfile("Zweiter Abschnitt", "SCHLÜSSEL", comment, "-"), QStringLiteral("Größe"));
    EXPECT_EQ(ini.GetProfile("", "leer", comment, "-"), QString());

    // Missing things: the default, Comment untouched, -1, one "" entry.
    comment = "bleibt";
    EXPECT_EQ(ini.GetProfile("Allgemein", "fehlt", comment, "Vorgabe"), QStringLiteral("Vorgabe"));
    EXPECT_EQ(ini.GetProfile("Kaputt", "Verloren", comment, "Vorgabe"), QStringLiteral("Vorgabe"));
    EXPECT_EQ(comment, QStringLiteral("bleibt"));
    EXPECT_EQ(ini.GetProfileCount("Fehlt"), -1);
    // The section [] is found under the empty name and holds just the key "leer".
    EXPECT_EQ(ini.GetProfileCount(""), 1);
    EXPECT_EQ(ini.GetSectionProfileKeys("Fehlt"), QStringList({""}));
    EXPECT_FALSE(ini.ExistSection("Tab"));
    EXPECT_FALSE(ini.ExistProfile("Allgemein", "ohne Gleichheitszeichen"));
    EXPECT_TRUE(ini.ExistProfile("allgemein", "EINGERÜCKT"));
}

TEST(IniFile, SectionsWithoutKeysAndEmptyFiles)
{
    clsIniFile ini;
    ini.IniFileParse(iniFile({"[Leer]", "; nur Kommentar", "[Voll]", "a=1"}));
    // A section without keys counts 0 while a missing one counts -1. The key list cannot tell them
    // apart, since both give a single empty entry.
    EXPECT_EQ(ini.GetProfileCount("Leer"), 0);
    EXPECT_EQ(ini.GetSectionProfileKeys("Leer"), QStringList({""}));

    ini.IniFileParse(QByteArray());
    EXPECT_EQ(ini.SectionsCount(), 0);
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({""}));
}

TEST(IniFile, LineFeedsAloneDoNotEndALine)
{
    clsIniFile ini;
    ini.IniFileParse("; Kopf\n[A]\nx=1\n");
    // Without a carriage return the whole text is one line. It starts with the marker, so all of
    // it becomes the header comment, and the parser adds its own CRLF.
    EXPECT_EQ(ini.SectionsCount(), 0);
    EXPECT_EQ(ini.IniFileComments(), QStringLiteral("; Kopf\n[A]\nx=1\n\r\n"));
}

TEST(IniFile, CommentMarkersOfAnyLength)
{
    clsIniFile ini;
    ini.setCommentChar("//");
    ini.IniFileParse(iniFile({"// Kopf", "[A]", "// Notiz", "x=1 // hinten", "; kein Kommentar=2"}));
    EXPECT_EQ(ini.IniFileComments(), QStringLiteral("// Kopf\r\n"));
    EXPECT_EQ(ini.GetSectionComments("A"), QStringLiteral("// Notiz"));
    QString comment;
    EXPECT_EQ(ini.GetProfile("A", "x", comment, ""), QStringLiteral("1"));
    // The comment is everything behind the marker, with its leading blank; only the value is
    // trimmed.
    EXPECT_EQ(comment, QStringLiteral(" hinten"));
    // With another marker set, a semicolon is an ordinary character and may begin a key.
    EXPECT_TRUE(ini.ExistProfile("A", "; kein Kommentar"));

    // An empty marker makes every non-blank line a comment.
    clsIniFile empty;
    empty.setCommentChar("");
    empty.IniFileParse(iniFile({"", "[A]", "x=1"}));
    EXPECT_EQ(empty.IniFileComments(), QStringLiteral("[A]\r\nx=1\r\n"));
    // The line [A] is taken twice, as header comment and as section, while x=1 is only a comment
    // and leaves the section without profiles.
    EXPECT_EQ(empty.SectionsCount(), 1);
    EXPECT_EQ(empty.GetProfileCount("A"), 0);
}

TEST(IniFile, ChangesToSectionsAndProfiles)
{
    clsIniFile ini;
    ini.IniFileParse(iniFile({"[A]", "x=1", "y=2", "[B]", "[A]", "z=3"}));
    EXPECT_FALSE(ini.Changed());

    EXPECT_FALSE(ini.RemoveSection("Fehlt"));
    EXPECT_TRUE(ini.RemoveSection("b"));
    // The two sections named A stay separate and in file order.
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({"A", "A"}));
    EXPECT_TRUE(ini.Changed());

    // The marker goes in front of each line that lacks it, ahead of any indentation. Lines already
    // marked and lines of blanks stay as they are.
    EXPECT_TRUE(ini.WriteSection("Neu", "erste Zeile\r\n  ; schon markiert\r\n   \r\n  eingerückt", false));
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({"A", "A", "Neu"}));
    EXPECT_EQ(ini.GetSectionComments("neu"),
              QStringLiteral(";erste Zeile\r\n  ; schon markiert\r\n   \r\n;  eingerückt"));
    // An existing section only takes new comments.
    EXPECT_TRUE(ini.WriteSection("a", "Text", false));
    EXPECT_EQ(ini.GetSectionComments("A"), QStringLiteral(";Text"));
    EXPECT_EQ(ini.SectionsCount(), 3);

    // The last two arguments allow a missing section and a missing key to be added. Here the key
    // may be added but not the section, so the call fails.
    EXPECT_FALSE(ini.WriteProfile("Fehlt", "k", "v", "", false, true));
    EXPECT_FALSE(ini.WriteProfile("A", "fehlt", "v", "", false, false));
    // The section is added before the key is refused, so a call that returns false can still have
    // changed the data.
    EXPECT_FALSE(ini.WriteProfile("Anders", "fehlt", "v", "", true, false));
    EXPECT_TRUE(ini.ExistSection("Anders"));  // the added section stays
    // The key is matched without regard to case and takes the spelling of the call, so "x" becomes
    // "X" in its old position.
    EXPECT_TRUE(ini.WriteProfile("A", "X", "neu", "Notiz", false, false));
    EXPECT_EQ(ini.GetSectionProfileKeys("A"), QStringList({"X", "y"}));
    EXPECT_TRUE(ini.WriteProfile("A", "w", "4", "", false, true));
    EXPECT_EQ(ini.GetSectionProfileKeys("A"), QStringList({"X", "y", "w"}));

    // Renaming keeps the position of the key: "yy" stays ahead of "w" below.
    EXPECT_TRUE(ini.RenameProfile("A", "Y", "yy"));
    EXPECT_FALSE(ini.RenameProfile("A", "fehlt", "q"));
    EXPECT_TRUE(ini.RemoveProfile("A", "X"));
    EXPECT_FALSE(ini.RemoveProfile("A", "X"));
    EXPECT_EQ(ini.GetSectionProfileKeys("A"), QStringList({"yy", "w"}));
    // Only the first match is renamed, so the second section A keeps its name.
    EXPECT_TRUE(ini.RenameSection("A", "Erster"));
    EXPECT_FALSE(ini.RenameSection("Fehlt", "x"));
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({"Erster", "A", "Neu", "Anders"}));
}

TEST(IniFile, ReadingAndWritingFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Test.ini");
    ASSERT_TRUE(
        EepFileBuilders::writeFile(path, iniFile({"", "; Kopf", "", "[Eins]", "  a  =  1  ", "; Notiz",
                                                  "b = 2 ;hinten", "", "", "[Zwei]", "c=\"drei\""})));
    clsIniFile ini;
    qint32 number = 0;
    QString description;
    // The name differs from Test.ini in case and the file is still found, while IniFileName keeps
    // the spelling asked for.
    ASSERT_TRUE(ini.IniFileRead(dir.filePath("test.INI"), number, description));
    EXPECT_EQ(ini.IniFileName(), dir.filePath("test.INI"));
    EXPECT_TRUE(ini.IniFileString().startsWith("\r\n; Kopf"));
    ASSERT_TRUE(ini.IniFileWrite(number, description));
    // Writing normalises the layout: "  a  =  1  " becomes "a=1", the quotes around "drei" go, and
    // the comment between two keys moves up below its section line. One blank line separates the
    // parts, however many there were.
    EXPECT_EQ(readAll(path), QByteArray("; Kopf\r\n\r\n[Eins]\r\n; Notiz\r\na=1\r\nb=2 ;hinten\r\n\r\n"
                                        "[Zwei]\r\nc=drei\r\n"));

    EXPECT_FALSE(ini.IniFileRead(dir.filePath("fehlt.ini"), number, description));
    EXPECT_EQ(number, 53);
    EXPECT_EQ(description, QStringLiteral("Datei nicht gefunden"));
    // A failed read also drops the sections of the file read before.
    EXPECT_EQ(ini.SectionsCount(), 0);
    EXPECT_FALSE(ini.ExistIniFile(dir.path()));
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.filePath(".versteckt.ini"), "[A]\r\n"));
    EXPECT_FALSE(ini.ExistIniFile(dir.filePath(".versteckt.ini")));
}

TEST(IniFile, AFailedWriteKeepsChangedAndTheFile)
{
    QTemporaryDir dir;
    clsIniFile ini;
    qint32 number = 0;
    QString description;
    // The read fails because the folder is missing, but it still sets the name, so the write below
    // fails on the same path.
    ini.IniFileRead(dir.filePath("fehlt/x.ini"), number, description);
    ini.WriteProfile("A", "k", "v", "", true, true);
    EXPECT_FALSE(ini.IniFileWrite(number, description));
    EXPECT_NE(number, 0);
    EXPECT_FALSE(description.isEmpty());
    EXPECT_TRUE(ini.Changed());
}

// Why a write failed, in German for the window and in English for the
// command line; the file stays as it was.
TEST(IniFile, AFailedWriteSaysWhyAndKeepsTheFile)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("Alt.ini");
    ASSERT_TRUE(EepFileBuilders::writeFile(kept, "[A]\r\nk=alt\r\n"));
    const QString folder = dir.filePath("Ordner.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* name;
        QString path;
        qint64 sizeLimit;  // 0: none
        QString german;
        QString english;
    } cases[] = {
        {"a folder in the way", folder, 0, "Das ist ein Ordner", "Is a directory"},
        {"an over-long name", dir.filePath(QString(300, 'L') + ".ini"), 0, "Der Dateiname ist zu lang",
         "File name too long"},
        {"a full disk", kept, 10, "Die Datei ist zu groß", "File too large"},
    };
    for (const auto& c : cases) {
        clsIniFile ini;
        qint32 number = 0;
        QString description;
        // The result is not checked because two of the cases cannot be read at all; the call is
        // needed for the file name.
        ini.IniFileRead(c.path, number, description);
        // 100 characters are well over the 10 bytes that the full-disk case allows.
        ini.WriteProfile("A", "k", QString(100, 'x'), "", true, true);
        Failure failure;
        {
            // The limit applies to the whole process, so it is confined to the write and lifted
            // before the checks run.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit > 0)
                limit.emplace(c.sizeLimit);
            EXPECT_FALSE(ini.IniFileWrite(number, description, &failure)) << c.name;
        }
        EXPECT_EQ(number, 75) << c.name;
        EXPECT_EQ(failure.german().toStdString(),
                  QStringLiteral("Die Datei „%1“ lässt sich nicht speichern: %2.").arg(c.path, c.german).toStdString());
        EXPECT_EQ(failure.english().toStdString(),
                  QStringLiteral("%1: cannot write file: %2").arg(c.path, c.english).toStdString());
        EXPECT_EQ(description, failure.german()) << c.name;
        EXPECT_TRUE(ini.Changed()) << c.name;
    }
    EXPECT_EQ(readAll(kept), QByteArray("[A]\r\nk=alt\r\n"));
    // No temporary file may be left behind by a failed write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Alt.ini"}));
}

TEST(IniFile, AutoSaveWritesOnDestructionOnlyWhenChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.ini");
    ASSERT_TRUE(EepFileBuilders::writeFile(path, "[A]\r\nk = v\r\n"));
    qint32 number = 0;
    QString description;
    {
        clsIniFile ini;
        ini.setAutoSave(true);
        ini.IniFileRead(path, number, description);
    }
    // A write would have turned "k = v" into "k=v", so the blanks prove that the unchanged file
    // was not written.
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nk = v\r\n"));
    {
        clsIniFile ini;
        ini.IniFileRead(path, number, description);
        ini.WriteProfile("A", "k", "neu", "", false, false);
    }
    // Without auto-save the change is dropped with the object.
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nk = v\r\n"));
    {
        clsIniFile ini;
        ini.setAutoSave(true);
        ini.IniFileRead(path, number, description);
        ini.WriteProfile("A", "k", "Größe", "", false, false);
    }
    // The text is stored as Windows-1252, one byte for each umlaut. The literal is split because
    // the "e" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nk=Gr\xF6\xDF"
                                        "e\r\n"));
}

TEST(IniFile, SectionNamesFollowTheSectionsCountProperty)
{
    clsIniFile ini;
    ini.IniFileParse(iniFile({"[A]", "[B]", "[C]"}));
    // The property sets the length of the name list, not the sections themselves: 2 cuts the third
    // name off, 5 pads with empty names, and -1 still gives the first name.
    ini.setSectionsCount(2);
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({"A", "B"}));
    ini.setSectionsCount(5);
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({"A", "B", "C", "", ""}));
    ini.setSectionsCount(-1);
    EXPECT_EQ(ini.GetSectionsNames(), QStringList({"A"}));
    // Lookups are not limited by it.
    EXPECT_TRUE(ini.ExistSection("C"));
}

namespace {

// A folder that takes no new files while its files may still be changed: by
// its permissions, or for root (whom permissions do not stop) by the
// immutable attribute. Released again at the end of the scope.
class WriteProtectedFolder {
public:
    // Read and execute without write keeps new entries out of the folder but does not touch the
    // permissions of the files in it.
    explicit WriteProtectedFolder(const QString& folder) : m_folder(folder)
    {
        if (::geteuid() == 0)
            m_protected = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
        else
            m_protected = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    // The protection must be gone before the folder is deleted, because removing its entries needs
    // write access to it.
    ~WriteProtectedFolder()
    {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder});
        else
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isProtected() const { return m_protected; }

private:
    QString m_folder;
    bool m_protected = false;
};

}  // namespace

// Where the folder takes no temporary file but the INI file may be changed,
// the file is overwritten in place.
TEST(IniFile, AWritableFileInAWriteProtectedFolderIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Signal.ini");
    ASSERT_TRUE(EepFileBuilders::writeFile(path, "[A]\r\nk=alt\r\n"));
    // The file has to exist before this line, since the folder takes nothing new afterwards.
    // Declared after the temporary directory, the object is destroyed first, so that the directory
    // can clean up.
    const WriteProtectedFolder folder(dir.path());
    if (!folder.isProtected())
        GTEST_SKIP() << "this system cannot write-protect a folder";
    // The probe makes sure that the protection really works; otherwise the test could pass by way
    // of an ordinary temporary file.
    QFile probe(dir.filePath("neu.txt"));
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder still takes new files";

    clsIniFile ini;
    qint32 number = 0;
    QString description;
    ASSERT_TRUE(ini.IniFileRead(path, number, description));
    ini.WriteProfile("A", "k", "neu", "", true, true);
    EXPECT_TRUE(ini.IniFileWrite(number, description)) << qPrintable(description);
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nk=neu\r\n"));
    // The folder holds just the one file, so neither the probe nor a temporary file came into
    // being.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Signal.ini"}));
}
