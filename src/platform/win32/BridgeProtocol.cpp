/*
 * Packs lists of byte strings into single tab-separated lines and back, and converts text between
 * UTF-8 and wide strings. Fields are escaped before the tabs go in, so a raw tab in a line can
 * only be a separator, and splitting can cut first and unescape afterwards. The conversions work
 * one code point at a time and replace bad input, while a wrong escape makes the whole line fail.
 * Nothing is kept between calls.
 */
#include "platform/win32/BridgeProtocol.h"

namespace bridge {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// One code point from `text` at `at`, which moves past it; an invalid or
// overlong sequence gives U+FFFD and moves past its first byte only.
char32_t decodeUtf8(std::string_view text, size_t& at)
{
    // Needs `at` below the size. Without the cast, a signed char such as 0xC3 would be negative
    // and pass for ASCII.
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte gives the length and the top bits. For C3 A9 the code starts as 3 and ends as
    // (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        // The smallest code that needs this many bytes; C0 80 decodes to 0, falls below it and is
        // refused as overlong.
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        lowest = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    // Keeps the loop below inside the text. A cut-off E2 82 at the end gives two U+FFFD, one for
    // each byte.
    if (at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte)) {
            // The byte that broke the sequence is decoded again by itself: C3 41 gives U+FFFD and
            // then "A".
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return code;
}

// Expects a code already checked by the caller. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendWide(std::wstring& out, char32_t code)
{
    // Above U+FFFF, 16-bit wide characters need a surrogate pair: U+1F600 less 0x10000 is 0xF600,
    // which gives D83D DE00.
    if constexpr (sizeof(wchar_t) == 2) {
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(code);
}

}  // namespace

// The backslash is escaped as well, or a literal backslash followed by "t" would come back as a
// tab. Bytes of multi-byte UTF-8 characters are 0x80 or above and never match a case.
std::string escape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::string> unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // Steps onto the letter after the backslash; at the end of the field there is none.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// An empty list and a list of one empty field both give an empty line.
std::string joinFields(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += escape(fields[i]);
    }
    return line;
}

// A successful result has at least one field: an empty line gives one empty field, and a trailing
// tab adds an empty last one.
std::optional<std::vector<std::string>> splitFields(std::string_view line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        const std::optional<std::string> field =
            unescape(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (!field)
            return std::nullopt;
        fields.push_back(*field);
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::wstring wideFromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();)
        appendWide(out, decodeUtf8(text, at));
    return out;
}

std::string utf8FromWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            code &= 0xFFFF;
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        // Catches surrogates left without a partner, and with 32-bit wide characters every
        // surrogate, since pairs are not joined there.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            code = kReplacement;
        appendUtf8(out, code);
    }
    return out;
}

}  // namespace bridge
