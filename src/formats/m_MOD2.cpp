/*
 * Decodes a mesh file from its first byte to its last and fills a Mod2File. Both public functions
 * end in readMod2, which resets the result and runs one Mod2Reader over the bytes. The reader
 * holds a single forward cursor shared by its methods, so the order of the read calls is the file
 * layout and no call can be moved or left out. After a failed read the result may hold the parts
 * decoded up to that point.
 */
#include "formats/m_MOD2.h"

#include "formats/ByteCursor.h"
#include "support/Cp1252.h"
#include "support/FileBytes.h"

#include <optional>

namespace {

constexpr quint8 kFormat = 18;
constexpr qint64 kGroupBlockSize = 72;
constexpr qint64 kFileBlockSize = 52;
// The least a group takes: its item count, three empty number lists, two
// values, the list count and the block count.
constexpr qint64 kMinimalGroupSize = 4 + 3 * 4 + 2 * 4 + 4 + 4;

// The helpers for items, number lists, base parts, textures and lights only return false;
// readGroup turns that into a failure text naming the group. The other methods report their own
// failures. The first false ends the read.
class Mod2Reader : public CheckedReader {
public:
    Mod2Reader(QByteArrayView data, Failure* failure, const QString& path) : CheckedReader(data, failure, path) {}

    bool read(Mod2File& file)
    {
        if (!m_cursor.readByte(file.format))
            return failForeign(QStringLiteral("Sie ist leer"), QStringLiteral("file is empty"));
        // Tested before any count is used, because the counts of another format would be
        // meaningless here.
        if (file.format != kFormat)
            return failForeign(QStringLiteral("Das ist keine MOD2-Netzdatei (Formatbyte %1 statt 18)").arg(file.format),
                               QStringLiteral("not a MOD2 mesh file (format byte %1, expected 18)").arg(file.format));
        qint32 groupCount = 0;
        if (!m_cursor.readLong(groupCount))
            return failShort(QStringLiteral("Gruppenanzahl"), QStringLiteral("the group count"));
        if (groupCount > 0) {
            // Checked before resize, so that a damaged count cannot request a huge allocation. The
            // product is formed in 64 bits: 100,000,000 groups need 3,200,000,000 bytes, which a
            // qint32 could not hold.
            if (!m_cursor.has(qint64(groupCount) * kMinimalGroupSize))
                return failShort(QStringLiteral("%1 Gruppen").arg(groupCount),
                                 QStringLiteral("the %1 groups").arg(groupCount));
            file.groups.resize(groupCount);
            for (qint32 g = 0; g < groupCount; ++g) {
                if (!readGroup(file.groups[g], g + 1))
                    return false;
            }
        }
        if (!m_cursor.readLong(file.blockCount))
            return failShort(QStringLiteral("Blockanzahl"), QStringLiteral("the block count"));
        // A negative block count is stored as read and consumes no bytes, just like zero.
        if (file.blockCount > 0 && !m_cursor.readBytes(qint64(file.blockCount) * kFileBlockSize, file.blocks))
            return failShort(QStringLiteral("%1 Blöcke zu 52 Bytes").arg(file.blockCount),
                             QStringLiteral("the %1 blocks of 52 bytes").arg(file.blockCount));
        for (int t = 0; t < 4; ++t) {
            if (!readText(file.textLengths[t], file.texts[t], t + 1))
                return false;
        }
        if (m_cursor.remaining() > 0) {
            // Whatever follows the fourth text is the trailer; its length is not stored in the
            // file but taken from the bytes left.
            file.trailerLength = qint32(m_cursor.remaining());
            file.trailer = m_cursor.rest().toByteArray();
        } else {
            // A file without trailer reads as if it had the float 1.0.
            file.trailerLength = 4;
            // The explicit length is needed because the data begins with zero bytes; without it
            // the array would end at the first one and be empty.
            file.trailer = QByteArray("\x00\x00\x80\x3F", 4);
        }
        return true;
    }

private:
    // `german` and `english` name a part of group `number`; "%1" in them is
    // the group's number, "%2" the count or index when one is given.
    // Formatted only on failure.
    bool failShortInGroup(const char* german, const char* english, qint32 number,
                          std::optional<qint64> count = std::nullopt)
    {
        const auto format = [&](const char* text) {
            const QString pattern = QString::fromUtf8(text);
            // With both numbers given, they are inserted in one call: group 3 and count 12 turn
            // "the %2 items of group %1" into "the 12 items of group 3".
            return count ? pattern.arg(QString::number(number), QString::number(*count)) : pattern.arg(number);
        };
        return failShort(format(german), format(english));
    }

    bool readGroup(Mod2Group& group, qint32 number)
    {
        qint32 itemCount = 0;
        if (!m_cursor.readLong(itemCount))
            return failShortInGroup("Eintragsanzahl von Gruppe %1", "the item count of group %1", number);
        if (itemCount > 0) {
            // An item takes at least the four bytes of its kind, which gives a lower bound to test
            // before allocating. Items with more content are checked again as they are read.
            if (!m_cursor.has(qint64(itemCount) * 4))
                return failShortInGroup("%2 Einträge von Gruppe %1", "the %2 items of group %1", number, itemCount);
            group.items.resize(itemCount);
            for (qint32 i = 0; i < itemCount; ++i) {
                if (!readItem(group.items[i]))
                    return failShortInGroup("Eintrag %2 von Gruppe %1", "item %2 of group %1", number, i + 1);
            }
        }
        // The short-circuit evaluation keeps the lists in file order and stops at the first one
        // that is cut off.
        if (!readLongList(group.list1) || !readLongList(group.list2) || !readLongList(group.list3))
            return failShortInGroup("Zahlenlisten von Gruppe %1", "the number lists of group %1", number);
        if (!m_cursor.readValue(group.value1) || !m_cursor.readValue(group.value2))
            return failShortInGroup("Werte von Gruppe %1", "the values of group %1", number);
        qint32 listCount = 0;
        if (!m_cursor.readLong(listCount))
            return failShortInGroup("Listenanzahl von Gruppe %1", "the list count of group %1", number);
        if (listCount > 0) {
            // Even an empty list occupies the four bytes of its own count.
            if (!m_cursor.has(qint64(listCount) * 4))
                return failShortInGroup("%2 Listen von Gruppe %1", "the %2 lists of group %1", number, listCount);
            group.lists.resize(listCount);
            for (QList<qint32>& list : group.lists) {
                if (!readLongList(list))
                    return failShortInGroup("Listen von Gruppe %1", "the lists of group %1", number);
            }
        }
        if (!m_cursor.readLong(group.blockCount))
            return failShortInGroup("Blockanzahl von Gruppe %1", "the block count of group %1", number);
        if (group.blockCount > 0 &&
            !m_cursor.readBytes(qint64(group.blockCount) * kGroupBlockSize, group.blocks))
            return failShortInGroup("%2 Blöcke zu 72 Bytes von Gruppe %1", "the %2 blocks of 72 bytes of group %1",
                                    number, group.blockCount);
        return true;
    }

    // The kind decides which parts follow, and nothing in the file gives the item's size. A wrong
    // choice of parts would therefore shift everything after it. Kind 0 takes 4 + 12 + 3 = 19
    // bytes, kind 2 takes 12 more.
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
                // The second base part lies between the lights and the texture values, so this
                // chain must keep its order.
                return readBase(item.base) && readLights(item) && readBase(item.secondBase) &&
                       readTexture(item);
            default:
                // Kinds we do not know carry nothing: the next Long is the next item.
                return true;
        }
    }

    // Takes 15 bytes, three values of four bytes and three single bytes, read one by one because
    // the file has no padding between them.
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
        // The same 32 bits seen as a signed number: 0xFFFFFFFF becomes -1.
        item.textureId = qint32(item.values[2]);
        return true;
    }

    bool readLights(Mod2Item& item)
    {
        if (!m_cursor.readByte(item.byte) || !m_cursor.readLong(item.lightCount))
            return false;
        // A count of zero or below means no lights and is still a success; lightCount keeps the
        // number as stored.
        if (item.lightCount <= 0)
            return true;
        if (!m_cursor.has(qint64(item.lightCount) * 4))
            return false;
        item.lights.resize(item.lightCount);
        for (Mod2LightEntry& light : item.lights) {
            // The results can be ignored because the check above has already made sure of four
            // bytes for each light.
            for (quint8& byte : light.bytes)
                m_cursor.readByte(byte);
        }
        return true;
    }

    // Reads a count and then that many Longs. A zero or negative count leaves the list empty and
    // succeeds; false means the data ended too early.
    bool readLongList(QList<qint32>& list)
    {
        qint32 count = 0;
        if (!m_cursor.readLong(count))
            return false;
        if (count <= 0)
            return true;
        // One check covers the whole loop below: five numbers need 20 bytes.
        if (!m_cursor.has(qint64(count) * 4))
            return false;
        list.resize(count);
        for (qint32& value : list)
            m_cursor.readLong(value);
        return true;
    }

    // Text `number` (1 to 4) of the file.
    bool readText(qint32& length, QString& text, int number)
    {
        // Taken before the length is read, so that failNegative gets the offset of the length
        // field itself.
        const qint64 at = m_cursor.position();
        // Named only on failure: a build reads four texts of every mesh.
        const auto german = [number] { return QStringLiteral("Text %1").arg(number); };
        const auto english = [number] { return QStringLiteral("text %1").arg(number); };
        if (!m_cursor.readLong(length))
            return failShort(german(), english());
        // A negative length fails here, whereas the negative counts elsewhere in this reader pass
        // as "none".
        if (length < 0)
            return failNegative(length, at, german(), english());
        QByteArray bytes;
        // The length counts bytes of the encoded text and is read before decoding. A length of
        // zero is valid.
        if (!m_cursor.readBytes(length, bytes))
            return failShort(german(), english());
        text = Cp1252::decode(bytes);
        return true;
    }

};

}  // namespace

namespace {

bool readMod2(QByteArrayView data, const QString& path, Mod2File& file, Failure* failure)
{
    // Clears what an earlier read left behind; the reader skips absent parts without emptying
    // them.
    file = Mod2File();
    Mod2Reader reader(data, failure, path);
    if (!reader.read(file))
        return false;
    // Reached only after a full read, so a failure set by an earlier call does not linger.
    if (failure)
        *failure = Failure();
    return true;
}

}  // namespace

bool ReadMOD2Data(QByteArrayView data, Mod2File& file, Failure* failure)
{
    return readMod2(data, QString(), file, failure);
}

bool ReadMOD2(const QString& path, Mod2File& file, Failure* failure)
{
    // The reader works on a view of these bytes, so the array has to live until readMod2 returns.
    QByteArray bytes;
    const Failure unreadable = FileBytes::read(path, bytes);
    if (unreadable.failed()) {
        if (failure)
            *failure = unreadable;
        return false;
    }
    return readMod2(bytes, path, file, failure);
}
