#include "SignalReplacementReference.h"

#include "support/Cp1252.h"

namespace SignalReplacementReference {

namespace {

// The layout as an open binary file: a position and "the end of the file".
struct Reader {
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
        if ((opened && depth == 0) || depth == -1)
            break;
    }
    return trimLeadingWhitespace(text);
}

QString lowerCase(const QByteArray& block)
{
    return Cp1252::decode(block).toLower();
}

}  // namespace

Result copy(const QByteArray& layout, const QString& keyText, const QByteArray& name)
{
    Result result;
    Reader file{layout};
    result.output += readBlock(file, '<', '>') + "\r\n";
    do {
        QByteArray block = readBlock(file, '<', '>');
        const QString lower = lowerCase(block);
        if (lower.contains(QStringLiteral("key_id=\"") + keyText + QStringLiteral("\""))) {
            const qsizetype p = lower.indexOf(QStringLiteral("name=")) + 1;  // counted from 1
            if (p > 0 && p + 5 <= block.size() && block[p + 4] == '"') {
                const qsizetype q = block.indexOf('"', p + 5) + 1;
                if (q > 0) {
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
