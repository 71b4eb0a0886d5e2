#include "support/TextCompare.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

using TextCompare::caseKey;
using TextCompare::compareGerman;

TEST(TextCompare, EveryLetterOfWindows1252HasItsCapitalAsKey)
{
    // The letters of Windows-1252 with a capital: ASCII, Latin-1 and the four of 0x8A to 0x9F.
    const QString small = QStringLiteral("abcdefghijklmnopqrstuvwxyzšœžÿàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ");
    const QString capital = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZŠŒŽŸÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ");
    ASSERT_EQ(small.size(), capital.size());
    for (qsizetype i = 0; i < small.size(); ++i) {
        SCOPED_TRACE(QString(small[i]).toStdString());
        EXPECT_EQ(caseKey(QString(small[i])), QString(capital[i]));
        EXPECT_EQ(caseKey(QString(capital[i])), QString(capital[i]));
        EXPECT_EQ(compareGerman(QString(small[i]), QString(capital[i])), 0);
    }
    EXPECT_EQ(caseKey(u"Immobilien\\Gebäude\\Tür 2_ß.mod2"), QStringLiteral("IMMOBILIEN\\GEBÄUDE\\TÜR 2_ß.MOD2"));
    // "ß" has no capital of its own: it is not "ss".
    EXPECT_NE(compareGerman(u"Straße", u"STRASSE"), 0);
    EXPECT_EQ(caseKey(u""), QString());
}

// The key raises every character by its simple mapping, one for one, also
// where ASCII and other characters (pairs of surrogates among them) meet.
TEST(TextCompare, TheCaseKeyRaisesEveryCharacterWhereverItStands)
{
    const auto raised = [](QStringView text) {
        QString key;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                key += QStringView(QChar::fromUcs4(QChar::toUpper(QChar::surrogateToUcs4(text[i], text[i + 1]))));
                ++i;
            } else {
                key += QChar(QChar::toUpper(char32_t(text[i].unicode())));
            }
        }
        return key;
    };
    QString ascii;
    for (char16_t unit = 1; unit < 0x80; ++unit)
        ascii += QChar(unit);
    EXPECT_EQ(caseKey(ascii), raised(ascii));
    EXPECT_EQ(caseKey(ascii), ascii.toUpper());
    const QString others = QStringLiteral("ä\u00DF\u00FF\u0133") +
                           QStringView(QChar::fromUcs4(U'\U00010428')).toString() +
                           QChar(0xD801);  // a high surrogate without its pair
    for (const QString& text : {QStringLiteral("abc") + others + QStringLiteral("xyz"), others + QStringLiteral("abc"),
                                QStringLiteral("abc") + others, QStringLiteral("Modelle\\haus") + others.right(1)}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(caseKey(text), raised(text));
    }
    EXPECT_EQ(caseKey(QStringView(QChar::fromUcs4(U'\U00010428')).toString()),
              QStringView(QChar::fromUcs4(U'\U00010400')).toString());
}

TEST(TextCompare, GermanOrderAsExplorerShowsIt)
{
    // Each before the next: umlauts as their vowel, then the plain letter
    // before the accented; "ß" as "ss"; blanks and punctuation before digits,
    // digits before letters; case plays no part.
    const QStringList sorted = {
        "",      " ",       "_Alt",   "1",        "10",      "2",      "a",        "Á",         "à",
        "â",     "Ä",       "ab",     "Hafen",    "haus",    "Haus 2", "Haus-Neu", "Haus\\Tür", "Haus_alt",
        "Haus1", "Hausen",  "Häuser", "Hausfrau", "Hz",      "Oeuvre", "Œuvre",    "Ol",        "Öl",
        "Olaf",  "Strasse", "Straße", "Strassen", "Straßen", "Zaun",   "Zäune",    "Zz",
    };
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        for (qsizetype j = 0; j < sorted.size(); ++j) {
            const int order = compareGerman(sorted[i], sorted[j]);
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), expected)
                << qPrintable(sorted[i]) << " against " << qPrintable(sorted[j]);
        }
    }
}

TEST(TextCompare, TextsOfOneKeyAreEqualAndOthersNever)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    } cases[] = {
        {u"Immobilien\\GEBÄUDE\\Wand.mod2", u"immobilien\\Gebäude\\wand.MOD2", true},
        {u"ŒUVRE", u"œuvre", true},
        {u"Žabka", u"žABKA", true},
        {u"Ÿ", u"ÿ", true},
        {u"Gebäude", u"Gebaude", false},
        // The same letter written with its accent as a character of its own.
        {u"ä", u"a\u0308", false},
        {u"a", u"b", false},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(QString::fromUtf16(given.a).toStdString());
        const int forward = compareGerman(given.a, given.b);
        const int backward = compareGerman(given.b, given.a);
        EXPECT_EQ(forward == 0, given.equal);
        EXPECT_EQ(forward<0, backward> 0);
        EXPECT_EQ(caseKey(given.a) == caseKey(given.b), given.equal);
    }
}

}  // namespace
