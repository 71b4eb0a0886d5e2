/*
 * Packs texts, numbers and raw bytes into typed values, low byte first whatever the processor's
 * own byte order.
 */
#include "support/RegistryAccess.h"

#include <QtEndian>

RegData RegData::string(const QString& text, quint32 type)
{
    RegData data;
    data.type = type;
    data.bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        data.bytes.append(static_cast<char>(c.unicode() & 0xFF));
        data.bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    // The terminating NUL is one UTF-16 unit, so an empty text still takes two bytes.
    data.bytes.append(2, '\0');
    return data;
}

RegData RegData::dword(qint32 value)
{
    RegData data;
    data.type = Reg::REG_DWORD;
    data.bytes.resize(4);
    qToLittleEndian<qint32>(value, data.bytes.data());
    return data;
}

RegData RegData::binary(const QByteArray& bytes)
{
    return RegData{Reg::REG_BINARY, bytes};
}
