/*
 * Copies a layout block by block and renames the tags that carry a wanted number. readBlock cuts
 * the next balanced tag off the input together with any text before it; the searches run on a
 * lower-case copy of the block, and the positions found there are used to edit the original bytes.
 * This relies on decoding and lower-casing keeping one character per byte, also for UTF-8 layouts.
 */
#include "SignalReplacementReference.h"

#include "signals/SignalReplacement.h"
#include "support/Cp1252.h"

namespace SignalReplacementReference {

namespace {

// The layout as an open binary file: a position and "the end of the file".
struct Reader {
    // Only a reference, so the layout must outlive the reader. next() does not check the end
    // itself; ask atEnd() first.
    const QByteArray& bytes;
    qsizetype position = 0;
    bool atEnd() const { return position >= bytes.size(); }
    char next() { return bytes[position++]; }
};

QByteArray trimLeadingWhitespace(QByteArray text)
{
    while (!text.isEmpty() && (text[0] == 13 || text[0] == 10 || text[0] == 9 || text[0] == 32))
        text.remove(0, 1);
    return text;
}

// Nested brackets stay in one block: "<a <b> c>" counts 1, 2, 1, 0 and ends at the last bracket. A
// closing bracket before any opening one ends the block at depth -1. At the end of the input
// whatever was read is returned, possibly nothing.
QByteArray readBlock(Reader& file, char openChar, char closeChar)
{
    QByteArray text;
    int depth = 0;
    bool opened = false;
    while (!file.atEnd()) {
        const char c = file.next();
        text.append(c);
        if (c == openChar) {
            ++depth;
            opened = true;
        }
        if (c == closeChar)
            --depth;
        // Depth is also 0 before the first opening bracket; without `opened` the block would end
        // after its first byte.
        if ((opened && depth == 0) || depth == -1)
            break;
    }
    return trimLeadingWhitespace(text);
}

QString lowerCase(const QByteArray& block)
{
    return Cp1252::decode(block).toLower();
}

// Where `attribute` first stands in `lower` as an attribute of its own:
// after a blank, a tab, a carriage return or a line feed. -1 when nowhere.
qsizetype attributeIndex(const QString& lower, const QString& attribute)
{
    for (qsizetype at = lower.indexOf(attribute); at >= 0; at = lower.indexOf(attribute, at + 1)) {
        if (at > 0 && (lower[at - 1] == QLatin1Char(' ') || lower[at - 1] == QLatin1Char('\t') ||
                       lower[at - 1] == QLatin1Char('\r') || lower[at - 1] == QLatin1Char('\n')))
            return at;
    }
    return -1;
}

QByteArray attributeValue(const QString& newName, bool utf8)
{
    QString text = SignalReplacement::capitals(newName);
    // The ampersand goes first, or the entities added below would be escaped again, "&lt;"
    // becoming "&amp;lt;". Capitals come before both, so the entities stay in lower case.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return utf8 ? text.toUtf8() : Cp1252::encode(text);
}

}  // namespace

Result copy(const QByteArray& layout, const QString& keyText, const QString& newName, bool utf8)
{
    const QByteArray name = attributeValue(newName, utf8);
    Result result;
    Reader file{layout};
    result.output += readBlock(file, '<', '>') + "\r\n";
    // The body runs at least once: if the first block used up the input, an empty block still adds
    // an empty line.
    do {
        QByteArray block = readBlock(file, '<', '>');
        const QString lower = lowerCase(block);
        // The number is compared as given with lower-case text, so a capital letter in it would
        // never match.
        if (attributeIndex(lower, QStringLiteral("key_id=\"") + keyText + QStringLiteral("\"")) >= 0) {
            const qsizetype p = attributeIndex(lower, QStringLiteral("name=")) + 1;  // counted from 1
            if (p > 0 && p + 5 <= block.size() && block[p + 4] == '"') {
                const qsizetype q = block.indexOf('"', p + 5) + 1;
                if (q > 0) {
                    // In <x name="ab"> the name starts at index 3, so p is 4, the opening quote is
                    // at index 8 and the closing one at 11, making q 12. left(9) keeps the opening
                    // quote and mid(11) starts with the closing one.
                    block = block.left(p + 5) + name + block.mid(q - 1);
                    ++result.changedTags;
                }
            }
        }
        if (block != QByteArray(1, '\0'))
            result.output += block + "\r\n";
    } while (!file.atEnd());
    result.output += " \r\n";
    return result;
}

}  // namespace SignalReplacementReference
