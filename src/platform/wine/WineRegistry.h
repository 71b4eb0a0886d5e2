#pragma once

#include "support/MemoryRegistry.h"

#include <QString>
#include <memory>

// The registry of a Wine prefix, read from its text files: system.reg holds
// HKEY_LOCAL_MACHINE, user.reg HKEY_CURRENT_USER. HKEY_CLASSES_ROOT is the
// merged view Windows gives: HKCU\Software\Classes over HKLM\Software\Classes.
// Read-only: the program never changes a Wine prefix behind Wine's back.
class WineRegistry : public RegistryAccess {
public:
    WineRegistry();

    // Loads system.reg and user.reg of `prefixFolder`; missing files leave
    // their hive empty. Returns false and an English error text for a
    // damaged or unreadable file, and for anything but a regular file; what
    // could be read is kept all the same.
    bool load(const QString& prefixFolder, QString* error = nullptr);

    // Parses the text of one .reg file into the hive `root`. Damaged lines
    // are skipped (a damaged key header with its values) and named in
    // `error`, the first three by their line; false when there were any.
    bool parse(const QByteArray& fileText, quint32 root, QString* error = nullptr);

    bool keyExists(quint32 root, const QString& path, bool forWriting) const override;
    std::optional<RegData> queryValue(quint32 root, const QString& path, const QString& name) const override;
    bool setValue(quint32 root, const QString& path, const QString& name, const RegData& data) override;

private:
    MemoryRegistry m_hives;
};

// The prefix Wine itself would use: $WINEPREFIX when set, else ~/.wine.
QString winePrefixFolder();

// Maps a Windows path of the prefix ("C:\EEP\Resourcen") to the native path
// through the prefix's dosdevices drive links, each component matched without
// regard to case. Returns an empty text when the drive is not mapped.
QString wineNativePath(const QString& prefixFolder, const QString& windowsPath);
