#pragma once

#include "support/Failure.h"
#include "support/FileBytes.h"

#include <QByteArrayView>
#include <QString>
#include <QtAlgorithms>
#include <algorithm>
#include <vector>

// Reads a text of tags block by block: a block runs from where the last one
// ended to the end of the next balanced tag, so the white space and text
// before a tag belong to it. The bytes are taken as they are; nothing but the
// two bracket characters is interpreted.

// An open binary file, read through a buffer that holds at least the block
// being read: memory grows with the longest block, not with the file.
class BlockFile {
public:
    // Opens the regular file at `path` (taken as written) for reading.
    Failure open(const QString& path);
    // Lets go of the file; Windows renames no file that is still open.
    void close() { m_file.close(); }

    // The file's length in bytes when it was opened.
    qint64 size() const { return m_size; }
    // Bytes handed out by ReadBlock so far: the read position in the file.
    qint64 position() const { return m_consumed + qint64(m_next); }
    // Whether every byte of the file has been handed out (or reading failed).
    bool atEnd();
    // The bytes read from the file but not handed out yet: what follows the
    // last block, as far as the buffer holds it.
    QByteArrayView unread() const { return QByteArrayView(m_buffer.data() + m_next, qsizetype(m_length - m_next)); }
    // Whether the system reported an error while reading; `reason` says which.
    bool failed() const { return m_failed; }
    const Failure::Reason& reason() const { return m_reason; }

    // Hands the blocks that end within what has been read to `each`, one
    // after the other, as ReadBlock would return them, without reading more:
    // the way through the bulk of a file without a call per bracket. Stops
    // when `each` returns false (after that block) or at a block that goes on
    // beyond the buffer, which ReadBlock then reads.
    template <typename Each>
    void forEachReadBlock(char openChar, char closeChar, Each&& each);

private:
    friend QByteArrayView ReadBlock(BlockFile& file, char openChar, char closeChar);

    // Keeps the bytes from `keep` on, moves them to the front and reads more
    // behind them; the buffer grows when they fill it. False at the end of
    // the file or on an error.
    bool refill(size_t keep);

    FileBytes::ReadFile m_file;
    // The file's bytes; behind the part that reads fill lies a window's
    // width that is never read into, so that a whole window can always be
    // looked at.
    std::vector<char> m_buffer;
    size_t m_length = 0;    // bytes of the buffer that hold file data
    size_t m_next = 0;      // first byte not yet handed out
    qint64 m_consumed = 0;  // file bytes dropped from the buffer's front
    qint64 m_size = 0;
    bool m_eof = false;
    bool m_failed = false;
    Failure::Reason m_reason;
};

// Reads from the current position to the end of the next balanced block:
// every `openChar` raises the depth, every `closeChar` lowers it, and the
// block ends after the character that brings the depth back to 0 after an
// opening, or to -1 (a closing without an opening). At the end of the file
// the rest is the block, possibly empty. Returns the block without its
// leading white space. The view lies in the file's buffer and ends where
// `unread()` begins; it lives until the next call.
QByteArrayView ReadBlock(BlockFile& file, char openChar, char closeChar);

// Whether `c` is a carriage return, a line feed, a tab or a blank: one test
// of a bit instead of four comparisons, for the white space before each of
// a layout's millions of tags.
inline bool isLeadingWhitespace(char c)
{
    const auto byte = (unsigned char)c;
    return byte <= ' ' && ((quint64(0x100002600) >> byte) & 1) != 0;
}

// `text` without the carriage returns, line feeds, tabs and blanks at its start.
inline QByteArrayView TrimLeadingWhitespace(QByteArrayView text)
{
    qsizetype first = 0;
    while (first < text.size() && isLeadingWhitespace(text[first]))
        ++first;
    return text.sliced(first);
}

// The bytes forEachReadBlock looks at at once.
constexpr size_t kBracketWindow = 64;

// One bit for every byte of data[at, at + kBracketWindow) that is the
// opening and the closing character, and that is white space
// (isLeadingWhitespace), none for the bytes from `length` on. The bytes up
// to at + kBracketWindow must be readable.
struct BracketBits {
    quint64 open = 0;
    quint64 close = 0;
    quint64 space = 0;
};
BracketBits bracketBits(const char* data, size_t at, size_t length, char openChar, char closeChar);

template <typename Each>
void BlockFile::forEachReadBlock(char openChar, char closeChar, Each&& each)
{
    // The same character for both never closes a block: ReadBlock reads on.
    if (openChar == closeChar)
        return;
    // Window by window, each bracket once, the depth carried from one window
    // to the next: a tag longer than a window costs no second look. The
    // white space before a tag is told by the windows' bits as well.
    constexpr size_t kUnknown = ~size_t(0);
    const char* data = m_buffer.data();
    const size_t length = m_length;
    size_t start = m_next;
    size_t first = kUnknown;  // the first byte of the block from `start` that is no white space
    qint64 depth = 0;
    bool opened = false;
    for (size_t window = start; window < length; window += kBracketWindow) {
        const BracketBits bits = bracketBits(data, window, length, openChar, closeChar);
        // Until the first byte that is no white space, every byte from the
        // block's start has been white space.
        const auto findFirst = [&](size_t from) {
            const quint64 rest = ~bits.space >> (from - window);
            if (rest != 0)
                first = from + qCountTrailingZeroBits(rest);
        };
        if (first == kUnknown)
            findFirst(std::max(start, window));
        for (quint64 brackets = bits.open | bits.close; brackets != 0; brackets &= brackets - 1) {
            const unsigned at = qCountTrailingZeroBits(brackets);
            if ((bits.open >> at) & 1) {
                ++depth;
                opened = true;
                continue;
            }
            if (--depth != -1 && !(opened && depth == 0))
                continue;
            // The closing character is no white space: `first` is known.
            const size_t end = window + at;
            m_next = end + 1;
            if (!each(QByteArrayView(data + first, qsizetype(end + 1 - first))))
                return;
            start = end + 1;
            first = kUnknown;
            if (at + 1 < kBracketWindow)
                findFirst(start);
            depth = 0;
            opened = false;
        }
    }
}
