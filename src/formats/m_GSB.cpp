/*
 * Parses an EEP model file into a GsbFile and one flat element list, in which parents refer to
 * their children by position. The reader checks the tag, reads each top-level element with its
 * whole tree (head, children, tail), then the closing values, the base mesh name and the
 * uninterpreted rest. All reads advance one shared cursor, so the order of the calls is the file's
 * layout and cannot be changed. The first failed read ends the parse with false.
 */
#include "formats/m_GSB.h"

#include "formats/ByteCursor.h"
#include "support/Cp1252.h"
#include "support/FileBytes.h"

namespace {

constexpr qint64 kBlockSize = 72;
// 72 + 16 = 88 bytes, used to check a claimed count against what is left before any space is
// reserved.
constexpr qint64 kSubRecordSize = kBlockSize + 4 * 4;
// The fixed head of an element, excluding what its counts add.
constexpr qint64 kHeadSize = 5 * 4 + kBlockSize + 4 * 4 + 2 * kBlockSize + 4 + 4;

class GsbReader : public CheckedReader {
public:
    GsbReader(QByteArrayView data, Failure* failure, const QString& path) : CheckedReader(data, failure, path) {}

    bool read(GsbFile& file, GsbElementList& elements)
    {
        qint32 tagLength = 0;
        QByteArray tag;
        if (!m_cursor.readLong(tagLength) || !m_cursor.readBytes(5, tag))
            return failForeign(QStringLiteral("Sie ist zu kurz für die Kennung „Basis“"),
                               QStringLiteral("file is too short for the \"Basis\" tag"));
        if (tagLength != 5 || tag != "Basis")
            return failForeign(QStringLiteral("Das ist keine GSB-Modelldatei (die Kennung „Basis“ fehlt)"),
                               QStringLiteral("not a GSB model file (no \"Basis\" tag)"));
        if (!m_cursor.readLong(file.elementCount))
            return failShort(QStringLiteral("Elementanzahl"), QStringLiteral("the element count"));
        file.elements.clear();
        // A negative count reads no elements. A count that is too large fails at the first missing
        // head, since the list grows only one element at a time.
        for (qint32 i = 0; i < file.elementCount; ++i) {
            elements.append(GsbElement());
            // Positions start at 1: the size after the append is the new element's position, and
            // its index is one less.
            const qint32 position = qint32(elements.size());
            file.elements.append(position);
            if (!readTree(elements, position))
                return false;
        }
        if (!m_cursor.readValue(file.value1) || !m_cursor.readValue(file.value2) ||
            !m_cursor.readLong(file.baseMeshNameLength))
            return failShort(QStringLiteral("Werte nach den Elementen"),
                             QStringLiteral("the values after the elements"));
        file.baseMeshName.clear();
        // Zero or a negative length means no name: no bytes are consumed and the length is kept as
        // read.
        if (file.baseMeshNameLength > 0) {
            QByteArray bytes;
            if (!m_cursor.readBytes(file.baseMeshNameLength, bytes))
                return failShort(QStringLiteral("Name des Grundnetzes"), QStringLiteral("the base mesh name"));
            file.baseMeshName = Cp1252::decode(bytes);
            TrimControlChars(file.baseMeshName);
        }
        file.trailerLength = qint32(m_cursor.remaining());
        // Copied, because rest() is only a view into the caller's bytes.
        file.trailer = m_cursor.rest().toByteArray();
        return true;
    }

private:
    // An element whose head has been read but whose tail has not, with the number of children
    // still to come.
    struct Pending {
        qint32 position;
        qint32 childrenLeft;
    };

    // Reads an element with all its descendants without recursion, so that a
    // deeply nested (or hostile) file cannot exhaust the stack.
    bool readTree(GsbElementList& elements, qint32 rootPosition)
    {
        // Children stand between their parent's head and tail. For a root with children A and B,
        // where A has a child C, the positions are root 1, A 2, C 3, B 4, and the tails are read
        // in the order C, A, B, root.
        QList<Pending> stack;
        if (!readHead(elements[rootPosition - 1], rootPosition))
            return false;
        stack.append({rootPosition, elements[rootPosition - 1].childCount});
        while (!stack.isEmpty()) {
            Pending& top = stack.last();
            if (top.childrenLeft > 0) {
                // Must be counted down before the append to the stack below, which may move its
                // storage and leave `top` dangling.
                --top.childrenLeft;
                const qint32 parent = top.position;
                // This append may move all elements, so parents are reached by position and no
                // element reference is held across it.
                elements.append(GsbElement());
                const qint32 position = qint32(elements.size());
                elements[parent - 1].children.append(position);
                if (!readHead(elements[position - 1], position))
                    return false;
                stack.append({position, elements[position - 1].childCount});
            } else {
                // Reached once no children are left, at once for a child count of zero or less.
                if (!readTail(elements[top.position - 1], top.position))
                    return false;
                stack.removeLast();
            }
        }
        return true;
    }

    // Everything up to and including the child count.
    bool readHead(GsbElement& element, qint32 position)
    {
        // 20 + 72 + 16 + 144 + 8 = 260 bytes. This single check covers every read down to the
        // sub-record flag, which is why their results are not tested; the constant must change
        // together with those reads.
        if (!m_cursor.has(kHeadSize))
            return failShort(QStringLiteral("Kopf von Element %1").arg(position),
                             QStringLiteral("the head of element %1").arg(position));
        for (quint32& value : element.values1)
            m_cursor.readValue(value);
        m_cursor.readBytes(kBlockSize, element.block1);
        for (quint32& value : element.values2)
            m_cursor.readValue(value);
        m_cursor.readBytes(kBlockSize, element.block2);
        m_cursor.readBytes(kBlockSize, element.block3);
        m_cursor.readLong(element.subRecordCount);
        m_cursor.readLong(element.subRecordFlag);
        // With any other flag no sub-records follow, and the count is kept unchecked.
        if (element.subRecordFlag == 1) {
            if (element.subRecordCount < 0)
                return failDamaged(QStringLiteral("Element %1 hat eine negative Anzahl von Unterdatensätzen (%2)")
                                       .arg(position)
                                       .arg(element.subRecordCount),
                                   QStringLiteral("element %1 has a negative sub-record count (%2)")
                                       .arg(position)
                                       .arg(element.subRecordCount));
            // Widened to 64 bits before multiplying: 50,000,000 records would need 4,400,000,000
            // bytes, more than 32 bits can hold.
            if (!m_cursor.has(qint64(element.subRecordCount) * kSubRecordSize))
                return failShort(
                    QStringLiteral("%1 Unterdatensätze von Element %2").arg(element.subRecordCount).arg(position),
                    QStringLiteral("the %1 sub-records of element %2").arg(element.subRecordCount).arg(position));
            element.subRecords.resize(element.subRecordCount);
            for (GsbSubRecord& record : element.subRecords) {
                m_cursor.readBytes(kBlockSize, record.block);
                for (quint32& value : record.values)
                    m_cursor.readValue(value);
            }
        }
        if (!readText(element.nameLength, element.name, "Name von Element", "the name of element", position))
            return false;
        // The stored length stays the byte count from the file, so it can exceed the length of the
        // trimmed name.
        TrimControlChars(element.name);
        if (!m_cursor.readLong(element.childCount))
            return failShort(QStringLiteral("Anzahl der Unterelemente von Element %1").arg(position),
                             QStringLiteral("the child count of element %1").arg(position));
        return true;
    }

    // What follows the children.
    bool readTail(GsbElement& element, qint32 position)
    {
        if (!readText(element.secondTextLength, element.secondText, "zweiter Text von Element",
                      "the second text of element", position))
            return false;
        TrimControlChars(element.secondText);
        qint32 count = 0;
        if (!m_cursor.readLong(count))
            return failShort(QStringLiteral("Anzahl der benannten Werte von Element %1").arg(position),
                             QStringLiteral("the named-value count of element %1").arg(position));
        // The count is not stored; the size of the list carries it. Zero or less leaves the list
        // as it is.
        if (count > 0) {
            // Each named value takes at least its length and its value.
            if (!m_cursor.has(qint64(count) * 8))
                return failShort(QStringLiteral("%1 benannte Werte von Element %2").arg(count).arg(position),
                                 QStringLiteral("the %1 named values of element %2").arg(count).arg(position));
            // The check above bounds this allocation: 1000 claimed values need at least 8000
            // bytes, so with 400 left the read has already failed.
            element.namedValues.resize(count);
            for (GsbNamedValue& named : element.namedValues) {
                if (!readText(named.length, named.text, "benannter Wert von Element", "a named value of element",
                              position) ||
                    !m_cursor.readValue(named.value))
                    return failShort(QStringLiteral("benannter Wert von Element %1").arg(position),
                                     QStringLiteral("a named value of element %1").arg(position));
            }
        }
        if (!m_cursor.readLong(element.meshNameLength))
            return failShort(QStringLiteral("Netzname von Element %1").arg(position),
                             QStringLiteral("the mesh name of element %1").arg(position));
        // As with the base mesh, only a positive length is followed by bytes.
        if (element.meshNameLength > 0) {
            QByteArray bytes;
            if (!m_cursor.readBytes(element.meshNameLength, bytes))
                return failShort(QStringLiteral("Netzname von Element %1").arg(position),
                                 QStringLiteral("the mesh name of element %1").arg(position));
            element.meshName = Cp1252::decode(bytes);
            TrimControlChars(element.meshName);
        }
        return true;
    }

    // `german`, `english` and `position` name the text in a message, formatted only on failure.
    bool readText(qint32& length, QString& text, const char* german, const char* english, qint32 position)
    {
        const auto name = [position](const char* what) {
            return QStringLiteral("%1 %2").arg(QString::fromUtf8(what)).arg(position);
        };
        // Taken before the length is read, so that the message about a negative length points at
        // the length field itself.
        const qint64 at = m_cursor.position();
        if (!m_cursor.readLong(length))
            return failShort(name(german), name(english));
        if (length < 0)
            return failNegative(length, at, name(german), name(english));
        QByteArray bytes;
        if (!m_cursor.readBytes(length, bytes))
            return failShort(name(german), name(english));
        text = Cp1252::decode(bytes);
        return true;
    }

};

}  // namespace

// Resets only the two counts; the other fields keep their contents. That is enough for
// GetMod2Names, which tests the length before it uses the base mesh name.
void InitGsbFile(GsbFile& file)
{
    file.elementCount = 0;
    file.baseMeshNameLength = 0;
}

namespace {

bool readGsb(QByteArrayView data, const QString& path, GsbFile& file, GsbElementList& elements, Failure* failure)
{
    elements.clear();
    // Elements are gathered in a local list and moved out only on success, so a failed read leaves
    // the caller's list empty, not half filled. `file` is written directly and may hold partial
    // values after a failure; use it only when the result is true.
    GsbElementList read;
    GsbReader reader(data, failure, path);
    if (!reader.read(file, read))
        return false;
    elements = std::move(read);
    if (failure)
        *failure = Failure();
    return true;
}

}  // namespace

bool ReadGSBData(QByteArrayView data, GsbFile& file, GsbElementList& elements, Failure* failure)
{
    // The empty path makes the failure texts leave out a file name.
    return readGsb(data, QString(), file, elements, failure);
}

bool ReadGSB(const QString& path, GsbFile& file, GsbElementList& elements, Failure* failure)
{
    // Cleared here as well, because an unreadable file returns before readGsb() is reached.
    elements.clear();
    QByteArray bytes;
    const Failure unreadable = FileBytes::read(path, bytes);
    if (unreadable.failed()) {
        if (failure)
            *failure = unreadable;
        return false;
    }
    return readGsb(bytes, path, file, elements, failure);
}

// The base mesh comes first, then the elements in list order, repeats kept. The stored length
// decides, so a name that was trimmed to nothing still adds an empty entry.
QStringList GetMod2Names(const GsbFile& file, const GsbElementList& elements)
{
    QStringList names;
    if (file.baseMeshNameLength > 0)
        names.append(file.baseMeshName);
    for (const GsbElement& element : elements) {
        if (element.meshNameLength > 0)
            names.append(element.meshName);
    }
    return names;
}

// Cuts characters with codes up to 32, the space included, from both ends, in place, and returns
// the same string. Inner ones stay: "\tAchse 1\r\n" becomes "Achse 1".
QString& TrimControlChars(QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].unicode() <= 32)
        ++start;
    qsizetype end = text.size();
    // Stopping at `start` keeps the length from going negative: a text of three spaces gives start
    // 3 and end 3, hence an empty result.
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    text = text.mid(start, end - start);
    return text;
}
