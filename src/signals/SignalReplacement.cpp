#include "signals/SignalReplacement.h"

#include "signals/SignalInventory.h"
#include "signals/SignalTagText.h"
#include "signals/m_struklesen.h"
#include "support/Cp1252.h"
#include "support/FileBytes.h"
#include "support/FileSwap.h"
#include "support/JobContext.h"

#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>

namespace SignalReplacement {

namespace {

const QByteArray kLineBreak = QByteArrayLiteral("\r\n");

QString lockPath(const QString& layout)
{
    return layout + QStringLiteral(".lock");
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

    // The same for `text` that lies in a BlockFile's buffer, which can be
    // read a window's width beyond any byte it holds: a short tag, as most
    // are, is copied as one whole window instead of byte by byte.
    bool lineInBuffer(QByteArrayView text)
    {
        const size_t size = size_t(text.size());
        if (size + 2 > kBracketWindow || m_used + kBracketWindow > kSize)
            return line(text);
        char* to = m_buffer.get() + m_used;
        std::memcpy(to, text.data(), kBracketWindow);
        to[size] = '\r';
        to[size + 1] = '\n';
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

    Failure unwritten(const QString& temporary, const Failure::Reason& why) const
    {
        return unchanged(
            QStringLiteral("Die Datei %1 lässt sich nicht schreiben (%2).").arg(Failure::quoted(temporary), why.german),
            QStringLiteral("cannot write %1: %2").arg(Failure::plain(temporary), why.english));
    }
};

struct CopyResult {
    bool copied = false;
    int changedTags = 0;
    Failure failure;
};

// What a copy changes in a layout's tags, made for the file's encoding.
class TagChange {
public:
    virtual ~TagChange() = default;
    // A part of every block the change applies to, for a plain byte search; empty for none.
    virtual QByteArrayView anchor() const = 0;
    virtual bool apply(QByteArrayView block, QByteArray& changed) const = 0;
};
using MakeChange = std::function<std::unique_ptr<TagChange>(bool utf8)>;

class NumberChange : public TagChange {
public:
    NumberChange(const QString& key, QByteArray name) : m_change(key, std::move(name)) {}
    QByteArrayView anchor() const override { return m_change.anchor(); }
    bool apply(QByteArrayView block, QByteArray& changed) const override { return m_change.apply(block, changed); }

private:
    BlockChange m_change;
};

// Every signal whose model is `oldName` gets `newName`.
class ModelChange : public TagChange {
public:
    ModelChange(const QString& oldName, QByteArray newName, bool utf8)
        : m_old(oldName), m_new(std::move(newName)), m_utf8(utf8)
    {
    }
    QByteArrayView anchor() const override { return {}; }
    bool apply(QByteArrayView block, QByteArray& changed) const override
    {
        const std::optional<QByteArrayView> key = keyValue(block);
        if (!key || key->isEmpty())
            return false;
        const std::optional<QByteArrayView> name = quotedAttribute(block, "name=");
        if (!name)
            return false;
        const QString model =
            SignalInventory::resolveEntities(m_utf8 ? QString::fromUtf8(*name) : Cp1252::decode(*name));
        if (!SignalInventory::sameModel(model, m_old))
            return false;
        const qsizetype open = name->data() - block.data();
        const qsizetype close = open + name->size();
        changed.clear();
        changed.reserve(block.size() - name->size() + m_new.size());
        changed.append(block.first(open));
        changed.append(m_new);
        changed.append(block.sliced(close));
        return true;
    }

private:
    QString m_old;
    QByteArray m_new;
    bool m_utf8;
};

// The copy: the layout block by block into the open `out`, every block a
// line, the changed tags anew, a line of one blank at the end.
CopyResult copyBlocks(const Texts& texts, BlockFile& in, FileSwap& out, const MakeChange& makeChange, JobContext& job)
{
    CopyResult result;
    LineWriter writer(out.file());
    ByteProgress progress(job, in.size());
    const auto readFailed = [&] {
        result.failure = texts.unchanged(QStringLiteral("Sie lässt sich nicht lesen (%1).").arg(in.reason().german),
                                         QStringLiteral("cannot read it: %1").arg(in.reason().english));
        return result;
    };
    const auto writeFailed = [&] {
        result.failure = texts.unwritten(out.temporary(), writer.reason());
        return result;
    };

    const QByteArrayView first = ReadBlock(in, '<', '>');
    if (in.failed())
        return readFailed();
    const std::unique_ptr<TagChange> change = makeChange(declaresUtf8(first));
    KeyCandidates candidates(change->anchor());
    if (!writer.line(first))
        return writeFailed();
    QByteArray changed;
    const auto copy = [&](QByteArrayView block) {
        if (candidates.mayHold(block, in.position() - block.size(), in.unread()) && change->apply(block, changed)) {
            ++result.changedTags;
            if (!writer.line(changed))
                return false;
        } else if (!(block.size() == 1 && block[0] == '\0') && !writer.lineInBuffer(block)) {
            return false;
        }
        progress.report(in.position());
        return true;
    };
    // Every block after the first, and at least one: those that end within
    // what has been read go in one sweep, the one beyond reads more.
    do {
        bool written = true;
        bool swept = false;
        in.forEachReadBlock('<', '>', [&](QByteArrayView block) {
            swept = true;
            return written = copy(block);
        });
        if (!written)
            return writeFailed();
        if (swept && in.atEnd())
            break;
        const QByteArrayView block = ReadBlock(in, '<', '>');
        if (in.failed())
            return readFailed();
        if (!copy(block))
            return writeFailed();
    } while (!in.atEnd());
    if (in.failed())
        return readFailed();
    if (!writer.line(" ") || !writer.flush())
        return writeFailed();
    result.copied = true;
    return result;
}

// The copy, with a block too large for the memory told as a failure.
CopyResult copyGuarded(const Texts& texts, BlockFile& in, FileSwap& out, const MakeChange& makeChange, JobContext& job)
{
    try {
        return copyBlocks(texts, in, out, makeChange, job);
    } catch (const std::bad_alloc&) {
        CopyResult result;
        result.failure = texts.unchanged(
            QStringLiteral("Ein Block der Anlage ist zu groß für den Arbeitsspeicher (%1).")
                .arg(Failure::systemReason(ENOMEM).german),
            QStringLiteral("a block of it does not fit in memory: %1").arg(Failure::systemReason(ENOMEM).english));
        return result;
    }
}

// Where the older backup is when it could not return to its name.
struct ParkedNote {
    QString german;
    QString english;

    explicit ParkedNote(const QString& parked)
    {
        if (parked.isEmpty())
            return;
        german = QStringLiteral(" Die alte Sicherung liegt jetzt als %1 vor.").arg(Failure::quoted(parked));
        english = QStringLiteral("; the old backup is now %1").arg(Failure::plain(parked));
    }
};

// Neither way round: the user must learn where both layouts are.
Failure notPutBack(const QString& layout, const FileSwap& swap, const QString& backup)
{
    const FileSwap::Report& report = swap.report();
    const QString& parked = report.parkedBackup;
    const QString germanParked =
        parked.isEmpty() ? QString() : QStringLiteral(", die alte Sicherung als %1").arg(Failure::quoted(parked));
    const QString englishParked =
        parked.isEmpty() ? QString() : QStringLiteral(", the old backup %1").arg(Failure::plain(parked));
    return {QStringLiteral("Das Signal in der Anlage %1 konnte nicht getauscht werden: Die neue Anlage lässt sich "
                           "nicht an ihren Platz bringen (%2), und die bisherige lässt sich nicht zurückholen (%3). "
                           "Die bisherige Anlage liegt als Sicherung %4 vor, die neue als %5%6. Benennen Sie die "
                           "gewünschte Datei in %7 um.")
                .arg(Failure::quoted(layout), report.why.german, report.putBackWhy.german, Failure::quoted(backup),
                     Failure::quoted(swap.temporary()), germanParked, Failure::quoted(QFileInfo(layout).fileName())),
            QStringLiteral("cannot replace the signal in %1: cannot rename %2 to the layout: %3, and cannot put "
                           "the layout back: %4; the previous layout is the backup %5, the new one %2%6; rename "
                           "the one you want to %7")
                .arg(Failure::plain(layout), Failure::plain(swap.temporary()), report.why.english,
                     report.putBackWhy.english, Failure::plain(backup), englishParked, QFileInfo(layout).fileName())};
}

// What a failed step of putting the new layout in place did, in the words
// of the signal swapper.
Failure swapFailure(const Texts& texts, const FileSwap& swap, const QString& backup)
{
    const FileSwap::Report& report = swap.report();
    const Failure::Reason& why = report.why;
    const QString temporary = swap.temporary();
    const ParkedNote note(report.parkedBackup);
    switch (report.failedAt) {
        case FileSwap::Step::None:
            break;
        case FileSwap::Step::Locked:
            return {QStringLiteral("Die Anlage %1 wird gerade von einem anderen Vorgang bearbeitet. Sie ist "
                                   "unverändert; bitte versuchen Sie es gleich noch einmal.")
                        .arg(Failure::quoted(texts.layout)),
                    QStringLiteral("cannot replace the signal in %1: another run is changing it right now (%2); "
                                   "the layout is unchanged, try again")
                        .arg(Failure::plain(texts.layout), Failure::plain(lockPath(texts.layout)))};
        case FileSwap::Step::InTheWay:
            return texts.unchanged(
                QStringLiteral("Die Datei %1 ist im Weg (%2).").arg(Failure::quoted(temporary), why.german),
                QStringLiteral("%1 is in the way: %2").arg(Failure::plain(temporary), why.english));
        case FileSwap::Step::Create:
            return texts.unchanged(QStringLiteral("Die Datei %1 lässt sich nicht anlegen (%2).")
                                       .arg(Failure::quoted(temporary), why.german),
                                   QStringLiteral("cannot create %1: %2").arg(Failure::plain(temporary), why.english));
        case FileSwap::Step::Write:
            return texts.unwritten(temporary, why);
        case FileSwap::Step::OldBackup:
            return texts.unchanged(
                QStringLiteral("Die alte Sicherung %1 lässt sich nicht ersetzen (%2).")
                    .arg(Failure::quoted(backup), why.german),
                QStringLiteral("cannot replace the old backup %1: %2").arg(Failure::plain(backup), why.english));
        case FileSwap::Step::Backup:
            return texts.unchanged(
                QStringLiteral("Die Sicherung %1 lässt sich nicht anlegen (%2).")
                    .arg(Failure::quoted(backup), why.german),
                QStringLiteral("cannot rename it to the backup %1: %2").arg(Failure::plain(backup), why.english),
                note.german, note.english);
        case FileSwap::Step::PutInPlace:
            if (!report.putBack)
                return notPutBack(texts.layout, swap, backup);
            return texts.unchanged(
                QStringLiteral("Die neue Anlage lässt sich nicht an ihren Platz bringen (%1).").arg(why.german),
                QStringLiteral("cannot rename %1 to the layout: %2").arg(Failure::plain(temporary), why.english),
                note.german, note.english);
    }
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

QString temporaryPath(const QString& layout)
{
    return FileBytes::existingOrAsWritten(layout + QStringLiteral(".tmp"));
}

QString backupPath(const QString& layout)
{
    return FileBytes::existingOrAsWritten(layout + QStringLiteral(".bak"));
}

namespace {

// The new name in the file's own encoding.
QByteArray encodedName(const QString& newName, bool utf8)
{
    const QString name = nameValue(newName);
    return utf8 ? name.toUtf8() : Cp1252::encode(name);
}

Outcome replaceTags(const QString& layout, const MakeChange& makeChange, JobContext& job);

}  // namespace

Outcome replace(const QString& layout, const QString& key, const QString& newName, JobContext& job)
{
    return replaceTags(
        layout, [&](bool utf8) { return std::make_unique<NumberChange>(key, encodedName(newName, utf8)); }, job);
}

Outcome replaceModel(const QString& layout, const QString& oldName, const QString& newName, JobContext& job)
{
    return replaceTags(
        layout, [&](bool utf8) { return std::make_unique<ModelChange>(oldName, encodedName(newName, utf8), utf8); },
        job);
}

namespace {

Outcome replaceTags(const QString& layout, const MakeChange& makeChange, JobContext& job)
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
    // file between them. The new file is not forced to the disk before the
    // renames: the old layout keeps its data as the backup whatever happens
    // to the new one, and waiting for the disk would make a replacement take
    // twice as long as copying the file, far longer on a slow disk.
    const QString backup = backupPath(layout);
    FileSwap swap({layout, temporaryPath(layout), backup, lockPath(layout), false});
    if (!swap.lock())
        return failed(swapFailure(texts, swap, backup));
    job.setStatus(JobStatus(statusText(), QStringLiteral("replacing signal")));

    BlockFile in;
    const Failure opened = in.open(layout);
    if (opened.failed())
        return failed(opened);
    job.setMaximum(in.size());
    if (!swap.create())
        return failed(swapFailure(texts, swap, backup));
    const CopyResult copy = copyGuarded(texts, in, swap, makeChange, job);
    job.progress(in.position());
    // The layout becomes the backup below, which Windows refuses while it is open.
    in.close();
    if (!copy.copied)
        return failed(copy.failure);
    if (copy.changedTags == 0) {
        swap.discard();
        return Outcome{Outcome::Kind::NotFound, 0, Failure()};
    }
    if (!swap.commit())
        return failed(swapFailure(texts, swap, backup));
    return Outcome{Outcome::Kind::Replaced, copy.changedTags, Failure()};
}

}  // namespace

QString replacedMessage()
{
    return QStringLiteral("Signal erfolgreich getauscht");
}

QString replacedCountMessage(int count)
{
    return count == 1 ? QStringLiteral("1 Signal erfolgreich getauscht")
                      : QStringLiteral("%1 Signale erfolgreich getauscht").arg(count);
}

QString notFoundMessage()
{
    return QStringLiteral("Signal konnte nicht gefunden werden");
}

QString statusText()
{
    return QStringLiteral("Ersetze Signal...");
}

}  // namespace SignalReplacement
