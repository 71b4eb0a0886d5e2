#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The predefined root keys and the value types, with Windows' own numbers.
namespace Reg {
inline constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
inline constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr quint32 REG_NONE = 0;
inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_EXPAND_SZ = 2;
inline constexpr quint32 REG_BINARY = 3;
inline constexpr quint32 REG_DWORD = 4;
inline constexpr quint32 REG_DWORD_BIG_ENDIAN = 5;
inline constexpr quint32 REG_MULTI_SZ = 7;
inline constexpr quint32 REG_QWORD = 11;
}  // namespace Reg

// One stored value as the registry keeps it: its type and its raw bytes.
// Strings are stored as Windows does, UTF-16LE with a terminating NUL.
struct RegData {
    quint32 type = Reg::REG_NONE;
    QByteArray bytes;

    static RegData string(const QString& text, quint32 type = Reg::REG_SZ);
    static RegData dword(qint32 value);
    static RegData binary(const QByteArray& bytes);
};

// A registry as a plain store of keys and values. The rules of reading and
// writing single values (buffers, type conversions, the default value's name)
// live in clsRegistry on top of this, so every store behaves alike.
class RegistryAccess {
public:
    virtual ~RegistryAccess() = default;

    // Whether Root\path can be opened; for writing, the store must also accept changes.
    virtual bool keyExists(quint32 root, const QString& path, bool forWriting) const = 0;
    // The value `name` of an existing key; an empty name is the key's default value.
    virtual std::optional<RegData> queryValue(quint32 root, const QString& path, const QString& name) const = 0;
    // Stores a value in an existing key; false when the key is missing or the store is read-only.
    virtual bool setValue(quint32 root, const QString& path, const QString& name, const RegData& data) = 0;
};
