/*
 * Cuts a file into blocks that end with a balanced pair of brackets, reading through one buffer
 * that is moved and refilled. After open(), ReadBlock scans from `m_next` and calls refill() when
 * a block runs past the bytes read, while the template forEachReadBlock walks the bytes already
 * there with the bit masks of bracketBits. Both move `m_next` on, so they can take turns on one
 * file. A view handed out points into the buffer and is lost once refill() moves or grows it.
 */
#include "signals/m_struklesen.h"

#include "signals/SimdScan.h"
#include "support/FileBytes.h"

#include <cstring>

namespace {

// The room for reads at the start, 1 MiB; refill() doubles it when one block fills it.
constexpr size_t kBufferSize = size_t(1) << 20;

// The position of the next `openChar` or `closeChar` in data[at, length), or
// `length`. Most bytes of a layout are neither, so they are passed over
// sixteen at a time where the processor can.
size_t nextBracket(const char* data, size_t at, size_t length, char openChar, char closeChar)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8(openChar);
    const __m128i close = _mm_set1_epi8(closeChar);
    for (; at + 16 <= length; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close)));
        // Bit 0 stands for the byte at `at`, so the lowest set bit is the nearest bracket.
        if (hits != 0)
            return at + size_t(__builtin_ctz(unsigned(hits)));
    }
#endif
    for (; at < length; ++at) {
        if (data[at] == openChar || data[at] == closeChar)
            return at;
    }
    return length;
}

// The bits of bracketBits, sixteen bytes at a time where the processor can.
BracketBits windowBits(const char* data, size_t at, char openChar, char closeChar)
{
    BracketBits bits;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8(openChar);
    const __m128i close = _mm_set1_epi8(closeChar);
    // Reads the full window whatever the length of the data; bracketBits clears the bits that lie
    // beyond it.
    for (size_t part = 0; part < kBracketWindow / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 16 * part));
        // Each part fills its own sixteen bits: a hit at byte 3 of part 2 becomes bit 35.
        bits.open |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, open)))) << (16 * part);
        bits.close |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, close)))) << (16 * part);
        const __m128i space = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
        bits.space |= quint64(unsigned(_mm_movemask_epi8(space))) << (16 * part);
    }
#else
    for (size_t i = 0; i < kBracketWindow; ++i) {
        bits.open |= quint64(data[at + i] == openChar) << i;
        bits.close |= quint64(data[at + i] == closeChar) << i;
        bits.space |= quint64(isLeadingWhitespace(data[at + i])) << i;
    }
#endif
    return bits;
}

#if TRASSOMAT_AVX2
// Thirty-two bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"))) BracketBits windowBitsAvx2(const char* data, size_t at, char openChar, char closeChar)
{
    BracketBits bits;
    const __m256i open = _mm256_set1_epi8(openChar);
    const __m256i close = _mm256_set1_epi8(closeChar);
    for (size_t part = 0; part < kBracketWindow / 32; ++part) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32 * part));
        // The mask of 32 bytes can have its top bit set, which makes the int negative. Going
        // through unsigned keeps the sign from spreading over the upper half of the 64 bits.
        bits.open |= quint64(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, open)))) << (32 * part);
        bits.close |= quint64(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, close)))) << (32 * part);
        const __m256i space = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')),
                                                              _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))),
                                              _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t')),
                                                              _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '))));
        bits.space |= quint64(unsigned(_mm256_movemask_epi8(space))) << (32 * part);
    }
    return bits;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

BracketBits bracketBits(const char* data, size_t at, size_t length, char openChar, char closeChar)
{
#if TRASSOMAT_AVX2
    BracketBits bits =
        hasAvx2() ? windowBitsAvx2(data, at, openChar, closeChar) : windowBits(data, at, openChar, closeChar);
#else
    BracketBits bits = windowBits(data, at, openChar, closeChar);
#endif
    // Bytes behind `length` may be left over from an earlier read, and brackets among them must
    // not count. With 5 bytes left the mask is 31. A full window is skipped, as a shift by 64 is
    // undefined.
    if (length - at < kBracketWindow) {
        const quint64 inside = (quint64(1) << (length - at)) - 1;
        bits.open &= inside;
        bits.close &= inside;
        bits.space &= inside;
    }
    return bits;
}

Failure BlockFile::open(const QString& path)
{
    Failure::Reason why;
    const FileBytes::Opened opened = FileBytes::openForReading(path, m_file, why);
    if (opened != FileBytes::Opened::Yes)
        return FileBytes::openFailure(path, opened, why);
    m_size = m_file.size();
    // Everything from here on sets the state back, so the same object can open one file after
    // another.
    m_buffer.assign(kBufferSize + kBracketWindow, '\0');
    m_length = m_next = 0;
    m_consumed = 0;
    m_eof = m_failed = false;
    return Failure();
}

bool BlockFile::refill(size_t keep)
{
    // `keep` may be at most `m_next`, or bytes not yet handed out would be dropped and `m_next`
    // would wrap below zero.
    const size_t kept = m_length - keep;
    if (keep > 0) {
        // The two ranges may overlap, hence memmove. `m_consumed` gains what `m_next` loses, so
        // position() stays the same.
        std::memmove(m_buffer.data(), m_buffer.data() + keep, kept);
        m_consumed += qint64(keep);
        m_next -= keep;
        m_length = kept;
    }
    // Comes after the move on purpose: ReadBlock expects the rest of the file at the buffer's
    // front even when nothing more can be read.
    if (m_eof || m_failed)
        return false;
    // A block longer than the buffer: it must fit whole, so the buffer grows.
    const size_t room = m_buffer.size() - kBracketWindow;
    // Only the part without the window's width counts as room: 1 MiB becomes 2 MiB, with the same
    // 64 bytes behind it. The bytes may move in memory here, so pointers into the buffer must be
    // fetched again.
    if (m_length == room)
        m_buffer.resize(2 * room + kBracketWindow);
    // A read may bring fewer bytes than asked for; only 0 means the end of the file.
    const qint64 count = m_file.read(m_buffer.data() + m_length, qint64(m_buffer.size() - kBracketWindow - m_length));
    if (count < 0) {
        m_reason = m_file.reason();
        m_failed = true;
        return false;
    }
    if (count == 0) {
        m_eof = true;
        return false;
    }
    m_length += size_t(count);
    return true;
}

bool BlockFile::atEnd()
{
    // While bytes are left no read is needed. Otherwise one is tried, which may overwrite the
    // bytes of the last view.
    if (m_next < m_length)
        return false;
    return !refill(m_next);
}

QByteArrayView ReadBlock(BlockFile& file, char openChar, char closeChar)
{
    qint64 depth = 0;
    bool opened = false;
    size_t start = file.m_next;
    size_t at = start;
    for (;;) {
        // Fetched again in each round, because refill() may have moved the buffer and changed the
        // length.
        const char* data = file.m_buffer.data();
        const size_t length = file.m_length;
        for (; (at = nextBracket(data, at, length, openChar, closeChar)) < length; ++at) {
            const char c = data[at];
            if (c == openChar) {
                ++depth;
                opened = true;
            } else if (c == closeChar) {
                --depth;
                // For `<a<b>>` the depth runs 1, 2, 1, 0 and the block ends at the second ">". A
                // lone ">" gives -1 and ends a block as well.
                if ((opened && depth == 0) || depth == -1) {
                    file.m_next = at + 1;
                    return TrimLeadingWhitespace(QByteArrayView(data + start, qsizetype(at + 1 - start)));
                }
            }
        }
        // The block goes on beyond the buffer: keep it at the buffer's front
        // and read more behind it.
        const size_t scanned = at - start;
        // The block now starts at 0 and the scan goes on behind the bytes already seen: with
        // `start` 1000 and `at` 1500 it resumes at 500. `depth` and `opened` carry over, so no
        // bracket is counted twice.
        const bool more = file.refill(start);
        start = 0;
        at = scanned;
        if (!more) {
            // Marks the rest as handed out, so the next call gives an empty block. A read error
            // ends here too, and only failed() tells it from the end of the file.
            file.m_next = file.m_length;
            return TrimLeadingWhitespace(QByteArrayView(file.m_buffer.data(), qsizetype(file.m_length)));
        }
    }
}
