#include "signals/LayoutModels.h"

#include "signals/LayoutTags.h"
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

class Collector {
public:
    Collector(QList<Reference>& references, bool utf8) : m_references(references), m_utf8(utf8) {}

    void block(QByteArrayView block)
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
        // A gsbname that does not begin with "\" names a model all the same.
        if (const std::optional<QByteArrayView> model = SignalReplacement::quotedAttribute(block, "gsbname=");
            model && !model->isEmpty() && !model->startsWith('\\'))
            add(*model);
    }

private:
    void add(QByteArrayView bytes)
    {
        // Most references repeat one another byte for byte (a track style on
        // every track): those are counted without a text made of them.
        const auto same = m_byBytes.constFind(bytes.toByteArray());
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
        [&](QByteArrayView block) { collector->block(block); });
}

QString statusText()
{
    return QStringLiteral("Lese Modelle der Anlage...");
}

}  // namespace LayoutModels
