/*
 * Converts between Windows-1252 bytes and UTF-16 text through one 32-entry table for 0x80 to 0x9F;
 * the other bytes equal their code points. decode indexes the table and encode searches it, so
 * bytes that were decoded encode back to the same bytes.
 */
#include "support/Cp1252.h"

namespace Cp1252 {

namespace {

// 0x80 to 0x9F; the five codes Windows leaves undefined map to the C1
// control of the same number, as the system conversion does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeOne(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    // The position gives the byte: U+20AC stands at index 0 and becomes 0x80, U+2122 at index 25
    // and becomes 0x99.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unit)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    // Left uninitialised because the loop writes one unit for each byte.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // char may be signed; without the cast a byte from 0x80 up could turn negative and miss
        // the range test.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighControls[byte - 0x80]) : QChar(char16_t(byte));
    }
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Skips the second half as well. A surrogate without its partner falls through to
        // encodeOne, which also gives "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes.append('?');
            ++i;
            continue;
        }
        bytes.append(encodeOne(c.unicode()));
    }
    return bytes;
}

}  // namespace Cp1252
