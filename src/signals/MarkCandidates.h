#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <limits>
#include <utility>

// Finds the places of a mark (bytes that every block of interest holds) once
// for the whole buffer instead of once per block: most of a layout's
// millions of blocks then need no search of their own. `find(region)` gives
// the offset of the first mark in `region`, or -1; a mark is `width` bytes.
template <typename Find>
class MarkCandidates {
public:
    MarkCandidates(qsizetype width, Find find) : m_width(width), m_find(std::move(find)) {}

    // Whether `block`, which starts at `start` in the file and is followed
    // by `unread`, may hold a mark. Blocks are asked in file order.
    bool mayHold(QByteArrayView block, qint64 start, QByteArrayView unread)
    {
        const qint64 lastStart = start + block.size() - m_width;
        if (lastStart < start)
            return false;
        if (m_limit <= lastStart && m_next > lastStart) {
            // Not searched that far yet: search from the block to the end of
            // what has been read.
            const QByteArrayView region(block.data(), unread.data() + unread.size() - block.data());
            const qsizetype found = m_find(region);
            m_next = found >= 0 ? start + found : std::numeric_limits<qint64>::max();
            m_limit = start + region.size() - m_width + 1;
        }
        if (m_next > lastStart)
            return false;
        // This block holds the one found; the blocks after it search anew.
        m_limit = m_next + 1;
        m_next = std::numeric_limits<qint64>::max();
        return true;
    }

private:
    qsizetype m_width;
    Find m_find;
    // The first mark at or after the blocks handed out so far, and where the
    // search for it ended: there is none before min(m_next, m_limit).
    qint64 m_next = std::numeric_limits<qint64>::max();
    qint64 m_limit = 0;
};
