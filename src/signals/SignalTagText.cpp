/*
 * Finds and edits attributes in tags as raw Windows-1252 bytes, without decoding a tag to Unicode.
 * Vector searches first name cheap candidates, and the bytes around each are then checked through
 * a table of lower-case bytes that is built once and shared. BlockChange prepares its search key
 * in the constructor, matches() looks for that key in a block, and apply() calls matches() before
 * it copies the block with another name value. Values that are read come back as views into the
 * caller's block, so they live no longer than its bytes.
 */
#include "signals/SignalTagText.h"

#include "signals/SimdScan.h"
#include "support/Cp1252.h"
#include "support/NumberText.h"

#include <array>
#include <cstring>

namespace SignalReplacement {

namespace {

// Windows-1252 lower case of every byte, as the system's lower-casing of the
// text read from the file gives it.
const std::array<unsigned char, 256>& lowerTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> lower{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString text = Cp1252::decode(QByteArrayView(&byte, 1)).toLower();
            const QByteArray back = Cp1252::encode(text);
            // A lower case that is not one character, or that comes back as "?" from another byte,
            // has no single byte to stand for it, so the byte maps to itself. "A" (0x41) gives
            // 0x61, and "?" may map to itself.
            lower[b] = (text.size() == 1 && back.size() == 1 && (back[0] != '?' || b == '?')) ? (unsigned char)back[0]
                                                                                              : (unsigned char)b;
        }
        return lower;
    }();
    return table;
}

unsigned char lower(char c)
{
    return lowerTable()[(unsigned char)c];
}

// Whether the lower case of `text` equals `lowerText`.
bool equalsInLowerCase(QByteArrayView text, QByteArrayView lowerText)
{
    // Lower-casing maps one byte to one byte, so different lengths can never be equal. `lowerText`
    // is compared as it stands: a capital in it matches nothing.
    if (text.size() != lowerText.size())
        return false;
    const std::array<unsigned char, 256>& table = lowerTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (table[(unsigned char)text[i]] != (unsigned char)lowerText[i])
            return false;
    }
    return true;
}

// The first place where the lower case of `text` holds `lowerText`, or -1.
qsizetype indexInLowerCase(QByteArrayView text, QByteArrayView lowerText, qsizetype from = 0)
{
    // The bound keeps every slice inside `text`; an empty `lowerText` is found at `from` itself as
    // long as that is not past the end.
    for (qsizetype i = from; i + lowerText.size() <= text.size(); ++i) {
        if (equalsInLowerCase(text.sliced(i, lowerText.size()), lowerText))
            return i;
    }
    return -1;
}

// Whether an attribute may begin at `at`: XML puts white space between a
// tag's name and its attributes and between attributes, so anything else
// before it makes it the tail of another name (`gsbname`, `xkey_id`).
bool beginsAttribute(QByteArrayView text, qsizetype at)
{
    // At the very start there is no white space before the name, so a bare attribute at the front
    // of a text does not count.
    if (at <= 0)
        return false;
    const char before = text[at - 1];
    return before == ' ' || before == '\t' || before == '\r' || before == '\n';
}

// The first place from `from` on where the lower case of `text` holds the
// attribute text `lowerText` (beginsAttribute), or -1.
// Bytes that only themselves turn into when lower-cased: where the lower
// case of a text holds such a byte, the text holds it too.
bool onlyItselfLowersTo(unsigned char byte)
{
    // "k" fails here because "K" lowers to it as well; "K" passes the loop but fails the last
    // test, as it lowers to something else.
    for (int b = 0; b < 256; ++b) {
        if (lowerTable()[b] == byte && b != byte)
            return false;
    }
    return lowerTable()[byte] == byte;
}

qsizetype attributeInLowerCase(QByteArrayView text, QByteArrayView lowerText, qsizetype from = 0)
{
    static const bool plainEquals = onlyItselfLowersTo('=');
    const qsizetype n = lowerText.size();
    // An attribute text ends in "=", which only "=" lowers to: the library's
    // byte search finds the few places where it may end, instead of a test
    // of every byte of every tag.
    if (n > 0 && lowerText[n - 1] == '=' && plainEquals) {
        const char* data = text.data();
        // `end` is where the closing "=" would lie, so the search starts at the earliest end of an
        // attribute that begins at `from`. For "name=" (5 bytes) and `from` 0 that is 4, and an
        // "=" at 12 means a start at 8.
        for (qsizetype end = from + n - 1; end < text.size();) {
            const void* found = std::memchr(data + end, '=', size_t(text.size() - end));
            if (!found)
                return -1;
            end = static_cast<const char*>(found) - data;
            const qsizetype at = end - (n - 1);
            if (at >= from && beginsAttribute(text, at) && equalsInLowerCase(text.sliced(at, n), lowerText))
                return at;
            ++end;
        }
        return -1;
    }
    // A hit inside a longer name does not end the search: the next one is tried from one byte
    // further on.
    for (qsizetype at = indexInLowerCase(text, lowerText, from); at >= 0;
         at = indexInLowerCase(text, lowerText, at + 1)) {
        if (beginsAttribute(text, at))
            return at;
    }
    return -1;
}

#if TRASSOMAT_AVX2
// Thirty-two places at a time, on processors that have AVX2: the search
// runs over every byte of a layout. Advances `at` to where it stopped.
__attribute__((target("avx2"))) qsizetype findBytesAvx2(const char* data, qsizetype size, QByteArrayView bytes,
                                                        qsizetype& at)
{
    // `bytes` needs at least two bytes, because n - 2 is used as a length below; findBytes comes
    // here only with three or more.
    const qsizetype n = bytes.size();
    const qsizetype middle = n / 2;
    const qsizetype last = n - 1;
    const __m256i first = _mm256_set1_epi8(bytes[0]);
    const __m256i centre = _mm256_set1_epi8(bytes[middle]);
    const __m256i end = _mm256_set1_epi8(bytes[last]);
    // The load at offset `last` reaches furthest, so it sets the bound. With three bytes to find,
    // a text of 34 bytes allows exactly one round: 0 + 2 + 32.
    for (; at + last + 32 <= size; at += 32) {
        const __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i atMiddle = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + middle));
        const __m256i atLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + last));
        unsigned hits = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(atFirst, first), _mm256_cmpeq_epi8(atMiddle, centre)),
                             _mm256_cmpeq_epi8(atLast, end))));
        // The lowest bit is the earliest place, and hits & (hits - 1) clears it, so candidates are
        // tried in text order and the first full match is the right answer.
        for (; hits != 0; hits &= hits - 1) {
            const qsizetype candidate = at + __builtin_ctz(hits);
            // The first and last bytes have been compared already, which leaves the n - 2 bytes
            // between them.
            if (std::memcmp(data + candidate + 1, bytes.data() + 1, size_t(n - 2)) == 0)
                return candidate;
        }
    }
    return -1;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#if TRASSOMAT_AVX2
__attribute__((target("avx2"))) qsizetype findProbesAvx2(const char* data, qsizetype size, const Probe (&probes)[3],
                                                         qsizetype width, qsizetype& at)
{
    // Setting the `anyOf` bits before the comparison lets one test take several bytes: with 'k'
    // and 0x20, "K" (0x4B) becomes 0x6B and matches. `byte` must hold those bits itself, or
    // nothing can equal it.
    __m256i bytes[3];
    __m256i bits[3];
    for (int p = 0; p < 3; ++p) {
        bytes[p] = _mm256_set1_epi8(probes[p].byte);
        bits[p] = _mm256_set1_epi8(probes[p].anyOf);
    }
    // Stays within `data` only while every probe's offset is below `width`.
    for (; at + width - 1 + 32 <= size; at += 32) {
        __m256i all = _mm256_set1_epi8(char(0xFF));
        for (int p = 0; p < 3; ++p) {
            const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + probes[p].offset));
            all = _mm256_and_si256(all, _mm256_cmpeq_epi8(_mm256_or_si256(loaded, bits[p]), bytes[p]));
        }
        const unsigned hits = unsigned(_mm256_movemask_epi8(all));
        // The three probes are the whole test, so the lowest bit is the answer with no comparison
        // to follow.
        if (hits != 0)
            return at + __builtin_ctz(hits);
    }
    return -1;
}
#endif

}  // namespace

// A layout is searched for the key's anchor once per buffer; sixteen places
// (thirty-two with AVX2) at a time are tested for its first, middle and last
// byte where the processor can.
qsizetype findBytes(QByteArrayView text, QByteArrayView bytes, qsizetype from)
{
    const qsizetype n = bytes.size();
    const qsizetype size = text.size();
    // Empty `bytes` are found at `from` if that lies within the text or at its end. After this
    // line at least one place is left to test.
    if (n == 0 || from < 0 || from + n > size)
        return n == 0 && from >= 0 && from <= size ? from : -1;
    const char* data = text.data();
    qsizetype at = from;
#if TRASSOMAT_AVX2
    if (n >= 3 && hasAvx2()) {
        // `at` is passed by reference: without a hit it stands at the first place not yet tested,
        // and the narrower loops go on from there.
        const qsizetype found = findBytesAvx2(data, size, bytes, at);
        if (found >= 0)
            return found;
    }
#endif
#if defined(__SSE2__)
    if (n >= 3) {
        const qsizetype middle = n / 2;
        const qsizetype last = n - 1;
        const __m128i first = _mm_set1_epi8(bytes[0]);
        const __m128i centre = _mm_set1_epi8(bytes[middle]);
        const __m128i end = _mm_set1_epi8(bytes[last]);
        // Same bound as the wider search, with sixteen places to a round; it also takes up what
        // was too short for thirty-two.
        for (; at + last + 16 <= size; at += 16) {
            const auto load = [&](qsizetype offset) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + offset));
            };
            unsigned hits = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load(0), first), _mm_cmpeq_epi8(load(middle), centre)),
                              _mm_cmpeq_epi8(load(last), end))));
            for (; hits != 0; hits &= hits - 1) {
                const qsizetype candidate = at + __builtin_ctz(hits);
                if (std::memcmp(data + candidate + 1, bytes.data() + 1, size_t(n - 2)) == 0)
                    return candidate;
            }
        }
    }
#endif
    // After a vector loop fewer than sixteen places remain. Texts to find of one or two bytes are
    // searched here from the start.
    for (; at + n <= size; ++at) {
        if (std::memcmp(data + at, bytes.data(), size_t(n)) == 0)
            return at;
    }
    return -1;
}

// The offsets of the probes must lie in 0 to `width` - 1, as no loop checks them. Bytes of the
// mark that no probe names may be anything.
qsizetype findProbes(QByteArrayView text, const Probe (&probes)[3], qsizetype width)
{
    const char* data = text.data();
    const qsizetype size = text.size();
    qsizetype at = 0;
#if TRASSOMAT_AVX2
    if (hasAvx2()) {
        const qsizetype found = findProbesAvx2(data, size, probes, width, at);
        if (found >= 0)
            return found;
    }
#endif
#if defined(__SSE2__)
    {
        __m128i bytes[3];
        __m128i bits[3];
        for (int p = 0; p < 3; ++p) {
            bytes[p] = _mm_set1_epi8(probes[p].byte);
            bits[p] = _mm_set1_epi8(probes[p].anyOf);
        }
        const auto hitsAt = [&](int p) {
            const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + probes[p].offset));
            return _mm_cmpeq_epi8(_mm_or_si128(loaded, bits[p]), bytes[p]);
        };
        // Goes on where the wider search stopped, since both move the same `at`.
        for (; at + width - 1 + 16 <= size; at += 16) {
            const unsigned hits =
                unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(hitsAt(0), hitsAt(1)), hitsAt(2))));
            if (hits != 0)
                return at + __builtin_ctz(hits);
        }
    }
#endif
    // Tests the last places one by one, with the same rule as the vectors: set the bits, then
    // compare.
    for (; at + width <= size; ++at) {
        bool all = true;
        for (const Probe& probe : probes)
            all = all && char(data[at + probe.offset] | probe.anyOf) == probe.byte;
        if (all)
            return at;
    }
    return -1;
}

// Only the three bytes that findKeyMark looks for are asked about; the letters of the name have
// two cases and are left out of the mark.
bool keyMarkIsPlain()
{
    static const bool plain = onlyItselfLowersTo('_') && onlyItselfLowersTo('=') && onlyItselfLowersTo('"');
    return plain;
}

qsizetype findKeyMark(QByteArrayView region)
{
    // Without plain bytes the mark could miss a key, so every region that is not empty counts as a
    // candidate and must be looked at in full.
    if (!keyMarkIsPlain())
        return region.isEmpty() ? -1 : 0;
    // The place found is that of the "_", three bytes behind the start of `key_id`. The two bytes
    // after it are not tested, so `_xy="` is a hit too and the caller has to check the name.
    static const Probe probes[3] = {{0, '_'}, {3, '='}, {4, '"'}};
    return findProbes(region, probes, kKeyMarkWidth);
}

std::optional<QString> keyText(const QString& typed, const QLocale& locale)
{
    // The typed text itself is not passed on: only the number read from it is, written anew by
    // format.
    const std::optional<double> number = NumberText::readLeading(typed);
    if (!number)
        return std::nullopt;
    return NumberText::format(*number, locale);
}

QString capitals(const QString& name)
{
    QString result = name;
    for (QChar& c : result) {
        const QChar upper = c.toUpper();
        // A capital that Windows-1252 lacks would be written as "?", so the letter stays as it is.
        // The micro sign is such a case: its capital is the Greek Mu.
        if (upper != c && Cp1252::encode(QStringView(&upper, 1)) != "?")
            c = upper;
    }
    return result;
}

QString nameValue(const QString& name)
{
    // Capitals come before the escapes, or `&amp;` would turn into `&AMP;`, which XML does not
    // know. "a&b" gives "A&amp;B". The name must come in unescaped, since every "&" is escaped
    // again.
    const QString upper = capitals(name);
    QString value;
    value.reserve(upper.size());
    for (const QChar c : upper) {
        switch (c.unicode()) {
            case '&':
                value += QStringLiteral("&amp;");
                break;
            case '"':
                value += QStringLiteral("&quot;");
                break;
            case '<':
                value += QStringLiteral("&lt;");
                break;
            case '>':
                value += QStringLiteral("&gt;");
                break;
            default:
                value += c;
        }
    }
    return value;
}

bool declaresUtf8(QByteArrayView firstBlock)
{
    // The byte order mark settles it alone, whatever a declaration behind it says.
    static const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    if (firstBlock.startsWith(bom))
        return true;
    if (!firstBlock.startsWith("<?xml"))
        return false;
    // A declaration that does not end within the block is searched as far as the block goes.
    const qsizetype end = firstBlock.indexOf("?>");
    const QByteArrayView declaration = end < 0 ? firstBlock : firstBlock.first(end);
    const qsizetype at = indexInLowerCase(declaration, "encoding");
    if (at < 0)
        return false;
    // Skips the eight letters of "encoding"; XML allows white space on both sides of the "=",
    // hence the trimming here and after it.
    QByteArrayView rest = declaration.sliced(at + 8).trimmed();
    if (!rest.startsWith('='))
        return false;
    rest = rest.sliced(1).trimmed();
    if (rest.isEmpty() || (rest[0] != '"' && rest[0] != '\''))
        return false;
    // The closing quote must be of the same kind as the opening one. For "UTF-8" in quotes it lies
    // at 6, which leaves the five bytes from 1 on.
    const qsizetype close = rest.indexOf(rest[0], 1);
    if (close < 0)
        return false;
    const QByteArrayView encoding = rest.sliced(1, close - 1);
    return equalsInLowerCase(encoding, "utf-8") || equalsInLowerCase(encoding, "utf8");
}

BlockChange::BlockChange(const QString& keyText, QByteArray name)
    : m_key(Cp1252::encode(QStringLiteral("key_id=\"") + keyText + QLatin1Char('"'))), m_name(std::move(name))
{
    // A byte that lower case never gives cannot be found in a lower-cased block.
    for (const char c : m_key)
        m_possible = m_possible && lower(c) == (unsigned char)c;
    // From "=" on the key holds no letter as a rule, and a plain search for
    // that part finds every candidate much faster than lower-casing each block.
    m_anchorAt = m_key.indexOf('=');
    // One byte with another case is enough to give up the anchor, because a plain byte search
    // would miss its other form.
    bool plain = true;
    for (qsizetype i = m_anchorAt; i < m_key.size(); ++i)
        plain = plain && onlyItselfLowersTo((unsigned char)m_key[i]);
    // For the number 5 the key is `key_id="5"`, `m_anchorAt` is 6 and the anchor is `="5"`. Left
    // empty, the anchor sends matches() the slower way.
    if (plain)
        m_anchor = m_key.sliced(m_anchorAt);
}

std::optional<QByteArrayView> quotedAttribute(QByteArrayView block, QByteArrayView lowerAssign)
{
    // Only the first attribute of that name counts: if its value is not in double quotes, no later
    // one is tried.
    const qsizetype at = attributeInLowerCase(block, lowerAssign);
    if (at < 0)
        return std::nullopt;
    const qsizetype open = at + lowerAssign.size();
    if (open >= block.size() || block[open] != '"')
        return std::nullopt;
    const qsizetype close = block.indexOf('"', open + 1);
    if (close < 0)
        return std::nullopt;
    // A view without the quotes, empty for `""`; that differs from std::nullopt, which means no
    // quoted value.
    return block.sliced(open + 1, close - open - 1);
}

std::optional<QByteArrayView> keyValue(QByteArrayView block)
{
    // "_" is rare in a layout and has no other case: the library's byte
    // search passes over most blocks at once.
    static const QByteArrayView kKey("key_id=\"");
    const char* data = block.data();
    const qsizetype size = block.size();
    // The "_" is the fourth byte of the key, so none before index 3 can belong to one.
    for (qsizetype from = 3; from < size;) {
        const void* found = std::memchr(data + from, '_', size_t(size - from));
        if (!found)
            return std::nullopt;
        const qsizetype at = static_cast<const char*>(found) - data;
        // Set before the checks, so that `continue` moves on past this "_".
        from = at + 1;
        const qsizetype start = at - 3;
        if (start < 0 || start + kKey.size() > size || !beginsAttribute(block, start) ||
            !equalsInLowerCase(block.sliced(start, kKey.size()), kKey))
            continue;
        // In `<x key_id="12">` the "_" lies at 6, so the key starts at 3, the value at 11, and the
        // closing quote at 13 leaves two bytes.
        const qsizetype open = start + kKey.size();
        const qsizetype close = block.indexOf('"', open);
        // Giving up is right here: a later key would bring a quote of its own, and there is none.
        if (close < 0)
            return std::nullopt;
        return block.sliced(open, close - open);
    }
    return std::nullopt;
}

bool equalIgnoringCase(QByteArrayView text, QByteArrayView other)
{
    if (text.size() != other.size())
        return false;
    // Both sides go through the table, so neither has to be in lower case already, unlike in
    // equalsInLowerCase.
    const std::array<unsigned char, 256>& table = lowerTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (table[(unsigned char)text[i]] != table[(unsigned char)other[i]])
            return false;
    }
    return true;
}

bool BlockChange::matches(QByteArrayView block) const
{
    if (!m_possible)
        return false;
    if (m_anchor.isEmpty())
        return attributeInLowerCase(block, m_key) >= 0;
    // In `<x key_id="5">` the anchor lies at 9, and six bytes back, at 3, the name must begin.
    // Another attribute with the same value, such as `size="5"`, fails there and the search goes
    // on. The quotes in the anchor keep 5 from matching 55.
    for (qsizetype at = findBytes(block, m_anchor, 0); at >= 0; at = findBytes(block, m_anchor, at + 1)) {
        if (at >= m_anchorAt && beginsAttribute(block, at - m_anchorAt) &&
            equalsInLowerCase(block.sliced(at - m_anchorAt, m_anchorAt), m_key.first(m_anchorAt)))
            return true;
    }
    return false;
}

bool BlockChange::apply(QByteArrayView block, QByteArray& changed) const
{
    // Every return of false comes before `changed` is touched, so the caller's bytes stay as they
    // were.
    if (!matches(block))
        return false;
    const qsizetype name = attributeInLowerCase(block, "name=");
    if (name < 0)
        return false;
    // The value must stand in double quotes, or the tag is left as it is.
    const qsizetype open = name + 5;
    if (open >= block.size() || block[open] != '"')
        return false;
    const qsizetype close = block.indexOf('"', open + 1);
    if (close < 0)
        return false;
    // `block` must not be a view of `changed`, whose bytes are given up here before the block is
    // copied.
    changed.clear();
    changed.reserve(open + 1 + m_name.size() + (block.size() - close));
    changed.append(block.first(open + 1));
    // The name goes in as it is, so quotes and "&" in it must have been escaped beforehand, as
    // nameValue does.
    changed.append(m_name);
    // From the closing quote on, so that quote is copied and not added.
    changed.append(block.sliced(close));
    return true;
}

}  // namespace SignalReplacement
