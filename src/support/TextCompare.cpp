#include "support/TextCompare.h"

#include <QChar>
#include <QList>
#include <QVarLengthArray>
#include <algorithm>
#include <iterator>

namespace TextCompare {

namespace {

// One step of the comparison: a primary weight (0 for a mark, which counts
// only as an accent) and a secondary weight (the accent).
struct Element {
    quint32 primary;
    quint16 secondary;
};
using Elements = QVarLengthArray<Element, 8>;

// Primary weights by class: blanks, punctuation and symbols, then digits,
// then the Latin letters, then every other letter.
constexpr quint32 kSymbols = 0x01000000;
constexpr quint32 kDigits = 0x02000000;
constexpr quint32 kLatin = 0x03000000;
constexpr quint32 kOtherLetters = 0x04000000;

// Secondary weights: the bare letter below every accent (kMarks).
constexpr quint16 kBare = 1;
constexpr quint16 kStroke = 12;
constexpr quint16 kLigature = 16;  // "ß", "æ", "œ" after the letters they sort as
constexpr quint16 kVariant = 17;   // superscripts, fractions and other forms of a letter or digit
constexpr quint16 kOtherMark = 32;

// The accents in the order German Windows gives them, from 2 (after the bare letter).
constexpr char32_t kMarks[] = {
    0x0301,  // acute
    0x0300,  // grave
    0x0306,  // breve
    0x0302,  // circumflex
    0x030C,  // caron
    0x030A,  // ring
    0x0308,  // diaeresis
    0x030B,  // double acute
    0x0303,  // tilde
    0x0307,  // dot above
    0,       // (a stroke, kStroke: Ø, Ð, Ł)
    0x0327,  // cedilla
    0x0328,  // ogonek
    0x0304,  // macron
};

quint16 markWeight(char32_t mark)
{
    for (std::size_t i = 0; i < std::size(kMarks); ++i) {
        if (kMarks[i] == mark)
            return quint16(kBare + 1 + i);
    }
    return quint16(kOtherMark + std::min<char32_t>(mark & 0xFFFF, 0xFF00));
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

void appendBase(char32_t c, Elements& out, int depth);

void appendLetters(const char* letters, quint16 secondary, Elements& out)
{
    for (const char* letter = letters; *letter; ++letter)
        out.append({kLatin + quint32(*letter - 'A'), kBare});
    out.append({0, secondary});
}

void appendStroked(char letter, Elements& out)
{
    out.append({kLatin + quint32(letter - 'A'), kBare});
    out.append({0, kStroke});
}

// The ligatures and stroked letters, which have no decomposition of their
// own; false for every other character.
bool appendSpecialLetter(char32_t c, Elements& out)
{
    switch (c) {
        case 0x00DF:  // ß
        case 0x1E9E:  // ẞ
            appendLetters("SS", kLigature, out);
            return true;
        case 0x00C6:  // Æ
            appendLetters("AE", kLigature, out);
            return true;
        case 0x0152:  // Œ
            appendLetters("OE", kLigature, out);
            return true;
        case 0x0132:  // Ĳ
            appendLetters("IJ", kLigature, out);
            return true;
        case 0x00D8:  // Ø
            appendStroked('O', out);
            return true;
        case 0x00D0:  // Ð
        case 0x0110:  // Đ
            appendStroked('D', out);
            return true;
        case 0x0141:  // Ł
            appendStroked('L', out);
            return true;
        default:
            return false;
    }
}

// A character that decomposes, as the elements of its parts (a variant form
// after them); false for one that does not.
bool appendDecomposed(char32_t c, Elements& out, int depth)
{
    const QChar::Decomposition tag = QChar::decompositionTag(c);
    if (tag == QChar::NoDecomposition || depth >= 4)
        return false;
    const QString parts = QChar::decomposition(c);
    if (parts.isEmpty())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        char32_t part = parts[i].unicode();
        if (parts[i].isHighSurrogate() && i + 1 < parts.size() && parts[i + 1].isLowSurrogate()) {
            part = QChar::surrogateToUcs4(parts[i], parts[i + 1]);
            ++i;
        }
        appendBase(QChar::toUpper(part), out, depth + 1);
    }
    if (tag != QChar::Canonical)
        out.append({0, kVariant});
    return true;
}

// The elements of one character of a case key (already in upper case).
void appendBase(char32_t c, Elements& out, int depth)
{
    if (isMark(c)) {
        out.append({0, markWeight(c)});
        return;
    }
    if (appendSpecialLetter(c, out) || appendDecomposed(c, out, depth))
        return;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        return;  // the soft hyphen and control characters are not seen
    if (category == QChar::Number_DecimalDigit) {
        out.append({kDigits + quint32(QChar::digitValue(c)), kBare});
        return;
    }
    if (c >= 'A' && c <= 'Z') {
        out.append({kLatin + quint32(c - 'A'), kBare});
        return;
    }
    if (QChar::isLetter(c)) {
        out.append({kOtherLetters + quint32(c), kBare});
        return;
    }
    out.append({kSymbols + quint32(c), kBare});
}

// The code point at `i`, a surrogate pair read as one; `i` moves past it.
char32_t codePointAt(QStringView text, qsizetype& i)
{
    const QChar unit = text[i++];
    if (unit.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[i++]);
    return unit.unicode();
}

// The elements of the characters up to U+024F (the letters and signs of
// Windows-1252 and their neighbours), made once: the comparison then needs
// no decomposition for them.
constexpr char32_t kTableEnd = 0x250;
struct CharElements {
    qsizetype count = -1;  // -1: more than fit here
    Element elements[4];
};

const CharElements& tableEntry(char32_t c)
{
    static const QList<CharElements> table = [] {
        QList<CharElements> made(kTableEnd);
        for (char32_t c = 0; c < kTableEnd; ++c) {
            Elements elements;
            appendBase(QChar::toUpper(c), elements, 0);
            if (elements.size() <= 4) {
                made[c].count = elements.size();
                std::copy(elements.begin(), elements.end(), made[c].elements);
            }
        }
        return made;
    }();
    return table[c];
}

// The elements of a text one after the other, made as they are asked for:
// most comparisons end at the first letters that differ.
class ElementStream {
public:
    explicit ElementStream(QStringView text) : m_text(text) {}

    bool next(Element& element)
    {
        while (m_next == m_buffer.size()) {
            if (m_position >= m_text.size())
                return false;
            fill(codePointAt(m_text, m_position));
        }
        element = m_buffer[m_next++];
        return true;
    }

private:
    void fill(char32_t c)
    {
        m_buffer.clear();
        m_next = 0;
        if (c < kTableEnd) {
            const CharElements& entry = tableEntry(c);
            if (entry.count >= 0) {
                m_buffer.append(entry.elements, entry.count);
                return;
            }
        }
        appendBase(QChar::toUpper(c), m_buffer, 0);
    }

    QStringView m_text;
    qsizetype m_position = 0;
    QVarLengthArray<Element, 8> m_buffer;
    qsizetype m_next = 0;
};

template <typename Weight>
int compareLevel(QStringView a, QStringView b, Weight weight)
{
    ElementStream left(a);
    ElementStream right(b);
    for (;;) {
        Element x{};
        Element y{};
        bool hasLeft = left.next(x);
        while (hasLeft && weight(x) == 0)
            hasLeft = left.next(x);
        bool hasRight = right.next(y);
        while (hasRight && weight(y) == 0)
            hasRight = right.next(y);
        if (!hasLeft || !hasRight)
            return hasLeft ? 1 : (hasRight ? -1 : 0);
        if (weight(x) != weight(y))
            return weight(x) < weight(y) ? -1 : 1;
    }
}

// The case keys compared code point by code point, without making them.
int compareCaseKeys(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = QChar::toUpper(codePointAt(a, i));
        const char32_t y = QChar::toUpper(codePointAt(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

}  // namespace

QString caseKey(QStringView text)
{
    // Paths are mostly ASCII, whose letters are raised here without a
    // lookup in the character tables and without an append per character.
    qsizetype ascii = 0;
    while (ascii < text.size() && text[ascii].unicode() < 0x80)
        ++ascii;
    QString key(ascii, Qt::Uninitialized);
    char16_t* raised = reinterpret_cast<char16_t*>(key.data());
    for (qsizetype i = 0; i < ascii; ++i) {
        const char16_t unit = text[i].unicode();
        raised[i] = unit >= u'a' && unit <= u'z' ? char16_t(unit - 32) : unit;
    }
    if (ascii == text.size())
        return key;
    key.reserve(text.size());
    for (qsizetype i = ascii; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(unit, text[i + 1]));
            key += QStringView(QChar::fromUcs4(upper));
            ++i;
        } else {
            // The simple mapping, one character for one: "ß" stays "ß", not "SS".
            key += QChar(QChar::toUpper(char32_t(unit.unicode())));
        }
    }
    return key;
}

int compareGerman(QStringView a, QStringView b)
{
    // Each character gives its elements alone, so what both begin with
    // decides nothing (cut before a surrogate pair, not inside it).
    qsizetype same = 0;
    const qsizetype shorter = std::min(a.size(), b.size());
    while (same < shorter && a[same] == b[same])
        ++same;
    if (same > 0 && a[same - 1].isHighSurrogate())
        --same;
    a = a.mid(same);
    b = b.mid(same);
    if (const int primary = compareLevel(a, b, [](const Element& e) { return e.primary; }))
        return primary;
    if (const int secondary = compareLevel(a, b, [](const Element& e) { return quint32(e.secondary); }))
        return secondary;
    // Texts the two levels cannot tell apart (a letter with its accent
    // written as a character of its own, say) still have one order.
    return compareCaseKeys(a, b);
}

}  // namespace TextCompare
