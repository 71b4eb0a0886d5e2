#include "formats/m_MOD2.h"

#include "formats/ByteCursor.h"
#include "support/Cp1252.h"
#include "support/FileBytes.h"

namespace {

constexpr quint8 kFormat = 18;
constexpr qint64 kGroupBlockSize = 72;
constexpr qint64 kFileBlockSize = 52;
// The least a group takes: its item count, three empty number lists, two
// values, the list count and the block count.
constexpr qint64 kMinimalGroupSize = 4 + 3 * 4 + 2 * 4 + 4 + 4;

class Mod2Reader : public CheckedReader {
public:
    Mod2Reader(QByteArrayView data, QString* error) : CheckedReader(data, error) {}

    bool read(Mod2File& file)
    {
        if (!m_cursor.readByte(file.format))
            return fail(QStringLiteral("file is empty"));
        if (file.format != kFormat)
            return fail(
                QStringLiteral("not a MOD2 mesh file (format byte %1, expected 18)").arg(file.format));
        qint32 groupCount = 0;
        if (!m_cursor.readLong(groupCount))
            return failShort(QStringLiteral("the group count"));
        if (groupCount > 0) {
            if (!m_cursor.has(qint64(groupCount) * kMinimalGroupSize))
                return failShort(QStringLiteral("the %1 groups").arg(groupCount));
            file.groups.resize(groupCount);
            for (qint32 g = 0; g < groupCount; ++g) {
                if (!readGroup(file.groups[g], g + 1))
                    return false;
            }
        }
        if (!m_cursor.readLong(file.blockCount))
            return failShort(QStringLiteral("the block count"));
        if (file.blockCount > 0 && !m_cursor.readBytes(qint64(file.blockCount) * kFileBlockSize, file.blocks))
            return failShort(QStringLiteral("the %1 blocks of 52 bytes").arg(file.blockCount));
        for (int t = 0; t < 4; ++t) {
            if (!readText(file.textLengths[t], file.texts[t], QStringLiteral("text %1").arg(t + 1)))
                return false;
        }
        if (m_cursor.remaining() > 0) {
            file.trailerLength = qint32(m_cursor.remaining());
            file.trailer = m_cursor.rest().toByteArray();
        } else {
            // A file without trailer reads as if it had the float 1.0.
            file.trailerLength = 4;
            file.trailer = QByteArray("\x00\x00\x80\x3F", 4);
        }
        return true;
    }

private:
    bool readGroup(Mod2Group& group, qint32 number)
    {
        const QString where = QStringLiteral("group %1").arg(number);
        qint32 itemCount = 0;
        if (!m_cursor.readLong(itemCount))
            return failShort(QStringLiteral("the item count of ") + where);
        if (itemCount > 0) {
            if (!m_cursor.has(qint64(itemCount) * 4))
                return failShort(QStringLiteral("the %1 items of %2").arg(itemCount).arg(where));
            group.items.resize(itemCount);
            for (qint32 i = 0; i < itemCount; ++i) {
                if (!readItem(group.items[i]))
                    return failShort(QStringLiteral("item %1 of %2").arg(i + 1).arg(where));
            }
        }
        if (!readLongList(group.list1) || !readLongList(group.list2) || !readLongList(group.list3))
            return failShort(QStringLiteral("the number lists of ") + where);
        if (!m_cursor.readValue(group.value1) || !m_cursor.readValue(group.value2))
            return failShort(QStringLiteral("the values of ") + where);
        qint32 listCount = 0;
        if (!m_cursor.readLong(listCount))
            return failShort(QStringLiteral("the list count of ") + where);
        if (listCount > 0) {
            if (!m_cursor.has(qint64(listCount) * 4))
                return failShort(QStringLiteral("the %1 lists of %2").arg(listCount).arg(where));
            group.lists.resize(listCount);
            for (QList<qint32>& list : group.lists) {
                if (!readLongList(list))
                    return failShort(QStringLiteral("the lists of ") + where);
            }
        }
        if (!m_cursor.readLong(group.blockCount))
            return failShort(QStringLiteral("the block count of ") + where);
        if (group.blockCount > 0 &&
            !m_cursor.readBytes(qint64(group.blockCount) * kGroupBlockSize, group.blocks))
            return failShort(
                QStringLiteral("the %1 blocks of 72 bytes of %2").arg(group.blockCount).arg(where));
        return true;
    }

    bool readItem(Mod2Item& item)
    {
        if (!m_cursor.readLong(item.kind))
            return false;
        switch (item.kind) {
            case 0:
                return readBase(item.base);
            case 2:
                return readBase(item.base) && readTexture(item);
            case 3:
                return readBase(item.base) && readLights(item);
            case 4:
                return readBase(item.base) && readLights(item) && readBase(item.secondBase) &&
                       readTexture(item);
            default:
                // Kinds we do not know carry nothing: the next Long is the next item.
                return true;
        }
    }

    bool readBase(Mod2BasePart& base)
    {
        for (quint32& value : base.values) {
            if (!m_cursor.readValue(value))
                return false;
        }
        for (quint8& byte : base.bytes) {
            if (!m_cursor.readByte(byte))
                return false;
        }
        return true;
    }

    bool readTexture(Mod2Item& item)
    {
        for (quint32& value : item.values) {
            if (!m_cursor.readValue(value))
                return false;
        }
        item.textureId = qint32(item.values[2]);
        return true;
    }

    bool readLights(Mod2Item& item)
    {
        if (!m_cursor.readByte(item.byte) || !m_cursor.readLong(item.lightCount))
            return false;
        if (item.lightCount <= 0)
            return true;
        if (!m_cursor.has(qint64(item.lightCount) * 4))
            return false;
        item.lights.resize(item.lightCount);
        for (Mod2LightEntry& light : item.lights) {
            for (quint8& byte : light.bytes)
                m_cursor.readByte(byte);
        }
        return true;
    }

    bool readLongList(QList<qint32>& list)
    {
        qint32 count = 0;
        if (!m_cursor.readLong(count))
            return false;
        if (count <= 0)
            return true;
        if (!m_cursor.has(qint64(count) * 4))
            return false;
        list.resize(count);
        for (qint32& value : list)
            m_cursor.readLong(value);
        return true;
    }

    bool readText(qint32& length, QString& text, const QString& what)
    {
        const qint64 at = m_cursor.position();
        if (!m_cursor.readLong(length))
            return failShort(what);
        if (length < 0)
            return fail(
                QStringLiteral("negative length (%1) of %2 at byte %3").arg(length).arg(what).arg(at));
        QByteArray bytes;
        if (!m_cursor.readBytes(length, bytes))
            return failShort(what);
        text = Cp1252::decode(bytes);
        return true;
    }

};

}  // namespace

bool ReadMOD2Data(QByteArrayView data, Mod2File& file, QString* error)
{
    file = Mod2File();
    Mod2Reader reader(data, error);
    return reader.read(file);
}

bool ReadMOD2(const QString& path, Mod2File& file, QString* error)
{
    QByteArray bytes;
    if (!FileBytes::read(path, bytes, error))
        return false;
    return ReadMOD2Data(bytes, file, error);
}
