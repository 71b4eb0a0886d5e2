/*
 * Runs the replacement of a signal's name on real files and checks the bytes it leaves, the
 * backup, the progress it reports and the messages of its failures. The first tests take the text
 * steps alone: reading the number, capitals, the encoding and the change of one block. The fixture
 * tests then write a layout, call run() and look at the whole folder, so a forgotten temporary or
 * lock file shows up as well. For large, damaged and random layouts the expected bytes come from
 * SignalReplacementReference, which does the same work in plain steps. The failure tests put
 * folders, locks, limits or immutable files in the way and expect the old layout and its older
 * backup to survive.
 */
#include "signals/SignalReplacement.h"

#include "FileTraps.h"
#include "LayoutGenerator.h"
#include "SignalFixtures.h"
#include "SignalReplacementReference.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>

using signalfixtures::entries;
using signalfixtures::readFile;
using signalfixtures::RecordingJob;
using signalfixtures::writeFile;
using Kind = SignalReplacement::Outcome::Kind;

namespace {

// The layout of the exact-bytes case, and the name it gets.
const QByteArray kSmallLayout =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<sutrackp>\r\n"
    "\t<Gleis GleisID=\"7\" Laenge=\"10\">\r\n"
    "\t\t<Signal Key_Id=\"7\" name=\"Alt\" Stellung=\"1\">\r\n"
    "\t\t</Signal>\r\n"
    "\t\t<Signal KEY_ID=\"7\" Name=\"Alt zwei\">Text</Signal>\r\n"
    "\t\t<Signal key_id=\"17\" name=\"Siebzehn\"/>\r\n"
    "\t</Gleis>\r\n"
    "</sutrackp>\r\n";
// The ü shows both conversions at once: it is written as Ü, which is the single byte DC in
// Windows-1252 and the two bytes C3 9C in UTF-8.
const QString kNewName = QStringLiteral("Ausfahrsignal grün");

// Gives each test a folder that holds just Hafen.anl3. `temporary` and `backup` are the paths the
// replacement itself forms from the layout's path, so a test can block them or look at them. `job`
// lives as long as the test and keeps adding to its lists, so counts and statuses are compared
// only where a single run went before.
class SignalReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        layout = dir.filePath(QStringLiteral("Hafen.anl3"));
        temporary = layout + QStringLiteral(".tmp");
        backup = layout + QStringLiteral(".bak");
        ASSERT_TRUE(writeFile(layout, kSmallLayout));
    }

    // Takes `layout` as it stands at the call, so a test may point it at another file first;
    // `temporary` and `backup` do not follow.
    SignalReplacement::Outcome run(const QString& key = QStringLiteral("7"), const QString& name = kNewName)
    {
        return SignalReplacement::replace(layout, key, name, job);
    }

    // The names come sorted and with hidden files, so comparing the whole list also proves that no
    // .tmp or .lock file stayed behind.
    QStringList files() const { return entries(dir.path()); }

    QTemporaryDir dir;
    QString layout;
    QString temporary;
    QString backup;
    RecordingJob job;
};

// The `name` of every tag that has a `Key_Id`, by that number, read as XML;
// `error` tells why when the layout is not well-formed.
QMap<QString, QString> xmlNames(const QByteArray& layout, QString& error)
{
    // Keyed by number, so of two tags with the same number the later one wins. XML compares
    // attribute names with their case: only `Key_Id` counts here, not `KEY_ID`. A switch gets an
    // empty text, since its `gsbname` is not `name`.
    QMap<QString, QString> names;
    QXmlStreamReader xml(layout);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute(QStringLiteral("Key_Id")))
            names[xml.attributes().value(QStringLiteral("Key_Id")).toString()] =
                xml.attributes().value(QStringLiteral("name")).toString();
    }
    // The loop also ends at the first error, and the map then holds just the tags before it. A
    // caller has to look at `error` before trusting the names.
    error = xml.hasError() ? xml.errorString() : QString();
    return names;
}

}  // namespace

TEST(SignalReplacementText, TheNumberIsReadAsTheBoxReadsIt)
{
    // Reading stops at the first character that does not belong to a number: "7a" gives 7, and in
    // the C locale "1,5" gives 1. Text without a number gives 0, not a failure. The key is the
    // number written out again, which drops leading zeros and the plus sign and turns 1e3 into
    // 1000.
    const struct {
        const char* typed;
        const char* key;
    } cases[] = {
        {"7", "7"},   {"0012", "12"}, {"", "0"},      {"abc", "0"},    {" 7", "7"}, {"7a", "7"},
        {"-3", "-3"}, {"1,5", "1"},   {"1.5", "1.5"}, {"1e3", "1000"}, {"+8", "8"}, {"9e99", "9E+99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalReplacement::keyText(QString::fromLatin1(c.typed), QLocale::c()), QString::fromLatin1(c.key))
            << c.typed;
    // The locale's decimal separator, as every number the tools show.
    EXPECT_EQ(SignalReplacement::keyText(QStringLiteral("1.5"), QLocale(QLocale::German)), QStringLiteral("1,5"));
    // Beyond the range of a double, whose largest value is about 1.8e308, there is no key at all.
    // Callers must check before they dereference the result.
    EXPECT_EQ(SignalReplacement::keyText(QStringLiteral("1e999"), QLocale::c()), std::nullopt);
}

TEST(SignalReplacementText, CapitalsAreWindows1252Capitals)
{
    // ß and µ stay because Windows-1252 has no single capital for them; Unicode rules would make
    // SS of the one and a Greek letter of the other. ÿ, š, œ and ž do have capitals there.
    EXPECT_EQ(SignalReplacement::capitals(QStringLiteral("Ausfahrsignal grün ä ö ß µ ÿ š œ ž 1/2 é")),
              QStringLiteral("AUSFAHRSIGNAL GRÜN Ä Ö ß µ Ÿ Š Œ Ž 1/2 É"));
}

TEST(SignalReplacementText, Utf8IsTakenFromTheDeclarationOrTheByteOrderMark)
{
    // The encoding counts only inside a quoted XML declaration: the same attribute on <sutrackp>
    // says nothing, nor does a value without quotes. Case, single quotes, blanks around the equals
    // sign and the spelling utf8 make no difference. An empty first block is allowed and gives
    // false.
    const struct {
        QByteArray first;
        bool utf8;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
        {"<?xml version='1.0' encoding = 'utf8' ?>", true},
        {"<?xml version=\"1.0\" ENCODING=\"Utf-8\"?>", true},
        {"\xEF\xBB\xBF<sutrackp>", true},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", false},
        {"<?xml version=\"1.0\"?>", false},
        {"<sutrackp encoding=\"UTF-8\">", false},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", false},
        {"<?xml version=\"1.0\" encoding=UTF-8?>", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalReplacement::declaresUtf8(c.first), c.utf8) << c.first.toStdString();
}

TEST(SignalReplacementText, OnlyTagsWithTheNumberAndAQuotedNameChange)
{
    // An attribute has to begin after white space. That is why `gsbname=` and `xkey_id=` do not
    // count though they end in the searched text, and why `key_id=` right after a quote does not
    // either. The number is compared together with its quotes, so 7 matches neither 17 nor 70. An
    // empty `changed` can stand for "unchanged" because no changed block is ever empty.
    const struct {
        const char* name;
        QByteArray block;
        QByteArray changed;  // empty: unchanged
    } cases[] = {
        {"key_id in any case", "<S Key_Id=\"7\" name=\"alt\">", "<S Key_Id=\"7\" name=\"NEU\">"},
        {"capitals", "<S KEY_ID=\"7\" NAME=\"alt\">", "<S KEY_ID=\"7\" NAME=\"NEU\">"},
        {"the name before the number", "<S name=\"a b\" key_id=\"7\"/>", "<S name=\"NEU\" key_id=\"7\"/>"},
        {"an empty name", "<S key_id=\"7\" name=\"\">", "<S key_id=\"7\" name=\"NEU\">"},
        {"17 is not 7", "<S key_id=\"17\" name=\"alt\">", ""},
        {"70 is not 7", "<S key_id=\"70\" name=\"alt\">", ""},
        {"another attribute with 7", "<S GleisID=\"7\" name=\"alt\">", ""},
        {"no name", "<S key_id=\"7\" typ=\"1\">", ""},
        {"a name without its closing quote", "<S key_id=\"7\" name=\"alt>", ""},
        {"a name without quotes", "<S key_id=\"7\" name=alt>", ""},
        {"name= at the very end", "<S key_id=\"7\" name=", ""},
        {"name= at the end of another attribute's name does not count", "<S Typname=\"x\" key_id=\"7\" name=\"alt\">",
         "<S Typname=\"x\" key_id=\"7\" name=\"NEU\">"},
        {"a switch: its track style is no name",
         "<Gleis GleisID=\"176\" weichenstellung=\"1\" stil=\"5076\" gsbname=\"\\Gleisstile\\Weiche.3dm\" "
         "Key_Id=\"7\" LockEd=\"0\">",
         ""},
        {"a switch with its number first", "<Gleis Key_Id=\"7\" gsbname=\"\\Gleisstile\\Weiche.3dm\">", ""},
        {"the first name= that is an attribute wins", "<S gsbname=\"g\" key_id=\"7\" name=\"alt\" name=\"b\">",
         "<S gsbname=\"g\" key_id=\"7\" name=\"NEU\" name=\"b\">"},
        {"an attribute after a tab, a line feed, a carriage return", "<S\tkey_id=\"7\"\r\nname=\"alt\">",
         "<S\tkey_id=\"7\"\r\nname=\"NEU\">"},
        {"name after a line feed", "<S key_id=\"7\"\nName=\"alt\">", "<S key_id=\"7\"\nName=\"NEU\">"},
        {"key_id= at the end of another attribute's name does not count", "<S xkey_id=\"7\" name=\"alt\">", ""},
        {"nor after an underscore or a quote", "<S a=\"1\"key_id=\"7\" Signal_key_id=\"7\" name=\"alt\">", ""},
        {"nor as the tag's name", "<key_id=\"7\" name=\"alt\">", ""},
        {"the number as an attribute after one that only ends in it", "<S xkey_id=\"7\" key_id=\"7\" name=\"alt\">",
         "<S xkey_id=\"7\" key_id=\"7\" name=\"NEU\">"},
        {"a name only at the start of the block is no attribute", "name=\"alt\"<S key_id=\"7\">", ""},
        {"blanks around = do not count", "<S key_id = \"7\" name=\"alt\">", ""},
        {"text before the tag is kept", "Text<S key_id=\"7\" name=\"alt\">", "Text<S key_id=\"7\" name=\"NEU\">"},
    };
    // One object serves every case: it is const, so applying it to one block cannot influence the
    // next.
    const SignalReplacement::BlockChange change(QStringLiteral("7"), "NEU");
    for (const auto& c : cases) {
        QByteArray changed;
        EXPECT_EQ(change.apply(c.block, changed), !c.changed.isEmpty()) << c.name;
        // The output is compared only when apply() reports a change; what it holds otherwise is
        // left open here.
        if (!c.changed.isEmpty()) {
            EXPECT_EQ(changed, c.changed) << c.name;
        }
    }
    // A key whose letters have capitals is searched in the lower case of each block.
    QByteArray letters;
    EXPECT_TRUE(
        SignalReplacement::BlockChange(QStringLiteral("a"), "NEU").apply("<S KEY_ID=\"A\" name=\"x\">", letters));
    EXPECT_EQ(letters, QByteArray("<S KEY_ID=\"A\" name=\"NEU\">"));
    // A number with an exponent holds a capital E, which a lower-cased tag never does.
    QByteArray changed;
    // This is the key keyText() makes of a typed 9e99, so such an entry finds no tag, however the
    // layout spells the number.
    EXPECT_FALSE(SignalReplacement::BlockChange(QStringLiteral("9E+99"), "NEU")
                     .apply("<S key_id=\"9E+99\" name=\"alt\">", changed));
    EXPECT_FALSE(SignalReplacement::BlockChange(QStringLiteral("9E+99"), "NEU")
                     .apply("<S key_id=\"9e+99\" name=\"alt\">", changed));
}

// Every tag with the number gets the name in capitals between its quotes, white
// space before the tags goes, each block is a line and a blank line closes the file.
TEST_F(SignalReplace, TheNewLayoutHoldsExactlyTheseBytes)
{
    const SignalReplacement::Outcome outcome = run();
    ASSERT_EQ(outcome.kind, Kind::Replaced) << outcome.failure.english().toStdString();
    // The tags with Key_Id and KEY_ID count. The track's GleisID="7" and the signal numbered 17 do
    // not.
    EXPECT_EQ(outcome.changedTags, 2);
    // A block ends with its `>`, so text after a tag begins the next block: "Text" moves to a line
    // of its own together with the closing tag that follows it. The name of signal 17 keeps its
    // small letters, since capitals are made only of the new name.
    EXPECT_EQ(readFile(layout), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                           "<sutrackp>\r\n"
                                           "<Gleis GleisID=\"7\" Laenge=\"10\">\r\n"
                                           "<Signal Key_Id=\"7\" name=\"AUSFAHRSIGNAL GR\xDCN\" Stellung=\"1\">\r\n"
                                           "</Signal>\r\n"
                                           "<Signal KEY_ID=\"7\" Name=\"AUSFAHRSIGNAL GR\xDCN\">\r\n"
                                           "Text</Signal>\r\n"
                                           "<Signal key_id=\"17\" name=\"Siebzehn\"/>\r\n"
                                           "</Gleis>\r\n"
                                           "</sutrackp>\r\n"
                                           "\r\n"
                                           " \r\n"));
    // The backup is the old file itself, with the tabs the new layout no longer has.
    EXPECT_EQ(readFile(backup), kSmallLayout);
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"}));
    EXPECT_EQ(job.statuses, QStringList{SignalReplacement::statusText()});
    // The command line shows the status in English, from the job itself.
    EXPECT_EQ(job.englishStatus(), QStringLiteral("replacing signal"));
    // Progress is measured in bytes of the old layout and ends exactly at its size, although the
    // new file has another length.
    EXPECT_EQ(job.maximum(), kSmallLayout.size());
    EXPECT_EQ(job.counts.last(), kSmallLayout.size());
}

TEST_F(SignalReplace, A17DoesNotMatchA7And0012Searches12)
{
    // None of these tags is ever closed; the replacement works on blocks and does not need
    // well-formed XML.
    ASSERT_TRUE(writeFile(layout, "<a>\r\n<S key_id=\"17\" name=\"x\">\r\n<S key_id=\"12\" name=\"y\">\r\n"));
    // A search without a hit leaves the file alone, so the next run starts from the same text.
    EXPECT_EQ(run(QStringLiteral("7")).kind, Kind::NotFound);
    // "0012" has to pass through keyText() first, because the tag holds "12" and the comparison is
    // one of text.
    const SignalReplacement::Outcome outcome =
        run(*SignalReplacement::keyText(QStringLiteral("0012"), QLocale::c()), QStringLiteral("Neu"));
    ASSERT_EQ(outcome.kind, Kind::Replaced);
    EXPECT_EQ(readFile(layout), QByteArray("<a>\r\n<S key_id=\"17\" name=\"x\">\r\n<S key_id=\"12\" name=\"NEU\">\r\n"
                                           "\r\n \r\n"));
}

TEST_F(SignalReplace, RunningTwiceKeepsOnlyTheLayoutBeforeTheSecondRun)
{
    ASSERT_EQ(run().kind, Kind::Replaced);
    const QByteArray afterFirst = readFile(layout);
    ASSERT_EQ(run(QStringLiteral("7"), QStringLiteral("Blocksignal")).kind, Kind::Replaced);
    // There is one backup, and each successful run replaces it. After the second run the first
    // layout is gone from the folder and the backup holds the result of the first run.
    EXPECT_EQ(readFile(backup), afterFirst);
    EXPECT_TRUE(readFile(layout).contains("name=\"BLOCKSIGNAL\""));
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"}));
}

// Where the file system tells names apart by case, the backup Windows would
// find is the one replaced.
TEST_F(SignalReplace, AnOlderBackupSpeltOtherwiseIsTheOneReplaced)
{
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("HAFEN.ANL3.BAK")), "alt"));
    ASSERT_EQ(run().kind, Kind::Replaced);
    // The old layout takes over the spelling of the backup it replaces, so no second backup called
    // Hafen.anl3.bak appears beside it. Capitals sort before small letters, which puts it first in
    // the list below.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("HAFEN.ANL3.BAK"))), kSmallLayout);
    EXPECT_EQ(files(), QStringList({"HAFEN.ANL3.BAK", "Hafen.anl3"}));
}

TEST_F(SignalReplace, WithoutTheNumberNothingChangesAndNoTemporaryFileIsLeft)
{
    // A run that changes nothing must not touch this file either, or a mistyped number would cost
    // the user the last good backup.
    ASSERT_TRUE(writeFile(backup, "backup of an earlier run"));
    struct Case {
        const char* name;
        QByteArray text;
    };
    // The search is for 8, which the small layout does not hold. The last two cases do have the
    // number but no name that could be changed, and they end as NotFound like the others, not as a
    // failure.
    const Case cases[] = {
        {"another number", kSmallLayout},
        {"no tag at all", "Nur Text, keine Tags\r\n"},
        {"an empty file", ""},
        {"a tag with the number but no name", "<a>\r\n<S key_id=\"8\" typ=\"x\">\r\n"},
        {"a name without its closing quote", "<a>\r\n<S key_id=\"8\" name=\"x>\r\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(layout, c.text));
        const SignalReplacement::Outcome outcome = run(QStringLiteral("8"));
        EXPECT_EQ(outcome.kind, Kind::NotFound) << c.name;
        EXPECT_EQ(readFile(layout), c.text) << c.name;
        EXPECT_EQ(readFile(backup), QByteArray("backup of an earlier run")) << c.name;
        EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"})) << c.name;
    }
}

// The fast copy gives the bytes of the plain steps, for blocks that cross the
// read buffer's edges, blocks larger than it, unbalanced and damaged files.
TEST_F(SignalReplace, TheCopyGivesTheBytesOfThePlainSteps)
{
    struct Case {
        const char* name;
        QByteArray text;
        QString key;
    };
    QList<Case> cases;
    LayoutGenerator::Options options;
    // 3 << 20 is 3 MiB, so the copy has to fill its buffer more than once.
    options.bytes = 3 << 20;
    options.signalTags = 500;
    cases.append({"generated, 3 MiB", LayoutGenerator::make(options), QStringLiteral("7")});
    cases.append(
        {"generated, a switch's number", LayoutGenerator::make(options), QString::number(options.firstSwitchKey + 3)});
    // Makes sure the number really occurs in the generated text. Otherwise the case would pass
    // without showing that a switch is left alone.
    ASSERT_TRUE(cases.last().text.contains("Key_Id=\"" + QByteArray::number(options.firstSwitchKey + 3) + "\""));
    options.utf8 = true;
    options.seed = 2;
    options.bytes = 1 << 20;
    cases.append({"generated, UTF-8", LayoutGenerator::make(options), QStringLiteral("7")});
    cases.append({"unbalanced", "<a>\r\n<S key_id=\"7\" name=\"x\" <b>\r\n<c>", QStringLiteral("7")});
    // Built with a length because a NUL in a literal would end the text there.
    const QByteArray nul(1, '\0');
    cases.append({"a NUL block is left out", "<a>\r\n<S key_id=\"7\" name=\"x\">\r\n" + nul, QStringLiteral("7")});
    cases.append({"NULs elsewhere stay", "<a>" + nul + "<S key_id=\"7\" name=\"x\">" + nul + nul, QStringLiteral("7")});
    cases.append(
        {"a closing without an opening", "<a>\r\nText> <S key_id=\"7\" name=\"x\">>\r\n</a>", QStringLiteral("7")});
    // The number and the name stand at the start of a tag of more than 3 MiB, so its closing `>`
    // comes long after them.
    cases.append({"a huge tag with the number",
                  "<a>\r\n<S key_id=\"7\" name=\"x\" daten=\"" + QByteArray(3 << 20, 'd') + "\">\r\n</a>\r\n",
                  QStringLiteral("7")});
    // The key's text in many tags and attributes across the buffer's edges.
    QByteArray many;
    // A fixed start value gives the same text in each run, so a failure can be repeated. The
    // arithmetic is unsigned and wraps around at 32 bits, which the language defines.
    quint32 seed = 5;
    // The last piece has neither a closing quote nor a `>`, so it runs on into whatever tag
    // follows it.
    const QByteArray tags[] = {"<S key_id=\"1\" name=\"a\">",     "<T Nr=\"1\">",   "<U k=\"1\"/>",
                               "<V key_id=\r\n\"1\" name=\"b\">", "Text=\"1\"</W>", "<X key_id=\"1\" name=\"c"};
    while (many.size() < (5 << 19)) {
        seed = seed * 1103515245u + 12345u;
        // Between 0 and 6 blanks go before each tag, so the tags fall on changing offsets instead
        // of a regular grid. The text grows to at least 5 << 19 bytes, that is 2.5 MiB.
        many += QByteArray(int(seed >> 16) % 7, ' ') + tags[(seed >> 8) % std::size(tags)] + "\r\n";
    }
    cases.append({"the key's text everywhere", many, QStringLiteral("1")});
    // Tags within tags, closings without openings and tags far longer than
    // the reader looks at at once, across the buffer's edges.
    QByteArray nested;
    // The remainders have different periods, so the parts combine in many ways: key 2 comes up in
    // each third line, `lang` is 0 to 149 letters long, and each fifth line has an extra `>` after
    // some text.
    for (int i = 0; nested.size() < (5 << 19); ++i) {
        nested += "\t<G a=\"<x>\" k=\"" + QByteArray::number(i % 9) + "\"><S key_id=\"" + QByteArray::number(i % 3) +
                  "\" name=\"n\" lang=\"" + QByteArray(i % 150, 'l') + "\">>" + (i % 5 == 0 ? "Text> " : "") + "\r\n";
    }
    cases.append({"tags within tags", nested, QStringLiteral("2")});
    // A layout as EEP writes it, with every number it holds.
    const signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    // All seven numbers are run, the three of switches and the four of signals. Their digits
    // overlap: 3 is part of 30, 31, 13, 103 and 130, so a search by part of a number would show up
    // as too many changed tags.
    for (const QStringList& numbers : {eep.switchNumbers, eep.signalNumbers}) {
        for (const QString& number : numbers)
            cases.append({"a layout as EEP writes it", eep.bytes(), number});
    }
    // Random texts of the characters that matter.
    quint32 state = 99;
    // The pieces mix real matches with near misses such as `gsbname="`, `xkey_id="7"` and the
    // number 17, and with lone quotes and brackets, so random strings often come close to a valid
    // tag.
    const QByteArray pieces[] = {"<",
                                 ">",
                                 " ",
                                 "\r\n",
                                 "\t",
                                 "key_id=\"7\"",
                                 "KEY_ID=\"7\"",
                                 "name=\"",
                                 "Name=",
                                 "\"",
                                 "x",
                                 QByteArray(1, '\0'),
                                 "\xE4",
                                 "key_id=\"17\"",
                                 "gsbname=\"",
                                 "xkey_id=\"7\"",
                                 "\tname=\"",
                                 "\nkey_id=\"7\""};
    for (int n = 0; n < 200; ++n) {
        QByteArray text;
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a few
        // steps. The count runs from 0 to 39, so an empty file can be among the texts.
        const int count = int(state >> 16) % 40;
        for (int i = 0; i < count; ++i) {
            state = state * 1103515245u + 12345u;
            text += pieces[(state >> 16) % std::size(pieces)];
        }
        cases.append({"random", text, QStringLiteral("7")});
    }

    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(layout, c.text));
        // Without this, a run that made no backup could be compared with the one left by the case
        // before.
        QFile::remove(backup);
        // The reference does not look for the encoding itself and has to be told. Among these
        // cases only the generated UTF-8 layout starts with this declaration.
        const bool utf8 = c.text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"");
        // Holds a quote, an ampersand, angle brackets and an umlaut, so each changed tag tests the
        // entities and the encoding as well.
        const QString name = QStringLiteral("Hauptsignal \"ä\" & <Hp1>");
        const SignalReplacementReference::Result expected = SignalReplacementReference::copy(c.text, c.key, name, utf8);
        const SignalReplacement::Outcome outcome = run(c.key, name);
        ASSERT_NE(outcome.kind, Kind::Failed) << c.name << ": " << outcome.failure.english().toStdString();
        // The number of changed tags is compared first: it decides which file contents are right.
        // ASSERT stops at the first difference, as the later cases would mostly repeat it.
        ASSERT_EQ(outcome.changedTags, expected.changedTags) << c.name << ": " << c.text.left(200).toStdString();
        if (expected.changedTags > 0) {
            ASSERT_EQ(readFile(layout), expected.output) << c.name << ": " << c.text.left(200).toStdString();
            ASSERT_EQ(readFile(backup), c.text) << c.name;
        } else {
            // Here the reference's output is no measure: with no tag changed, the layout keeps its
            // tabs and line ends instead of being rewritten one tag a line.
            ASSERT_EQ(readFile(layout), c.text) << c.name;
        }
    }
}

TEST_F(SignalReplace, TheNameIsWrittenInTheLayoutsEncoding)
{
    const QByteArray utf8Layout = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<S key_id=\"7\" name=\"x\"/>";
    ASSERT_TRUE(writeFile(layout, utf8Layout));
    ASSERT_EQ(run(QStringLiteral("7"), QStringLiteral("Signal grün")).kind, Kind::Replaced);
    EXPECT_TRUE(readFile(layout).contains("name=\"SIGNAL GR\xC3\x9CN\"")) << readFile(layout).toStdString();

    // A declaration without an encoding leaves it at Windows-1252, so Ü is the one byte DC.
    ASSERT_TRUE(writeFile(layout, "<?xml version=\"1.0\"?>\r\n<S key_id=\"7\" name=\"x\"/>"));
    ASSERT_EQ(run(QStringLiteral("7"), QStringLiteral("Signal grün")).kind, Kind::Replaced);
    EXPECT_TRUE(readFile(layout).contains("name=\"SIGNAL GR\xDCN\""));
}

// In layouts as EEP writes them most numbered tags are switches, whose track
// style (`gsbname`) is no signal name: a switch's number changes nothing, a
// signal's number only that signal's name.
TEST_F(SignalReplace, OnAnEepLayoutOnlyASignalsNumberChangesAndOnlyItsName)
{
    const signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    const QByteArray original = eep.bytes();
    QString error;
    const QMap<QString, QString> before = xmlNames(original, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Seven entries mean that each numbered tag was read and that no two share a number. The
    // comparisons below rely on both, since the map would hide a duplicate.
    ASSERT_EQ(before.size(), eep.switchNumbers.size() + eep.signalNumbers.size());

    for (const QString& number : eep.switchNumbers) {
        ASSERT_TRUE(writeFile(layout, original));
        const SignalReplacement::Outcome outcome = run(number);
        EXPECT_EQ(outcome.kind, Kind::NotFound) << number.toStdString();
        EXPECT_EQ(readFile(layout), original) << number.toStdString();
        // A switch's number makes no backup either: the layout is the only file in the folder.
        EXPECT_EQ(files(), QStringList{"Hafen.anl3"}) << number.toStdString();
    }
    for (const QString& number : eep.signalNumbers) {
        ASSERT_TRUE(writeFile(layout, original));
        // Clears the backup of the number before, so the one compared below belongs to this run.
        QFile::remove(backup);
        const SignalReplacement::Outcome outcome = run(number);
        ASSERT_EQ(outcome.kind, Kind::Replaced) << number.toStdString();
        EXPECT_EQ(outcome.changedTags, 1) << number.toStdString();
        const QByteArray written = readFile(layout);
        // One tag a line, and of the tags' bytes only this signal's name is new.
        EXPECT_EQ(written, SignalReplacementReference::copy(eep.bytes(number, "AUSFAHRSIGNAL GR\xDCN"),
                                                            QStringLiteral("kein"), QString())
                               .output)
            << number.toStdString();
        // Comparing the whole map shows that the other six tags kept their names, the switches
        // their missing ones.
        QMap<QString, QString> expected = before;
        expected[number] = QStringLiteral("AUSFAHRSIGNAL GRÜN");
        EXPECT_EQ(xmlNames(written, error), expected) << number.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(readFile(backup), original) << number.toStdString();
    }
}

// A display name may hold XML's special characters; the layout stays
// well-formed, the entities' names stay in lower case.
TEST_F(SignalReplace, TheNameIsWrittenWithXmlsEntities)
{
    const QString name = QStringLiteral("Signal \"Q\" & <Hp1> ä");
    const signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    ASSERT_TRUE(writeFile(layout, eep.bytes()));
    ASSERT_EQ(run(QStringLiteral("104"), name).kind, Kind::Replaced);
    const QByteArray written = readFile(layout);
    // The name is put in capitals before the entities are made; the other way round &quot; would
    // become &QUOT;, which XML does not know. Including the number in the searched text ties the
    // name to signal 104.
    EXPECT_TRUE(written.contains("name=\"SIGNAL &quot;Q&quot; &amp; &lt;HP1&gt; \xC4\" Key_Id=\"104\""))
        << written.toStdString();
    QString error;
    // Reading the file back as XML resolves the entities, so the user's characters must return
    // unchanged apart from the capitals.
    EXPECT_EQ(xmlNames(written, error).value(QStringLiteral("104")), QStringLiteral("SIGNAL \"Q\" & <HP1> Ä"));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    ASSERT_TRUE(writeFile(layout, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<S Key_Id=\"7\" name=\"x\"/>"));
    ASSERT_EQ(run(QStringLiteral("7"), name).kind, Kind::Replaced);
    EXPECT_TRUE(readFile(layout).contains("name=\"SIGNAL &quot;Q&quot; &amp; &lt;HP1&gt; \xC3\x84\""))
        << readFile(layout).toStdString();
    EXPECT_EQ(xmlNames(readFile(layout), error).value(QStringLiteral("7")), QStringLiteral("SIGNAL \"Q\" & <HP1> Ä"));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST_F(SignalReplace, ProgressCountsTheBytesReadAndLetsEventsRun)
{
    LayoutGenerator::Options options;
    options.bytes = 2 << 20;
    ASSERT_TRUE(LayoutGenerator::write(layout, options));
    // Taken from the file, since what counts is the size actually written and not the one asked
    // for in the options.
    const qint64 size = QFileInfo(layout).size();
    ASSERT_EQ(run().kind, Kind::Replaced);
    EXPECT_EQ(job.maximum(), size);
    EXPECT_EQ(job.counts.last(), size);
    // The counts may repeat but never go back, or a progress bar would jump.
    EXPECT_TRUE(std::is_sorted(job.counts.begin(), job.counts.end()));
    // About one report per percent, not one per block.
    EXPECT_GE(job.counts.size(), 100);
    EXPECT_LE(job.counts.size(), 110);
    // Events get their turn at least as often as once per percent, which keeps a window alive
    // during a long copy.
    EXPECT_GE(job.yields, 100);
}

// Each way a replacement can fail on the way to the new layout: the message
// says what and where, the layout and its older backup stay as they were,
// and no temporary file is left.
TEST_F(SignalReplace, AFolderInTheWayChangesNothing)
{
    ASSERT_TRUE(writeFile(backup, "older backup"));
    struct Case {
        const char* name;
        QString blocked;
        QString german;
        QString english;
    };
    const Case cases[] = {
        {"temporary file", temporary, QStringLiteral("Die Datei „%1“ ist im Weg (Das ist ein Ordner).").arg(temporary),
         QStringLiteral("%1 is in the way: Is a directory").arg(temporary)},
        {"older backup", backup,
         QStringLiteral("Die alte Sicherung „%1“ lässt sich nicht ersetzen (Das ist ein Ordner).").arg(backup),
         QStringLiteral("cannot replace the old backup %1: Is a directory").arg(backup)},
    };
    for (const Case& c : cases) {
        // A file of that name has to go before a folder can take its place. For the backup this
        // removes the older one written above.
        QFile::remove(c.blocked);
        // The folder inside keeps it from being empty, so it cannot vanish through a simple
        // removal of an empty folder, and its survival is checked below.
        ASSERT_TRUE(QDir().mkpath(c.blocked + QStringLiteral("/darin")));
        const SignalReplacement::Outcome outcome = run();
        ASSERT_EQ(outcome.kind, Kind::Failed) << c.name;
        // The message is built in two layers: the outer sentence names the layout and ends by
        // saying it is unchanged, and the cause in the middle names the file in the way with the
        // system's reason. Both languages are compared in full, so a changed wording has to be
        // changed here too.
        EXPECT_EQ(outcome.failure.german(),
                  QStringLiteral("Das Signal in der Anlage „%1“ konnte nicht getauscht werden: %2 Die Anlage ist "
                                 "unverändert.")
                      .arg(layout, c.german))
            << c.name;
        EXPECT_EQ(outcome.failure.english(),
                  QStringLiteral("cannot replace the signal in %1: %2; the layout is unchanged").arg(layout, c.english))
            << c.name;
        EXPECT_EQ(readFile(layout), kSmallLayout) << c.name;
        EXPECT_TRUE(QFileInfo::exists(c.blocked + QStringLiteral("/darin"))) << c.name;
        // The folder in the way stays; nothing else is left.
        QStringList expected = {"Hafen.anl3", "Hafen.anl3.bak"};
        // The list already holds Hafen.anl3.bak, as a file in the first case and as the folder in
        // the second. Only the blocked temporary name adds an entry.
        if (c.blocked == temporary)
            expected.append("Hafen.anl3.tmp");
        EXPECT_EQ(files(), expected) << c.name;
        QDir(c.blocked).removeRecursively();
        if (c.blocked != backup)
            continue;
        ASSERT_TRUE(writeFile(backup, "older backup"));
    }
    EXPECT_EQ(readFile(backup), QByteArray("older backup"));
}

TEST_F(SignalReplace, AReplacementWhileAnotherRunsIsRefused)
{
    // The replacement guards a layout with a lock file of this name; holding it here plays the
    // part of a second run at work. tryLock(0) does not wait.
    QLockFile otherRun(layout + QStringLiteral(".lock"));
    ASSERT_TRUE(otherRun.tryLock(0));
    const SignalReplacement::Outcome outcome = run();
    ASSERT_EQ(outcome.kind, Kind::Failed);
    EXPECT_TRUE(outcome.failure.german().contains(QStringLiteral("wird gerade von einem anderen Vorgang bearbeitet")))
        << outcome.failure.german().toStdString();
    EXPECT_TRUE(outcome.failure.english().contains(QStringLiteral("another run is changing it right now")));
    EXPECT_EQ(readFile(layout), kSmallLayout);
    otherRun.unlock();
    // Once the lock is released the same call succeeds, so the refused run left nothing that
    // blocks later ones. The file list shows that the lock file is gone too.
    EXPECT_EQ(run().kind, Kind::Replaced);
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"}));
}

TEST_F(SignalReplace, AFolderThatTakesNoNewFileChangesNothing)
{
    // As a local it ends before the fixture's temporary folder, which has to be removed
    // afterwards.
    const Immutable folder(dir.path());
    if (!folder.isSet())
        GTEST_SKIP() << "this system cannot make a folder immutable";
    const SignalReplacement::Outcome outcome = run();
    ASSERT_EQ(outcome.kind, Kind::Failed);
    // The cause named is the temporary file, although a lock file could not be created in this
    // folder either.
    EXPECT_EQ(outcome.failure.german(),
              QStringLiteral("Das Signal in der Anlage „%1“ konnte nicht getauscht werden: Die Datei „%2“ lässt sich "
                             "nicht anlegen (Vorgang nicht zulässig). Die Anlage ist unverändert.")
                  .arg(layout, temporary));
    EXPECT_EQ(readFile(layout), kSmallLayout);
    EXPECT_EQ(files(), QStringList({"Hafen.anl3"}));
}

// While the layout cannot be renamed (as while EEP holds it open on
// Windows), the older backup is put back and the layout stays.
TEST_F(SignalReplace, ALayoutThatCannotBecomeTheBackupStaysWithItsOlderBackup)
{
    ASSERT_TRUE(writeFile(backup, "older backup"));
    // An immutable file can still be read, so the run gets as far as renaming the layout and fails
    // there. This is the step that needs the older backup already out of the way, hence the checks
    // that it is back.
    const Immutable held(layout);
    if (!held.isSet())
        GTEST_SKIP() << "this system cannot make a file immutable";
    const SignalReplacement::Outcome outcome = run();
    ASSERT_EQ(outcome.kind, Kind::Failed);
    EXPECT_EQ(outcome.failure.german(),
              QStringLiteral("Das Signal in der Anlage „%1“ konnte nicht getauscht werden: Die Sicherung „%2“ lässt "
                             "sich nicht anlegen (Vorgang nicht zulässig). Die Anlage ist unverändert.")
                  .arg(layout, backup));
    EXPECT_EQ(outcome.failure.english(),
              QStringLiteral("cannot replace the signal in %1: cannot rename it to the backup %2: Operation not "
                             "permitted; the layout is unchanged")
                  .arg(layout, backup));
    EXPECT_EQ(readFile(layout), kSmallLayout);
    EXPECT_EQ(readFile(backup), QByteArray("older backup"));
    // The finished copy is removed as well, since it never became the layout.
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"}));
}

// Another program takes the new file away before it is put in place: the
// layout and the older backup come back.
TEST_F(SignalReplace, ANewLayoutThatCannotBePutInPlaceLeavesTheOldOne)
{
    ASSERT_TRUE(writeFile(backup, "older backup"));
    // The small layout might be copied with hardly a pause. With 2 MiB there are many yields at
    // which the file can be taken away.
    LayoutGenerator::Options options;
    options.bytes = 2 << 20;
    ASSERT_TRUE(LayoutGenerator::write(layout, options));
    const QByteArray original = readFile(layout);
    // On Unix an open file can be removed while it is being written, and the writing goes on
    // without an error. The loss shows only when the new file is to be renamed, by which time the
    // old layout has already become the backup and must be moved back.
    job.atYield = [this] { QFile::remove(temporary); };
    const SignalReplacement::Outcome outcome = run();
    ASSERT_EQ(outcome.kind, Kind::Failed);
    EXPECT_EQ(outcome.failure.german(),
              QStringLiteral("Das Signal in der Anlage „%1“ konnte nicht getauscht werden: Die neue Anlage lässt sich "
                             "nicht an ihren Platz bringen (Datei oder Ordner nicht vorhanden). Die Anlage ist "
                             "unverändert.")
                  .arg(layout));
    EXPECT_EQ(readFile(layout), original);
    EXPECT_EQ(readFile(backup), QByteArray("older backup"));
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"}));
}

TEST_F(SignalReplace, AFullDiskChangesNothing)
{
    LayoutGenerator::Options options;
    options.bytes = 2 << 20;
    ASSERT_TRUE(LayoutGenerator::write(layout, options));
    const QByteArray original = readFile(layout);
    // Declared outside the inner block because the checks need it after the limit has ended.
    SignalReplacement::Outcome outcome;
    {
        // Files may grow to 1 MiB while the layout has about 2 MiB, so writing breaks off in the
        // middle of the copy. It plays the part of the full disk, and the message therefore speaks
        // of a file that is too large.
        const FileSizeLimit limit(1 << 20);
        outcome = run();
    }
    ASSERT_EQ(outcome.kind, Kind::Failed);
    EXPECT_EQ(outcome.failure.german(),
              QStringLiteral("Das Signal in der Anlage „%1“ konnte nicht getauscht werden: Die Datei „%2“ lässt sich "
                             "nicht schreiben (Die Datei ist zu groß). Die Anlage ist unverändert.")
                  .arg(layout, temporary));
    EXPECT_TRUE(outcome.failure.english().endsWith(
        QStringLiteral("cannot write %1: File too large; the layout is unchanged").arg(temporary)));
    // The temporary file is written in full before anything is renamed, which is why a failed
    // write cannot harm the layout.
    EXPECT_EQ(readFile(layout), original);
    EXPECT_EQ(files(), QStringList({"Hafen.anl3"}));
}

TEST_F(SignalReplace, ALayoutThatCannotBeReadLeavesNothingBehind)
{
    const FileTraps traps(dir.path(), QStringLiteral(".anl3"));
    // Leaves only the traps in the folder; the loop points `layout` at one after the other.
    QFile::remove(layout);
    for (const FileTraps::Trap& trap : traps.traps()) {
        layout = trap.path;
        const SignalReplacement::Outcome outcome = run();
        ASSERT_EQ(outcome.kind, Kind::Failed) << trap.name;
        // Only the part that names the cause is compared, as it differs from trap to trap.
        EXPECT_TRUE(outcome.failure.german().contains(trap.german))
            << trap.name << ": " << outcome.failure.german().toStdString();
        EXPECT_TRUE(outcome.failure.english().contains(trap.english))
            << trap.name << ": " << outcome.failure.english().toStdString();
    }
    layout = dir.filePath(QStringLiteral("Fehlt.anl3"));
    // A missing layout is reported by this short message alone, without the sentence about the
    // replacement around it.
    EXPECT_EQ(run().failure.english(), QStringLiteral("%1: file not found").arg(layout));
    // The traps themselves still lie in the folder, so there is no fixed list to compare; the
    // names are searched for the two suffixes a run could leave behind.
    for (const QString& name : files())
        EXPECT_FALSE(name.endsWith(QLatin1String(".tmp")) || name.endsWith(QLatin1String(".lock")))
            << name.toStdString();
}
