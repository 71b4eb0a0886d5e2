#pragma once

#include "support/Failure.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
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

private:
    friend QByteArrayView ReadBlock(BlockFile& file, char openChar, char closeChar);

    // Keeps the bytes from `keep` on, moves them to the front and reads more
    // behind them; the buffer grows when they fill it. False at the end of
    // the file or on an error.
    bool refill(size_t keep);

    QFile m_file;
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
QByteArrayView TrimLeadingWhitespace(QByteArrayView text);
