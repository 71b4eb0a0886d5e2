#include "signals/LayoutModels.h"

#include "signals/LayoutTags.h"
#include "signals/MarkCandidates.h"
#include "signals/SignalInventory.h"
#include "signals/SignalTagText.h"
#include "signals/m_struklesen.h"
#include "support/Cp1252.h"
#include "support/JobContext.h"

#include <QHash>
#include <cstring>
#include <optional>

namespace LayoutModels {

namespace {

bool isModelFile(QByteArrayView value)
{
    for (const char* ending : {".gsb", ".3dm", ".mod2", ".def"}) {
        const QByteArrayView end(ending);
        if (value.size() > end.size() && SignalReplacement::equalIgnoringCase(value.last(end.size()), end))
            return true;
    }
    return false;
}

bool isNameCharacter(char c)
{
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '<' && c != '"' && c != '=';
}

// The bytes where a model path begins, `="\`, and where a `gsbname` value
// does not begin with "\" (the "s" of `sbname="` in either case, its "=" and
// quote, and the first letter of the value that is no "\").
qsizetype findPath(QByteArrayView region)
{
    static const SignalReplacement::Probe probes[3] = {{0, '='}, {1, '"'}, {2, '\\'}};
    return SignalReplacement::findProbes(region, probes, 3);
}

qsizetype findOtherGsbname(QByteArrayView region)
{
    static const SignalReplacement::Probe probes[3] = {{0, 's', 0x20}, {6, '='}, {7, '"'}};
    for (qsizetype from = 0; from < region.size();) {
        const qsizetype found = SignalReplacement::findProbes(region.sliced(from), probes, 9);
        if (found < 0)
            return -1;
        if (region[from + found + 8] != '\\')
            return from + found;
        from += found + 1;
    }
    return -1;
}

using Find = qsizetype (*)(QByteArrayView);

class Collector {
public:
    Collector(QList<Reference>& references, bool utf8)
        : m_references(references), m_utf8(utf8), m_paths(3, findPath), m_otherGsbnames(9, findOtherGsbname)
    {
    }

    // Most blocks (vectors, numbers) hold no model: they are passed over at
    // the pace of a search of the whole buffer for the bytes a model's needs.
    void block(QByteArrayView block, const BlockFile& in)
    {
        const qint64 start = in.position() - block.size();
        const bool path = m_paths.mayHold(block, start, in.unread());
        const bool other = m_otherGsbnames.mayHold(block, start, in.unread());
        if (path || other)
            this->block(block, path, other);
    }

    void block(QByteArrayView block, bool mayHoldPath = true, bool mayHoldOther = true)
    {
        if (mayHoldPath)
            paths(block);
        // A gsbname that does not begin with "\" names a model all the same.
        if (!mayHoldOther)
            return;
        if (const std::optional<QByteArrayView> model = SignalReplacement::quotedAttribute(block, "gsbname=");
            model && !model->isEmpty() && !model->startsWith('\\'))
            add(*model);
    }

private:
    void paths(QByteArrayView block)
    {
        // Model paths begin with "\"; the library's byte search passes over
        // the many blocks (vectors, numbers) that hold none.
        const char* data = block.data();
        const qsizetype size = block.size();
        for (qsizetype from = 0; from < size;) {
            const void* found = std::memchr(data + from, '\\', size_t(size - from));
            if (!found)
                break;
            const qsizetype at = static_cast<const char*>(found) - data;
            from = at + 1;
            if (at < 3 || data[at - 1] != '"' || data[at - 2] != '=')
                continue;
            const qsizetype close = block.indexOf('"', at);
            if (close < 0)
                break;
            from = close + 1;
            qsizetype nameStart = at - 2;
            while (nameStart > 0 && isNameCharacter(data[nameStart - 1]))
                --nameStart;
            const QByteArrayView name = block.sliced(nameStart, at - 2 - nameStart);
            const QByteArrayView value = block.sliced(at, close - at);
            if (nameStart == 0 || name.isEmpty())
                continue;
            if (SignalReplacement::equalIgnoringCase(name, "gsbname") || isModelFile(value))
                add(value);
        }
    }

    void add(QByteArrayView bytes)
    {
        // Most references repeat one another byte for byte (a track style on
        // every track): those are counted without a text made of them.
        const auto same = m_byBytes.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (same != m_byBytes.constEnd()) {
            ++m_references[*same].count;
            return;
        }
        const qsizetype at = addText(bytes);
        m_byBytes.insert(bytes.toByteArray(), at);
    }

    qsizetype addText(QByteArrayView bytes)
    {
        const QString path =
            SignalInventory::resolveEntities(m_utf8 ? QString::fromUtf8(bytes) : Cp1252::decode(bytes));
        QString key = path.toCaseFolded();
        key.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const auto known = m_index.constFind(key);
        if (known != m_index.constEnd()) {
            ++m_references[*known].count;
            return *known;
        }
        m_index.insert(key, m_references.size());
        m_references.append(Reference{path, 1});
        return m_references.size() - 1;
    }

    QList<Reference>& m_references;
    bool m_utf8;
    QHash<QString, qsizetype> m_index;
    QHash<QByteArray, qsizetype> m_byBytes;
    MarkCandidates<Find> m_paths;
    MarkCandidates<Find> m_otherGsbnames;
};

}  // namespace

Failure read(const QString& layout, QList<Reference>& references, JobContext& job)
{
    references.clear();
    job.setStatus(JobStatus(statusText(), QStringLiteral("reading the layout's models")));
    std::optional<Collector> collector;
    return LayoutTags::read(
        layout, job,
        [&](QByteArrayView first) {
            collector.emplace(references, SignalReplacement::declaresUtf8(first));
            collector->block(first);
        },
        [&](QByteArrayView block, const BlockFile& in) { collector->block(block, in); }, [] {});
}

QString statusText()
{
    return QStringLiteral("Lese Modelle der Anlage...");
}

}  // namespace LayoutModels
