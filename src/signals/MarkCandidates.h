#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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

// The same for marks that stand close together (a layout's track tags), of
// up to two kinds: the marks of a piece of the buffer are found at once, by
// one call of `findAll(region, base, into)`, which appends every mark that
// lies whole in `region`, in order, as (base + its offset) * 4 + its kinds
// (1, 2 or 3).
template <typename FindAll>
class MarkQueue {
public:
    MarkQueue(qsizetype width, FindAll findAll) : m_width(width), m_findAll(std::move(findAll)) {}

    // The kinds of the marks `block` holds (0 for none), as MarkCandidates
    // asks: blocks in file order, `unread` what follows `block`.
    unsigned kindsIn(QByteArrayView block, qint64 start, QByteArrayView unread)
    {
        const qint64 lastStart = start + block.size() - m_width;
        unsigned kinds = 0;
        for (;;) {
            // Marks before the block are passed, the ones in it taken.
            for (; m_head < m_marks.size() && (m_marks[m_head] >> 2) <= lastStart; ++m_head) {
                if ((m_marks[m_head] >> 2) >= start)
                    kinds |= unsigned(m_marks[m_head] & 3);
            }
            if (m_head < m_marks.size() || m_searched > lastStart)
                return kinds;
            searchOn(block, start, unread);
        }
    }

private:
    static constexpr qsizetype kPiece = 4096;

    // Searches the next piece from the block or from where the search ended.
    void searchOn(QByteArrayView block, qint64 start, QByteArrayView unread)
    {
        const qint64 from = std::max(start, m_searched);
        const char* at = block.data() + (from - start);
        const qsizetype left = qsizetype(unread.data() + unread.size() - at);
        const qsizetype piece = std::min(left, kPiece + m_width - 1);
        m_marks.clear();
        m_head = 0;
        if (piece >= m_width)
            m_findAll(QByteArrayView(at, piece), from, m_marks);
        m_searched = from + std::max<qsizetype>(piece - m_width + 1, 1);
    }

    qsizetype m_width;
    FindAll m_findAll;
    std::vector<qint64> m_marks;  // from where the search began to m_searched
    size_t m_head = 0;
    qint64 m_searched = 0;
};
