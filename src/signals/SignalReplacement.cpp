#include "signals/SignalReplacement.h"

#include "signals/m_struklesen.h"
#include "support/Cp1252.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"
#include "support/JobContext.h"
#include "support/NumberText.h"

#include <QFileInfo>
#include <QLockFile>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SignalReplacement {

namespace {

const QByteArray kLineBreak = QByteArrayLiteral("\r\n");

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
    if (text.size() != lowerText.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != (unsigned char)lowerText[i])
            return false;
    }
    return true;
}

// The first place where the lower case of `text` holds `lowerText`, or -1.
qsizetype indexInLowerCase(QByteArrayView text, QByteArrayView lowerText, qsizetype from = 0)
{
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
    if (at <= 0)
        return false;
    const char before = text[at - 1];
    return before == ' ' || before == '\t' || before == '\r' || before == '\n';
}

// The first place from `from` on where the lower case of `text` holds the
// attribute text `lowerText` (beginsAttribute), or -1.
qsizetype attributeInLowerCase(QByteArrayView text, QByteArrayView lowerText, qsizetype from = 0)
{
    for (qsizetype at = indexInLowerCase(text, lowerText, from); at >= 0;
         at = indexInLowerCase(text, lowerText, at + 1)) {
        if (beginsAttribute(text, at))
            return at;
    }
    return -1;
}

// The first place of `bytes` in `text` from `from` on, or -1. A layout is
// searched for the key's anchor once per buffer; sixteen places at a time
// are tested for its first, middle and last byte where the processor can.
qsizetype findBytes(QByteArrayView text, QByteArrayView bytes, qsizetype from)
{
    const qsizetype n = bytes.size();
    const qsizetype size = text.size();
    if (n == 0 || from < 0 || from + n > size)
        return n == 0 && from >= 0 && from <= size ? from : -1;
    const char* data = text.data();
    qsizetype at = from;
#if defined(__SSE2__)
    if (n >= 3) {
        const qsizetype middle = n / 2;
        const qsizetype last = n - 1;
        const __m128i first = _mm_set1_epi8(bytes[0]);
        const __m128i centre = _mm_set1_epi8(bytes[middle]);
        const __m128i end = _mm_set1_epi8(bytes[last]);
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
    for (; at + n <= size; ++at) {
        if (std::memcmp(data + at, bytes.data(), size_t(n)) == 0)
            return at;
    }
    return -1;
}

// Bytes that only themselves turn into when lower-cased: where the lower
// case of a text holds such a byte, the text holds it too.
bool onlyItselfLowersTo(unsigned char byte)
{
    for (int b = 0; b < 256; ++b) {
        if (lowerTable()[b] == byte && b != byte)
            return false;
    }
    return lowerTable()[byte] == byte;
}

bool existsAsEntry(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// An existing file named like `path` but for case, else `path` itself, as
// Windows would find it.
QString existingOrAsWritten(const QString& path)
{
    if (existsAsEntry(path))
        return path;
    const QString resolved = EepPath::resolveCaseInsensitive(path);
    return existsAsEntry(resolved) ? resolved : path;
}

// A name beside the old backup that nothing holds, where it waits until the
// new layout is in place.
QString parkingPath(const QString& backup)
{
    QString path = backup + QStringLiteral(".old");
    for (int n = 2; existsAsEntry(path); ++n)
        path = backup + QStringLiteral(".old%1").arg(n);
    return path;
}

// Collects the lines of the new layout and writes them in large pieces.
class LineWriter {
public:
    explicit LineWriter(QFile& file) : m_file(file), m_buffer(new char[kSize]) {}

    bool line(QByteArrayView text)
    {
        const size_t size = size_t(text.size());
        if (m_used + size + 2 > kSize && !flush())
            return false;
        if (size + 2 > kSize)
            return write(text.data(), text.size()) && write(kLineBreak.constData(), 2);
        std::memcpy(m_buffer.get() + m_used, text.data(), size);
        m_buffer[m_used + size] = '\r';
        m_buffer[m_used + size + 1] = '\n';
        m_used += size + 2;
        return true;
    }

    bool flush()
    {
        const bool written = write(m_buffer.get(), qint64(m_used));
        m_used = 0;
        return written;
    }

    const Failure::Reason& reason() const { return m_reason; }

private:
    static constexpr size_t kSize = size_t(1) << 20;

    bool write(const char* data, qint64 size)
    {
        if (FileBytes::writeAll(m_file, data, size))
            return true;
        m_reason = FileBytes::reasonAfter(m_file, errno);
        return false;
    }

    QFile& m_file;
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
    Failure::Reason m_reason;
};

// Reports the read position when it changes the shown percentage, and lets
// pending events run then; per block would be millions of calls.
class ByteProgress {
public:
    ByteProgress(JobContext& job, qint64 maximum) : m_job(job), m_maximum(maximum) {}

    void report(qint64 position)
    {
        if (position < m_next)
            return;
        m_job.progress(position);
        m_job.yield();
        const int percent = percentOf(position, m_maximum);
        m_next = percent >= 100 ? std::numeric_limits<qint64>::max()
                                : qint64(std::ceil((long double)(percent + 1) * (long double)m_maximum / 100.0L));
    }

private:
    JobContext& m_job;
    qint64 m_maximum;
    qint64 m_next = 0;
};

// Finds the places of the key's anchor once for the whole buffer instead of
// once per block: most blocks then need no search of their own.
class KeyCandidates {
public:
    explicit KeyCandidates(QByteArrayView anchor) : m_anchor(anchor) {}

    // Whether `block`, which starts at `start` in the file and is followed
    // by `unread`, may hold the anchor.
    bool mayHold(QByteArrayView block, qint64 start, QByteArrayView unread)
    {
        if (m_anchor.isEmpty())
            return true;
        const qint64 lastStart = start + block.size() - m_anchor.size();
        if (lastStart < start)
            return false;
        if (m_limit <= lastStart && m_next > lastStart) {
            // Not searched that far yet: search from the block to the end of
            // what has been read.
            const QByteArrayView region(block.data(), unread.data() + unread.size() - block.data());
            const qsizetype found = findBytes(region, m_anchor, 0);
            m_next = found >= 0 ? start + found : std::numeric_limits<qint64>::max();
            m_limit = start + region.size() - m_anchor.size() + 1;
        }
        if (m_next > lastStart)
            return false;
        // This block holds the one found; the blocks after it search anew.
        m_limit = m_next + 1;
        m_next = std::numeric_limits<qint64>::max();
        return true;
    }

private:
    QByteArrayView m_anchor;
    // The first anchor at or after the blocks handed out so far, and where
    // the search for it ended: there is none before min(m_next, m_limit).
    qint64 m_next = std::numeric_limits<qint64>::max();
    qint64 m_limit = 0;
};

// How a failed replacement is told: what went wrong, naming the file, and
// what became of the layout.
struct Texts {
    const QString& layout;

    Failure unchanged(const QString& germanStep, const QString& englishStep, const QString& germanAfter = QString(),
                      const QString& englishAfter = QString()) const
    {
        return {QStringLiteral("Das Signal in der Anlage %1 konnte nicht getauscht werden: %2 Die Anlage ist "
                               "unverändert.%3")
                    .arg(Failure::quoted(layout), germanStep, germanAfter),
                QStringLiteral("cannot replace the signal in %1: %2; the layout is unchanged%3")
                    .arg(Failure::plain(layout), englishStep, englishAfter)};
    }
};

struct CopyResult {
    bool copied = false;
    int changedTags = 0;
    Failure failure;
};

// The copy: the layout block by block into the open `out`, every block a
// line, the tags with the number renamed, a line of one blank at the end.
CopyResult copyBlocks(const QString& layout, BlockFile& in, QFile& out, const QString& key, const QString& newName,
                      JobContext& job)
{
    const Texts texts{layout};
    const QString temporary = out.fileName();
    CopyResult result;
    LineWriter writer(out);
    ByteProgress progress(job, in.size());
    const auto readFailed = [&] {
        result.failure = texts.unchanged(QStringLiteral("Sie lässt sich nicht lesen (%1).").arg(in.reason().german),
                                         QStringLiteral("cannot read it: %1").arg(in.reason().english));
        return result;
    };
    const auto writeFailed = [&] {
        result.failure = texts.unchanged(
            QStringLiteral("Die Datei %1 lässt sich nicht schreiben (%2).")
                .arg(Failure::quoted(temporary), writer.reason().german),
            QStringLiteral("cannot write %1: %2").arg(Failure::plain(temporary), writer.reason().english));
        return result;
    };

    const QByteArrayView first = ReadBlock(in, '<', '>');
    if (in.failed())
        return readFailed();
    // The new name is written in the file's own encoding.
    const QString name = nameValue(newName);
    const BlockChange change(key, declaresUtf8(first) ? name.toUtf8() : Cp1252::encode(name));
    KeyCandidates candidates(change.anchor());
    if (!writer.line(first))
        return writeFailed();
    QByteArray changed;
    do {
        QByteArrayView block = ReadBlock(in, '<', '>');
        if (in.failed())
            return readFailed();
        if (candidates.mayHold(block, in.position() - block.size(), in.unread()) && change.apply(block, changed)) {
            block = changed;
            ++result.changedTags;
        }
        if (!(block.size() == 1 && block[0] == '\0') && !writer.line(block))
            return writeFailed();
        progress.report(in.position());
    } while (!in.atEnd());
    if (in.failed())
        return readFailed();
    if (!writer.line(" ") || !writer.flush())
        return writeFailed();
    out.close();
    if (out.error() != QFileDevice::NoError) {
        const Failure::Reason why = FileBytes::reasonAfter(out, errno);
        result.failure = texts.unchanged(
            QStringLiteral("Die Datei %1 lässt sich nicht schreiben (%2).").arg(Failure::quoted(temporary), why.german),
            QStringLiteral("cannot write %1: %2").arg(Failure::plain(temporary), why.english));
        return result;
    }
    result.copied = true;
    return result;
}

// The old layout becomes the backup and the new one takes its place. The
// older backup waits beside them until that has worked, so that each rename
// can be undone.
Failure swapIntoPlace(const QString& layout, const QString& temporary, const QString& backup)
{
    const Texts texts{layout};
    Failure::Reason why;
    Failure::Reason ignored;
    QString parked;
    if (existsAsEntry(backup)) {
        const QFileInfo info(backup);
        if (info.isDir() && !info.isSymLink())
            why = Failure::systemReason(EISDIR);
        else
            parked = parkingPath(backup);
        if (parked.isEmpty() || !FileBytes::rename(backup, parked, why)) {
            FileBytes::remove(temporary, ignored);
            return texts.unchanged(
                QStringLiteral("Die alte Sicherung %1 lässt sich nicht ersetzen (%2).")
                    .arg(Failure::quoted(backup), why.german),
                QStringLiteral("cannot replace the old backup %1: %2").arg(Failure::plain(backup), why.english));
        }
    }
    // Puts the older backup back; the notes say where it is when it cannot be.
    QString germanNote;
    QString englishNote;
    const auto restoreBackup = [&] {
        if (parked.isEmpty() || FileBytes::rename(parked, backup, ignored))
            return;
        germanNote = QStringLiteral(" Die alte Sicherung liegt jetzt als %1 vor.").arg(Failure::quoted(parked));
        englishNote = QStringLiteral("; the old backup is now %1").arg(Failure::plain(parked));
    };

    if (!FileBytes::rename(layout, backup, why)) {
        FileBytes::remove(temporary, ignored);
        restoreBackup();
        return texts.unchanged(
            QStringLiteral("Die Sicherung %1 lässt sich nicht anlegen (%2).").arg(Failure::quoted(backup), why.german),
            QStringLiteral("cannot rename it to the backup %1: %2").arg(Failure::plain(backup), why.english),
            germanNote, englishNote);
    }
    if (!FileBytes::rename(temporary, layout, why)) {
        Failure::Reason restoreWhy;
        if (FileBytes::rename(backup, layout, restoreWhy)) {
            FileBytes::remove(temporary, ignored);
            restoreBackup();
            return texts.unchanged(
                QStringLiteral("Die neue Anlage lässt sich nicht an ihren Platz bringen (%1).").arg(why.german),
                QStringLiteral("cannot rename %1 to the layout: %2").arg(Failure::plain(temporary), why.english),
                germanNote, englishNote);
        }
        // Neither way round: the user must learn where both layouts are.
        const QString germanParked =
            parked.isEmpty() ? QString() : QStringLiteral(", die alte Sicherung als %1").arg(Failure::quoted(parked));
        const QString englishParked =
            parked.isEmpty() ? QString() : QStringLiteral(", the old backup %1").arg(Failure::plain(parked));
        return {
            QStringLiteral("Das Signal in der Anlage %1 konnte nicht getauscht werden: Die neue Anlage lässt sich "
                           "nicht an ihren Platz bringen (%2), und die bisherige lässt sich nicht zurückholen (%3). "
                           "Die bisherige Anlage liegt als Sicherung %4 vor, die neue als %5%6. Benennen Sie die "
                           "gewünschte Datei in %7 um.")
                .arg(Failure::quoted(layout), why.german, restoreWhy.german, Failure::quoted(backup),
                     Failure::quoted(temporary), germanParked, Failure::quoted(QFileInfo(layout).fileName())),
            QStringLiteral("cannot replace the signal in %1: cannot rename %2 to the layout: %3, and cannot put "
                           "the layout back: %4; the previous layout is the backup %5, the new one %2%6; rename "
                           "the one you want to %7")
                .arg(Failure::plain(layout), Failure::plain(temporary), why.english, restoreWhy.english,
                     Failure::plain(backup), englishParked, QFileInfo(layout).fileName())};
    }
    if (!parked.isEmpty())
        FileBytes::remove(parked, ignored);
    return Failure();
}

Outcome failed(Failure failure)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::Failed;
    outcome.failure = std::move(failure);
    return outcome;
}

}  // namespace

std::optional<QString> keyText(const QString& typed, const QLocale& locale)
{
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
        if (upper != c && Cp1252::encode(QStringView(&upper, 1)) != "?")
            c = upper;
    }
    return result;
}

QString nameValue(const QString& name)
{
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
    static const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    if (firstBlock.startsWith(bom))
        return true;
    if (!firstBlock.startsWith("<?xml"))
        return false;
    const qsizetype end = firstBlock.indexOf("?>");
    const QByteArrayView declaration = end < 0 ? firstBlock : firstBlock.first(end);
    const qsizetype at = indexInLowerCase(declaration, "encoding");
    if (at < 0)
        return false;
    QByteArrayView rest = declaration.sliced(at + 8).trimmed();
    if (!rest.startsWith('='))
        return false;
    rest = rest.sliced(1).trimmed();
    if (rest.isEmpty() || (rest[0] != '"' && rest[0] != '\''))
        return false;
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
    bool plain = true;
    for (qsizetype i = m_anchorAt; i < m_key.size(); ++i)
        plain = plain && onlyItselfLowersTo((unsigned char)m_key[i]);
    if (plain)
        m_anchor = m_key.sliced(m_anchorAt);
}

bool BlockChange::matches(QByteArrayView block) const
{
    if (!m_possible)
        return false;
    if (m_anchor.isEmpty())
        return attributeInLowerCase(block, m_key) >= 0;
    for (qsizetype at = findBytes(block, m_anchor, 0); at >= 0; at = findBytes(block, m_anchor, at + 1)) {
        if (at >= m_anchorAt && beginsAttribute(block, at - m_anchorAt) &&
            equalsInLowerCase(block.sliced(at - m_anchorAt, m_anchorAt), m_key.first(m_anchorAt)))
            return true;
    }
    return false;
}

bool BlockChange::apply(QByteArrayView block, QByteArray& changed) const
{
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
    changed.clear();
    changed.reserve(open + 1 + m_name.size() + (block.size() - close));
    changed.append(block.first(open + 1));
    changed.append(m_name);
    changed.append(block.sliced(close));
    return true;
}

QString temporaryPath(const QString& layout)
{
    return existingOrAsWritten(layout + QStringLiteral(".tmp"));
}

QString backupPath(const QString& layout)
{
    return existingOrAsWritten(layout + QStringLiteral(".bak"));
}

Outcome replace(const QString& layout, const QString& key, const QString& newName, JobContext& job)
{
    const Texts texts{layout};
    // Only a layout is rewritten tag by tag; any other file (a height map, a
    // model's INI file) would be taken apart at its "<" and ">" and written
    // anew. Refused before anything, even the lock, is put beside it.
    static const QString kLayoutEnding = QStringLiteral(".anl3");
    if (layout.size() <= kLayoutEnding.size() || !layout.endsWith(kLayoutEnding, Qt::CaseInsensitive))
        return failed({QStringLiteral("Die Datei %1 ist keine EEP-Anlage (*.anl3).").arg(Failure::quoted(layout)),
                       QStringLiteral("%1 is not a layout file (*.anl3)").arg(Failure::plain(layout))});
    // One replacement of a layout at a time, also between the window and the
    // command line: two at once would trade layout, backup and temporary
    // file between them. A lock left by a run that died is taken over.
    QLockFile lock(layout + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        return failed({QStringLiteral("Die Anlage %1 wird gerade von einem anderen Vorgang bearbeitet. Sie ist "
                                      "unverändert; bitte versuchen Sie es gleich noch einmal.")
                           .arg(Failure::quoted(layout)),
                       QStringLiteral("cannot replace the signal in %1: another run is changing it right now (%2); "
                                      "the layout is unchanged, try again")
                           .arg(Failure::plain(layout), Failure::plain(lock.fileName()))});
    }

    job.setStatus(statusText());
    const QString temporary = temporaryPath(layout);
    const QString backup = backupPath(layout);
    Failure::Reason why;
    if (existsAsEntry(temporary) && !FileBytes::remove(temporary, why)) {
        return failed(
            texts.unchanged(QStringLiteral("Die Datei %1 ist im Weg (%2).").arg(Failure::quoted(temporary), why.german),
                            QStringLiteral("%1 is in the way: %2").arg(Failure::plain(temporary), why.english)));
    }
    BlockFile in;
    const Failure opened = in.open(layout);
    if (opened.failed())
        return failed(opened);
    job.setMaximum(in.size());

    QFile out(temporary);
    // Unbuffered: the writer collects the lines itself, and the write that
    // fails is then ours and its error the system's.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        why = FileBytes::reasonAfter(out, errno);
        return failed(texts.unchanged(
            QStringLiteral("Die Datei %1 lässt sich nicht anlegen (%2).").arg(Failure::quoted(temporary), why.german),
            QStringLiteral("cannot create %1: %2").arg(Failure::plain(temporary), why.english)));
    }
    CopyResult copy;
    try {
        copy = copyBlocks(layout, in, out, key, newName, job);
    } catch (const std::bad_alloc&) {
        copy.failure = texts.unchanged(
            QStringLiteral("Ein Block der Anlage ist zu groß für den Arbeitsspeicher (%1).")
                .arg(Failure::systemReason(ENOMEM).german),
            QStringLiteral("a block of it does not fit in memory: %1").arg(Failure::systemReason(ENOMEM).english));
    }
    job.progress(in.position());
    out.close();
    // The layout is renamed to the backup below, which Windows refuses
    // while it is open.
    in.close();
    Failure::Reason ignored;
    if (!copy.copied) {
        FileBytes::remove(temporary, ignored);
        return failed(copy.failure);
    }
    if (copy.changedTags == 0) {
        FileBytes::remove(temporary, ignored);
        return Outcome{Outcome::Kind::NotFound, 0, Failure()};
    }
    // The new file is not forced to the disk before the renames: the old
    // layout keeps its data as the backup whatever happens to the new one,
    // and waiting for the disk would make a replacement take twice as long
    // as copying the file, far longer on a slow disk.
    //
    // The new layout may be read and written by whoever could before.
    QFile::setPermissions(temporary, QFileInfo(layout).permissions());
    const Failure swapped = swapIntoPlace(layout, temporary, backup);
    if (swapped.failed())
        return failed(swapped);
    return Outcome{Outcome::Kind::Replaced, copy.changedTags, Failure()};
}

QString replacedMessage()
{
    return QStringLiteral("Signal erfolgreich getauscht");
}

QString notFoundMessage()
{
    return QStringLiteral("Signal konnte nicht gefunden werden");
}

QString statusText()
{
    return QStringLiteral("Ersetze Signal...");
}

QString englishStatus(const QString& status)
{
    if (status == statusText())
        return QStringLiteral("replacing signal");
    return status;
}

}  // namespace SignalReplacement
