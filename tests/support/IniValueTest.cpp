/*
 * Pins down how INI values are read, written and deleted, both on bytes in memory and on files in
 * a temporary folder of the test's own. The writing and deleting tests compare the file's raw
 * bytes, so a changed line break or a lost comment shows as well as a wrong value. Within such a
 * test the steps build on each other: each call works on the file the one before it left, so their
 * order matters.
 */
#include "EepFileBuilders.h"
#include "support/INI_Dateien.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives an empty array when the file cannot be opened. The tests compare with text that is not
// empty, so a missing file fails them.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(IniValue, TrimRemovesControlCharactersBlanksAndQuotesAtTheEnds)
{
    // Trimming goes on until neither end holds a blank, quote or control character: two quotes
    // before Wert both go, and a text of nothing else ends up empty. Quotes inside the text stay.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"", ""},           {"  \"Text\"  ", "Text"}, {"A \"inner\" B", "A \"inner\" B"},
        {"\" \" \"\t", ""}, {"\"\"Wert\"", "Wert"},   {QString(QChar(0)) + "x" + QChar(31), "x"},
    };
    for (const auto& c : cases) {
        // TrimIniValue changes the text it is given and also returns the result, so it gets a copy
        // and both are checked.
        QString text = c.in;
        EXPECT_EQ(TrimIniValue(text), c.out) << c.in.toStdString();
        EXPECT_EQ(text, c.out);
    }
}

TEST(IniValue, ReadsValuesAsThePrivateProfileFunctionsDo)
{
    // Each line stands for one rule: a key before the first section, a commented key, a key given
    // twice, inner and outer quotes, values that are too long, a line without "=", and a section
    // given twice.
    const QByteArray bytes = EepFileBuilders::iniFile({
        "Davor=ignoriert",
        "  [ FileInfo ]  ",
        "; Name_GER=Kommentar",
        "  name_ger  =  \"Güterwagen & Co\"  ",
        "Name_GER=zweiter",
        "Innen=Der \"Wert\" hier",
        "Quoted=  \"  Text  \"  ",
        "Einfach='Wert'",
        "Lang=" + QString(300, 'x'),
        "Cut=" + QString(250, 'y') + "    zz",
        "NurQuotes=\"\" \"",
        "OhneWert",
        "[fileinfo]",
        "Spaeter=nicht gefunden",
        "[GLEIS_STIL]",
        "TexturID = 17",
    });
    // The first of the two matching lines wins, so "zweiter" is not returned.
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Name_GER"), QStringLiteral("Güterwagen & Co"));
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FILEINFO", " name_GER "), QStringLiteral("Güterwagen & Co"));
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Innen"), QStringLiteral("Der \"Wert\" hier"));
    // The quotes go first and then the blanks they enclosed, so nothing of the padding is kept.
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Quoted"), QStringLiteral("Text"));
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Einfach"), QStringLiteral("Wert"));
    // Of the 300 characters written, 254 come back.
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Lang"), QString(254, 'x'));
    // Cut to 254 characters first, then the blanks at the end of the cut go.
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Cut"), QString(250, 'y'));
    // QString() equals any empty string, so these checks do not tell an empty value from one that
    // was not found.
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "NurQuotes"), QString());
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "OhneWert"), QString());
    // The key stands under the second [fileinfo], and only the first section of that name is
    // searched.
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Spaeter"), QString());
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "FileInfo", "Davor"), QString());
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "Fehlt", "Name_GER"), QString());
    EXPECT_EQ(ReadIniValueFromBytes(bytes, "gleis_stil", "TexturID"), QStringLiteral("17"));
}

TEST(IniValue, ReadsFilesWithLineFeedsAndWithoutCase)
{
    QTemporaryDir dir;
    // The folder and the file are written with capitals and read back in small letters, so both
    // parts of the path must be found without regard to case.
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.filePath("Signale/Hp.INI"), "[FileInfo]\nName_GER=Hp 0\n"));
    EXPECT_EQ(ReadIniValue(dir.filePath("signale/hp.ini"), "FileInfo", "Name_GER"), QStringLiteral("Hp 0"));
    EXPECT_EQ(ReadIniValue(dir.filePath("fehlt.ini"), "FileInfo", "Name_GER"), QString());
    // A folder in place of a file reads as an empty value, just as a missing file does.
    EXPECT_EQ(ReadIniValue(dir.path(), "FileInfo", "Name_GER"), QString());
}

TEST(IniValue, WritingReplacesOrInsertsOneLineAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    // The text mixes CR LF and LF, has no break after its last line and holds the umlaut as the
    // single byte FC, so rewriting it as a whole in one style would show.
    const QByteArray original = "; Kopf\r\n[A]\r\n  Schl\xFCssel = alt ;x\r\nb=2\r\n\r\n[B]\nc=3";
    ASSERT_TRUE(EepFileBuilders::writeFile(path, original));

    // The key is found although its umlaut, too, is in the other case.
    EXPECT_NE(WriteIniValue(path, "a", "SCHLÜSSEL", "neu"), 0);
    // The indentation and the file's own spelling of the key stay. Everything from the blank
    // before "=" on is replaced, the trailing ";x" included.
    EXPECT_EQ(readAll(path), QByteArray("; Kopf\r\n[A]\r\n  Schl\xFCssel=neu\r\nb=2\r\n\r\n[B]\nc=3"));

    EXPECT_NE(WriteIniValue(path, "A", "Größe", "5"), 0);
    // A new key goes below the section's last filled line, ahead of the blank line before [B]. The
    // literal is split because the "e" would otherwise be read as a further hex digit of \xDF.
    EXPECT_EQ(readAll(path), QByteArray("; Kopf\r\n[A]\r\n  Schl\xFCssel=neu\r\nb=2\r\nGr\xF6\xDF"
                                        "e=5\r\n\r\n[B]\nc=3"));

    EXPECT_NE(WriteIniValue(path, "B", "d", "4"), 0);
    // The last line had no break, so it gets CR LF before the new key follows. The bare LF after
    // [B] stays as it was.
    EXPECT_EQ(readAll(path).right(14), QByteArray("[B]\nc=3\r\nd=4\r\n"));

    EXPECT_NE(WriteIniValue(path, "Neu", "k", "v"), 0);
    // An unknown section is appended at the end of the file with its key.
    EXPECT_TRUE(readAll(path).endsWith("d=4\r\n[Neu]\r\nk=v\r\n"));
    EXPECT_EQ(ReadIniValue(path, "neu", "K"), QStringLiteral("v"));
}

TEST(IniValue, WritingCreatesAMissingFileAndFailsWithoutItsFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("neu.ini");
    EXPECT_NE(WriteIniValue(path, "FileInfo", "Name_GER", "Bahnhof"), 0);
    EXPECT_EQ(readAll(path), QByteArray("[FileInfo]\r\nName_GER=Bahnhof\r\n"));
    Failure failure;
    // A missing file is created, but a missing folder is not: the call returns 0 and fills in the
    // failure, whose two texts both name the path and the reason.
    EXPECT_EQ(WriteIniValue(dir.filePath("fehlt/x.ini"), "A", "k", "v", &failure), 0);
    EXPECT_EQ(failure.english(), dir.filePath("fehlt/x.ini") + ": cannot write file: No such file or directory");
    EXPECT_EQ(failure.german(), QStringLiteral("Die Datei „%1“ lässt sich nicht speichern: Datei oder Ordner nicht "
                                               "vorhanden.")
                                    .arg(dir.filePath("fehlt/x.ini")));
    EXPECT_EQ(WriteIniValue("", "A", "k", "v"), 0);
}

TEST(IniValue, DeletingAKeyOrASection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    ASSERT_TRUE(EepFileBuilders::writeFile(path, "[A]\r\nk=1\r\nl=2\r\n[B]\r\nm=3\r\n\r\n[C]\r\nn=4"));

    EXPECT_NE(DeleteIniKey(path, "a", "K"), 0);
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nl=2\r\n[B]\r\nm=3\r\n\r\n[C]\r\nn=4"));
    // Deleting what is not there counts as success and leaves every byte alone.
    EXPECT_NE(DeleteIniKey(path, "A", "fehlt"), 0);
    EXPECT_NE(DeleteIniKey(path, "Fehlt", "k"), 0);
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nl=2\r\n[B]\r\nm=3\r\n\r\n[C]\r\nn=4"));

    EXPECT_NE(DeleteIniSection(path, "b"), 0);
    // The section goes with its header, its keys and the blank line below them, so [C] follows
    // directly on the lines of [A].
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nl=2\r\n[C]\r\nn=4"));
    EXPECT_NE(DeleteIniSection(path, "C"), 0);
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nl=2\r\n"));
    EXPECT_NE(DeleteIniSection(path, "Fehlt"), 0);

    // A missing file is also a success here, and the call must not create it.
    EXPECT_NE(DeleteIniKey(dir.filePath("fehlt.ini"), "A", "k"), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("fehlt.ini")));
}

// Found by fuzzing: a last line ending in a lone CR has no line break, so
// the new key needs one of its own.
TEST(IniValue, AKeyAfterALastLineEndingInCarriageReturnGetsItsOwnLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    ASSERT_TRUE(EepFileBuilders::writeFile(path, "[A]\r\nk=1\r"));
    EXPECT_NE(WriteIniValue(path, "A", "x", "2"), 0);
    // The lone CR stays where it was and a full CR LF is added after it.
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nk=1\r\r\nx=2\r\n"));
    EXPECT_EQ(ReadIniValue(path, "A", "x"), QStringLiteral("2"));
    // The CR left at the end of the line does not show up in the value.
    EXPECT_EQ(ReadIniValue(path, "A", "k"), QStringLiteral("1"));
}
