/*
 * Reads and writes registry values as a type with raw bytes, opening the key anew for each call
 * and closing it on return.
 */
#include "platform/win32/Win32Registry.h"

#include <windows.h>

#include <memory>
#include <type_traits>

namespace {

// unique_ptr skips the deleter for a null key, so a failed open closes nothing.
struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Predefined roots are sign-extended in 64-bit processes: 0x80000002 becomes 0xFFFFFFFF80000002.
HKEY rootHandle(quint32 root)
{
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

KeyHandle openKey(quint32 root, const QString& path, REGSAM access)
{
    HKEY key = nullptr;
    const std::wstring subKey = path.toStdWString();
    if (RegOpenKeyExW(rootHandle(root), subKey.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return KeyHandle();
    return KeyHandle(key);
}

}  // namespace

// Tests whether the key opens with the wanted access, so a key without write permission counts as
// missing when `forWriting` is set.
bool Win32Registry::keyExists(quint32 root, const QString& path, bool forWriting) const
{
    return static_cast<bool>(openKey(root, path, forWriting ? KEY_WRITE : KEY_READ));
}

std::optional<RegData> Win32Registry::queryValue(quint32 root, const QString& path, const QString& name) const
{
    KeyHandle key = openKey(root, path, KEY_READ);
    if (!key)
        return std::nullopt;
    const std::wstring valueName = name.toStdWString();
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer this call yields just the size. A value that grows before the second call
    // makes that one fail, hence nullopt.
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    RegData data;
    data.type = type;
    data.bytes.resize(static_cast<qsizetype>(size));
    if (size > 0 &&
        RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.bytes.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second call stores the size really read, which may be smaller.
    data.bytes.resize(static_cast<qsizetype>(size));
    return data;
}

// Opens but does not create the key, so a missing one gives false.
bool Win32Registry::setValue(quint32 root, const QString& path, const QString& name, const RegData& data)
{
    KeyHandle key = openKey(root, path, KEY_WRITE);
    if (!key)
        return false;
    const std::wstring valueName = name.toStdWString();
    return RegSetValueExW(key.get(), valueName.c_str(), 0, data.type,
                          reinterpret_cast<const BYTE*>(data.bytes.constData()),
                          static_cast<DWORD>(data.bytes.size())) == ERROR_SUCCESS;
}
