#include "signals/SignalInventory.h"

#include "signals/LayoutTags.h"
#include "signals/SignalReplacement.h"
#include "signals/SignalTagText.h"
#include "signals/m_struklesen.h"
#include "support/Cp1252.h"
#include "support/JobContext.h"

#include <optional>
#include <string>

namespace SignalInventory {

namespace {

// The name of the tag a block ends with ("Gleis", "/Gleis"); the text before
// a tag belongs to its block.
QByteArrayView tagName(QByteArrayView block)
{
    const qsizetype open = block.indexOf('<');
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
    return block.endsWith("/>");
}

class Reader {
public:
    Reader(const std::function<void(const Entry&)>& each, bool utf8) : m_each(each), m_utf8(utf8) {}

    void block(QByteArrayView block)
    {
        const std::optional<QByteArrayView> key = SignalReplacement::keyValue(block);
        // Only the tags of tracks and track systems matter besides the numbered ones.
        if (!key && !mayBeTrack(block))
            return;
        const QByteArrayView name = tagName(block);
        if (SignalReplacement::equalIgnoringCase(name, "Gleissystem")) {
            rawAttribute(block, "gleissystemid=", selfClosing(block), m_trackSystem);
            m_track.clear();
        } else if (SignalReplacement::equalIgnoringCase(name, "/Gleissystem")) {
            m_trackSystem.clear();
            m_track.clear();
        } else if (SignalReplacement::equalIgnoringCase(name, "Gleis")) {
            // Kept as bytes: a layout has far more tracks than signals.
            rawAttribute(block, "gleisid=", selfClosing(block), m_track);
        } else if (SignalReplacement::equalIgnoringCase(name, "/Gleis")) {
            m_track.clear();
        }
        if (!key || key->isEmpty())
            return;
        Entry entry;
        entry.number = text(*key);
        entry.trackSystem =
            resolveEntities(text(QByteArrayView(m_trackSystem.data(), qsizetype(m_trackSystem.size()))));
        const std::optional<QByteArrayView> model = SignalReplacement::quotedAttribute(block, "name=");
        if (model) {
            entry.model = resolveEntities(text(*model));
            entry.track = resolveEntities(text(QByteArrayView(m_track.data(), qsizetype(m_track.size()))));
            entry.position = attribute(block, "position=");
        } else if (SignalReplacement::equalIgnoringCase(name, "Gleis")) {
            entry.isSwitch = true;
            entry.track = attribute(block, "gleisid=");
        } else {
            return;
        }
        m_each(entry);
    }

private:
    // A track's tags are the only ones besides the numbered ones that change
    // where a signal sits; "leis" is in each of them in either case.
    static bool mayBeTrack(QByteArrayView block)
    {
        const qsizetype open = block.indexOf('<');
        if (open < 0 || open + 5 > block.size())
            return false;
        const qsizetype first = block[open + 1] == '/' ? open + 2 : open + 1;
        return first < block.size() && (block[first] == 'G' || block[first] == 'g');
    }

    QString text(QByteArrayView bytes) const { return m_utf8 ? QString::fromUtf8(bytes) : Cp1252::decode(bytes); }

    // Into `into`, whose memory serves the next track again.
    static void rawAttribute(QByteArrayView block, QByteArrayView lowerAssign, bool none, std::string& into)
    {
        into.clear();
        if (none)
            return;
        if (const std::optional<QByteArrayView> value = SignalReplacement::quotedAttribute(block, lowerAssign))
            into.assign(value->data(), size_t(value->size()));
    }

    QString attribute(QByteArrayView block, QByteArrayView lowerAssign) const
    {
        const std::optional<QByteArrayView> value = SignalReplacement::quotedAttribute(block, lowerAssign);
        return value ? resolveEntities(text(*value)) : QString();
    }

    const std::function<void(const Entry&)>& m_each;
    bool m_utf8;
    std::string m_trackSystem;
    std::string m_track;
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
        [&](QByteArrayView block) { reader->block(block); });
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
