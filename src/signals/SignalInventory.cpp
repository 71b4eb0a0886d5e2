#include "signals/SignalInventory.h"

#include "signals/LayoutTags.h"
#include "signals/MarkCandidates.h"
#include "signals/SignalReplacement.h"
#include "signals/SignalTagText.h"
#include "signals/SimdScan.h"
#include "signals/m_struklesen.h"
#include "support/Cp1252.h"
#include "support/JobContext.h"

#include <optional>
#include <string>
#include <vector>

namespace SignalInventory {

namespace {

// The name of the tag a block ends with ("Gleis", "/Gleis"); the text before
// a tag belongs to its block.
QByteArrayView tagName(QByteArrayView block, qsizetype open)
{
    if (open < 0)
        return {};
    qsizetype end = open + 1;
    if (end < block.size() && block[end] == '/')
        ++end;
    while (end < block.size()) {
        const char c = block[end];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>')
            break;
        ++end;
    }
    return block.sliced(open + 1, end - open - 1);
}

bool selfClosing(QByteArrayView block)
{
    const qsizetype n = block.size();
    return n >= 2 && block[n - 2] == '/' && block[n - 1] == '>';
}

// The marks of the blocks the inventory looks at, five bytes wide: the "_",
// "=" and quote of a key_id's `_id="` (bytes that have no other case), and
// the start of a track's tag, "<G" or "</G" in either case.
bool keyMarkAt(const char* data)
{
    return data[0] == '_' && data[3] == '=' && data[4] == '"';
}

bool trackMarkAt(const char* data)
{
    return data[0] == '<' && ((data[1] | 0x20) == 'g' || (data[1] == '/' && (data[2] | 0x20) == 'g'));
}

constexpr qsizetype kMarkWidth = 5;
constexpr unsigned kKeyMark = 1;
constexpr unsigned kTrackMark = 2;

#if TRASSOMAT_AVX2
__attribute__((target("avx2"))) void findMarksAvx2(const char* data, qsizetype size, qint64 base,
                                                   std::vector<qint64>& into, qsizetype& at)
{
    const __m256i underscore = _mm256_set1_epi8('_');
    const __m256i equals = _mm256_set1_epi8('=');
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i open = _mm256_set1_epi8('<');
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i g = _mm256_set1_epi8('g');
    const __m256i lower = _mm256_set1_epi8(0x20);
    for (; at + kMarkWidth - 1 + 32 <= size; at += 32) {
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 1));
        const __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 2));
        const __m256i b3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 3));
        const __m256i b4 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 4));
        const __m256i key =
            _mm256_and_si256(_mm256_cmpeq_epi8(b0, underscore),
                             _mm256_and_si256(_mm256_cmpeq_epi8(b3, equals), _mm256_cmpeq_epi8(b4, quote)));
        const __m256i direct = _mm256_cmpeq_epi8(_mm256_or_si256(b1, lower), g);
        const __m256i closing =
            _mm256_and_si256(_mm256_cmpeq_epi8(b1, slash), _mm256_cmpeq_epi8(_mm256_or_si256(b2, lower), g));
        const __m256i track = _mm256_and_si256(_mm256_cmpeq_epi8(b0, open), _mm256_or_si256(direct, closing));
        const unsigned keys = unsigned(_mm256_movemask_epi8(key));
        for (unsigned hits = keys | unsigned(_mm256_movemask_epi8(track)); hits != 0; hits &= hits - 1) {
            const unsigned bit = unsigned(__builtin_ctz(hits));
            into.push_back((base + at + bit) * 4 + ((keys >> bit) & 1 ? kKeyMark : kTrackMark));
        }
    }
}
#endif

void findMarks(QByteArrayView region, qint64 base, std::vector<qint64>& into)
{
    const char* data = region.data();
    const qsizetype size = region.size();
    if (!SignalReplacement::keyMarkIsPlain()) {
        // Every block is looked at.
        for (qsizetype at = 0; at + kMarkWidth <= size; ++at)
            into.push_back((base + at) * 4 + (kKeyMark | kTrackMark));
        return;
    }
    qsizetype at = 0;
#if TRASSOMAT_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        findMarksAvx2(data, size, base, into, at);
#endif
    for (; at + kMarkWidth <= size; ++at) {
        if (keyMarkAt(data + at))
            into.push_back((base + at) * 4 + kKeyMark);
        else if (trackMarkAt(data + at))
            into.push_back((base + at) * 4 + kTrackMark);
    }
}

// Looks at a block only where it may matter: blocks with a number and the
// tags of tracks and track systems, found by a search of the whole buffer
// for their marks. Texts are made only for what is
// reported, and in the memory of the entry before.
class Reader {
public:
    // Whether `name` is `lowerWord` (ASCII letters and "/") in any case, as
    // SignalReplacement::equalIgnoringCase compares it: only "G" and "g"
    // are "g" in lower case, and so on for every ASCII letter.
    static bool isWord(QByteArrayView name, QByteArrayView lowerWord)
    {
        if (name.size() != lowerWord.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char c = lowerWord[i];
            if ((c >= 'a' && c <= 'z' ? char(name[i] | 0x20) : name[i]) != c)
                return false;
        }
        return true;
    }

    Reader(const std::function<void(const Entry&)>& each, bool utf8)
        : m_each(each), m_utf8(utf8), m_marks(kMarkWidth, findMarks)
    {
    }

    void block(QByteArrayView block, const BlockFile& in)
    {
        if (const unsigned kinds = m_marks.kindsIn(block, in.position() - block.size(), in.unread()))
            this->block(block, kinds);
    }

    // `kinds` tells which marks the block holds: a block without a key's
    // holds no key_id, one without a track's starts no track's tag.
    void block(QByteArrayView block, unsigned kinds = kKeyMark | kTrackMark)
    {
        const std::optional<QByteArrayView> key =
            kinds & kKeyMark ? SignalReplacement::keyValue(block) : std::optional<QByteArrayView>();
        if (!key && !(kinds & kTrackMark))
            return;
        // Only the tags of tracks and track systems matter besides the numbered ones.
        const qsizetype open = !block.isEmpty() && block[0] == '<' ? 0 : block.indexOf('<');
        if (!key && !mayBeTrack(block, open))
            return;
        const QByteArrayView name = tagName(block, open);
        const bool isTrack = isWord(name, "gleis");
        bool ownTrack = false;
        if (isWord(name, "gleissystem")) {
            rawAttribute(block, "gleissystemid=", selfClosing(block), m_trackSystem);
            clearTrack();
        } else if (isWord(name, "/gleissystem")) {
            m_trackSystem.clear();
            clearTrack();
        } else if (isTrack) {
            // Kept as the tag's bytes, its number read only when a signal on
            // it or the switch it is needs it: a layout has far more tracks
            // than either.
            if (selfClosing(block)) {
                clearTrack();
            } else {
                m_trackView = block;
                m_trackRead = false;
                ownTrack = true;
            }
        } else if (isWord(name, "/gleis")) {
            clearTrack();
        }
        if (!key || key->isEmpty())
            return;
        const std::optional<QByteArrayView> model = SignalReplacement::quotedAttribute(block, "name=");
        Entry& entry = m_entry;
        if (model) {
            entry.isSwitch = false;
            assignText(entry.model, *model);
            assignText(entry.track, track());
            assignAttribute(entry.position, block, "position=");
        } else if (isTrack) {
            entry.isSwitch = true;
            assignText(entry.model, {});
            if (ownTrack)
                assignText(entry.track, track());
            else
                assignAttribute(entry.track, block, "gleisid=");
            assignText(entry.position, {});
        } else {
            return;
        }
        assignText(entry.number, *key, false);
        assignText(entry.trackSystem, QByteArrayView(m_trackSystem.data(), qsizetype(m_trackSystem.size())));
        m_each(entry);
    }

    // The open track's tag outlives the buffer it lies in.
    void keep()
    {
        if (m_trackRead || m_trackView.data() == m_trackTag.data())
            return;
        m_trackTag.assign(m_trackView.data(), size_t(m_trackView.size()));
        m_trackView = QByteArrayView(m_trackTag.data(), qsizetype(m_trackTag.size()));
    }

private:
    // A track's tags are the only ones besides the numbered ones that change
    // where a signal sits; "leis" is in each of them in either case.
    static bool mayBeTrack(QByteArrayView block, qsizetype open)
    {
        if (open < 0 || open + 5 > block.size())
            return false;
        const qsizetype first = block[open + 1] == '/' ? open + 2 : open + 1;
        return first < block.size() && (block[first] == 'G' || block[first] == 'g');
    }

    void clearTrack()
    {
        m_trackView = QByteArrayView();
        m_track.clear();
        m_trackRead = true;
    }

    // The number of the track around the block.
    QByteArrayView track()
    {
        if (!m_trackRead) {
            rawAttribute(m_trackView, "gleisid=", false, m_track);
            m_trackRead = true;
        }
        return QByteArrayView(m_track.data(), qsizetype(m_track.size()));
    }

    // The text of `bytes`, its entities resolved (unless `entities` is
    // false, as for the number), into the memory `into` holds: plain ASCII,
    // as numbers and most names are, needs no decoder.
    void assignText(QString& into, QByteArrayView bytes, bool entities = true) const
    {
        for (const char c : bytes) {
            if ((unsigned char)c >= 0x80 || (entities && c == '&')) {
                const QString decoded = m_utf8 ? QString::fromUtf8(bytes) : Cp1252::decode(bytes);
                into = entities ? resolveEntities(decoded) : decoded;
                return;
            }
        }
        into.resize(bytes.size());
        QChar* out = into.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = QLatin1Char(bytes[i]);
    }

    void assignAttribute(QString& into, QByteArrayView block, QByteArrayView lowerAssign) const
    {
        const std::optional<QByteArrayView> value = SignalReplacement::quotedAttribute(block, lowerAssign);
        assignText(into, value ? *value : QByteArrayView());
    }

    // Into `into`, whose memory serves the next track again.
    static void rawAttribute(QByteArrayView block, QByteArrayView lowerAssign, bool none, std::string& into)
    {
        into.clear();
        if (none)
            return;
        if (const std::optional<QByteArrayView> value = SignalReplacement::quotedAttribute(block, lowerAssign))
            into.assign(value->data(), size_t(value->size()));
    }

    const std::function<void(const Entry&)>& m_each;
    bool m_utf8;
    MarkQueue<void (*)(QByteArrayView, qint64, std::vector<qint64>&)> m_marks;
    std::string m_trackSystem;
    // The open track's tag: in the file's buffer, or in m_trackTag once the
    // buffer is about to be read into again.
    QByteArrayView m_trackView;
    std::string m_trackTag;
    std::string m_track;  // its number, once read
    bool m_trackRead = true;
    Entry m_entry;
};

}  // namespace

Failure read(const QString& layout, const std::function<void(const Entry&)>& each, JobContext& job)
{
    job.setStatus(JobStatus(statusText(), QStringLiteral("reading the layout's signals")));
    std::optional<Reader> reader;
    return LayoutTags::read(
        layout, job,
        [&](QByteArrayView first) {
            reader.emplace(each, SignalReplacement::declaresUtf8(first));
            reader->block(first);
        },
        [&](QByteArrayView block, const BlockFile& in) { reader->block(block, in); }, [&] { reader->keep(); });
}

QString resolveEntities(const QString& value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype end = value[i] == QLatin1Char('&') ? value.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (end < 0 || end - i > 10) {
            result += value[i];
            continue;
        }
        const QStringView name = QStringView(value).sliced(i + 1, end - i - 1);
        QString replaced;
        if (name == u"amp")
            replaced = QStringLiteral("&");
        else if (name == u"quot")
            replaced = QStringLiteral("\"");
        else if (name == u"lt")
            replaced = QStringLiteral("<");
        else if (name == u"gt")
            replaced = QStringLiteral(">");
        else if (name == u"apos")
            replaced = QStringLiteral("'");
        else if (name.startsWith(u'#') && name.size() > 1) {
            bool ok = false;
            const bool hex = name[1] == u'x' || name[1] == u'X';
            const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = char32_t(code);
                replaced = QString::fromUcs4(&c, 1);
            }
        }
        if (replaced.isNull()) {
            result += value[i];
            continue;
        }
        result += replaced;
        i = end;
    }
    return result;
}

bool sameModel(const QString& model, const QString& name)
{
    return SignalReplacement::capitals(model) == SignalReplacement::capitals(name);
}

QString statusText()
{
    return QStringLiteral("Lese Signale der Anlage...");
}

}  // namespace SignalInventory
