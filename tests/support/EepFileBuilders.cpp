/*
 * Turns descriptions of GSB and MOD2 files into their bytes, and writes bytes or text lines to
 * disk. buildGsb and buildMod2 walk a description from the outside in and append each field to one
 * ByteWriter, whose methods return the writer so that calls chain in file order. Nothing is
 * patched afterwards, so the order of the calls is the file layout. List counts come from the
 * lists themselves, while some lengths and block counts are written as the description states
 * them.
 */
#include "EepFileBuilders.h"

#include "support/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace EepFileBuilders {

ByteWriter& ByteWriter::long32(qint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    m_bytes.append(buffer, 4);
    return *this;
}

ByteWriter& ByteWriter::value(quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    m_bytes.append(buffer, 4);
    return *this;
}

ByteWriter& ByteWriter::float32(float value)
{
    // The bit pattern is copied, not converted: 1.0f goes out as 0x3F800000, so as the bytes 00 00
    // 80 3F. The call below needs this-> because the parameter hides the method of the same name.
    quint32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return this->value(bits);
}

ByteWriter& ByteWriter::byte(quint8 value)
{
    m_bytes.append(char(value));
    return *this;
}

ByteWriter& ByteWriter::raw(QByteArrayView bytes)
{
    m_bytes.append(bytes);
    return *this;
}

ByteWriter& ByteWriter::zeros(qsizetype count)
{
    m_bytes.append(count, '\0');
    return *this;
}

ByteWriter& ByteWriter::text(QByteArrayView bytes)
{
    long32(qint32(bytes.size()));
    return raw(bytes);
}

namespace {

void writeElement(ByteWriter& out, const GsbElementSpec& element)
{
    for (quint32 i = 0; i < 5; ++i)
        out.value(i + 1);
    out.zeros(72);
    for (int i = 0; i < 4; ++i)
        out.float32(i == 3 ? 1.0f : 0.0f);
    out.zeros(72).zeros(72);
    // Count and flag are independent: count 3 with flag 0 leaves just these two numbers, while
    // count 2 with flag 1 adds two records of 72 + 4 * 4 = 88 bytes.
    out.long32(element.subRecordCount).long32(element.subRecordFlag);
    if (element.subRecordFlag == 1) {
        for (qint32 i = 0; i < element.subRecordCount; ++i)
            out.zeros(72).value(1).value(2).value(3).value(4);
    }
    out.text(element.name);
    out.long32(qint32(element.children.size()));
    for (const GsbElementSpec& child : element.children)
        writeElement(out, child);
    out.text(element.secondText);
    out.long32(qint32(element.namedValues.size()));
    for (const auto& [text, value] : element.namedValues)
        out.text(text).value(value);
    // The override changes only the length field. The whole name still follows, so a description
    // can state a length that does not fit its bytes.
    out.long32(element.meshNameLength.value_or(qint32(element.meshName.size())));
    out.raw(element.meshName);
}

void writeLongList(ByteWriter& out, const QList<qint32>& list)
{
    out.long32(qint32(list.size()));
    for (const qint32 value : list)
        out.long32(value);
}

void writeBase(ByteWriter& out, const Mod2ItemSpec& item)
{
    for (const float coordinate : item.vertex)
        out.float32(coordinate);
    for (const quint8 byte : item.baseBytes)
        out.byte(byte);
}

void writeLights(ByteWriter& out, const Mod2ItemSpec& item)
{
    out.byte(0).long32(qint32(item.lights.size()));
    for (const auto& light : item.lights) {
        for (const quint8 byte : light)
            out.byte(byte);
    }
}

void writeItem(ByteWriter& out, const Mod2ItemSpec& item)
{
    out.long32(item.kind);
    switch (item.kind) {
        case 0:
            writeBase(out, item);
            break;
        case 2:
            writeBase(out, item);
            out.value(0).value(0).long32(item.textureId);
            break;
        case 3:
            writeBase(out, item);
            writeLights(out, item);
            break;
        case 4:
            writeBase(out, item);
            writeLights(out, item);
            // Kind 4 repeats the same 15-byte base part, once before the lights and once before
            // the texture.
            writeBase(out, item);
            out.value(0).value(0).long32(item.textureId);
            break;
        default:
            break;
    }
}

}  // namespace

QByteArray buildGsb(const GsbSpec& shape)
{
    ByteWriter out;
    // The length is not derived from the tag, so a description that changes one has to set the
    // other as well, unless the mismatch is wanted.
    out.long32(shape.tagLength).raw(shape.tag);
    out.long32(qint32(shape.elements.size()));
    for (const GsbElementSpec& element : shape.elements)
        writeElement(out, element);
    out.value(shape.value1).value(shape.value2);
    out.text(shape.baseMeshName);
    out.raw(shape.trailer);
    return out.bytes();
}

QByteArray buildMod2(const Mod2Spec& shape)
{
    ByteWriter out;
    out.byte(shape.format);
    out.long32(qint32(shape.groups.size()));
    for (const Mod2GroupSpec& group : shape.groups) {
        out.long32(qint32(group.items.size()));
        for (const Mod2ItemSpec& item : group.items)
            writeItem(out, item);
        writeLongList(out, group.indices);
        writeLongList(out, group.list2);
        writeLongList(out, group.list3);
        out.value(0).value(0);
        out.long32(qint32(group.lists.size()));
        for (const QList<qint32>& list : group.lists)
            writeLongList(out, list);
        // The count is widened before the multiplication, which would otherwise be done in 32
        // bits.
        out.long32(group.blocks).zeros(qsizetype(group.blocks) * 72);
    }
    out.long32(shape.blocks).zeros(qsizetype(shape.blocks) * 52);
    for (const QByteArray& text : shape.texts)
        out.text(text);
    out.raw(shape.trailer);
    return out.bytes();
}

QByteArray iniFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp1252::encode(line) + "\r\n";
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // A short write counts as a failure too, and an existing file is replaced.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace EepFileBuilders
