#pragma once

#include "support/Failure.h"
#include "support/FileBytes.h"

#include <QByteArrayView>
#include <QString>
#include <QtAlgorithms>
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
    // Where the block that starts at `start` ends, bracket by bracket (tags
    // within tags, long tags); false when not within what has been read.
    bool blockEnd(size_t start, char openChar, char closeChar, size_t& end) const;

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

// `text` without the carriage returns, line feeds, tabs and blanks at its start.
inline QByteArrayView TrimLeadingWhitespace(QByteArrayView text)
{
    qsizetype first = 0;
    while (first < text.size() &&
           (text[first] == '\r' || text[first] == '\n' || text[first] == '\t' || text[first] == ' '))
        ++first;
    return text.sliced(first);
}

// The bytes forEachReadBlock looks at at once.
constexpr size_t kBracketWindow = 64;

// One bit for every byte of data[at, at + kBracketWindow) that is the
// opening and the closing character, none for the bytes from `length` on.
// The bytes up to at + kBracketWindow must be readable.
struct BracketBits {
    quint64 open = 0;
    quint64 close = 0;
};
BracketBits bracketBits(const char* data, size_t at, size_t length, char openChar, char closeChar);

// Where the block that starts at `start` ends (its closing character), when
// the window that starts at `window` shows it: the first closing character
// with at most one opening before it. Most tags hold no other tag, so the
// end is found without a branch per bracket.
inline bool blockEndInWindow(const BracketBits& bits, size_t window, size_t start, size_t& end)
{
    const size_t shift = start - window;
    if (shift >= kBracketWindow)
        return false;
    const quint64 closes = bits.close >> shift;
    if (closes == 0)
        return false;
    const unsigned first = qCountTrailingZeroBits(closes);
    const quint64 opensBefore = (bits.open >> shift) & ((quint64(1) << first) - 1);
    if ((opensBefore & (opensBefore - 1)) != 0)
        return false;
    end = start + first;
    return true;
}

template <typename Each>
void BlockFile::forEachReadBlock(char openChar, char closeChar, Each&& each)
{
    // The same character for both never closes a block: ReadBlock reads on.
    if (openChar == closeChar)
        return;
    const char* data = m_buffer.data();
    const size_t length = m_length;
    size_t window = m_next;
    BracketBits bits = window < length ? bracketBits(data, window, length, openChar, closeChar) : BracketBits();
    while (m_next < length) {
        const size_t start = m_next;
        size_t end = 0;
        if (!blockEndInWindow(bits, window, start, end)) {
            window = start;
            bits = bracketBits(data, window, length, openChar, closeChar);
            if (!blockEndInWindow(bits, window, start, end) && !blockEnd(start, openChar, closeChar, end))
                return;
        }
        m_next = end + 1;
        if (!each(TrimLeadingWhitespace(QByteArrayView(data + start, qsizetype(end + 1 - start)))))
            return;
    }
}
