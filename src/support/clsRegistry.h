#pragma once

#include "support/RegistryAccess.h"

#include <QVariant>

// Reads and writes single registry values with the rules the rest of the
// program relies on. Works on any RegistryAccess store.
class clsRegistry {
public:
    explicit clsRegistry(RegistryAccess& store) : m_store(store) {}

    // The name under which a caller asks for a key's default (unnamed) value.
    QString StandardValueName = QStringLiteral("(Standard)");

    // On success `Value` holds a QString or a qint32 and `regDataType` the
    // value's type code. On failure both keep what the caller put in them.
    bool ValueRead(quint32 Root, const QString& path, const QString& ValueName, QVariant& Value,
                   quint32& regDataType) const;

    // `Value` may be a 16-/32-bit integer, bool or byte (REG_DWORD), a float or
    // double (REG_SZ in the current locale's format), a string (REG_SZ) or a
    // byte array (REG_BINARY). The key must exist already.
    bool ValueWrite(quint32 Root, const QString& path, const QString& ValueName, const QVariant& Value);

private:
    RegistryAccess& m_store;
};
