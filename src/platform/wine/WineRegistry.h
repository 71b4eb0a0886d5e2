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
    // their hive empty. A prefix's registry runs to megabytes, of which a run
    // asks for a few keys: a key is parsed from the file, with the keys below
    // it, when it is first asked for, and the rest of the file never is.
    // Returns false and an English error text for an unreadable file, one that
    // is no Wine registry, and for anything but a regular file; the other hive
    // is kept all the same.
    bool load(const QString& prefixFolder, QString* error = nullptr);

    // Parses the key `path` of a loaded hive with the keys below it now rather
    // than when first asked for (HKEY_CLASSES_ROOT: both keys it merges), and
    // names its damaged lines in `error` as parse() does, after the file's
    // path; false when there were any.
    bool readKey(quint32 root, const QString& path, QString* error = nullptr);

    // Parses the text of one .reg file into the hive `root`. Damaged lines
    // are skipped (a damaged key header with its values) and named in
    // `error`, the first three by their line; false when there were any.
    bool parse(const QByteArray& fileText, quint32 root, QString* error = nullptr);

    // Queries parse what they need first, so one WineRegistry serves one
    // thread at a time.
    bool keyExists(quint32 root, const QString& path, bool forWriting) const override;
    std::optional<RegData> queryValue(quint32 root, const QString& path, const QString& name) const override;
    bool setValue(quint32 root, const QString& path, const QString& name, const RegData& data) override;

private:
    // A loaded file and how much of it has been parsed.
    struct Hive {
        QString file;
        bool unread = false;   // keys of the file are still to be parsed
        QStringList readKeys;  // parsed with all below them: lower case, one backslash between components
    };
    Hive* hive(quint32 root) const;
    // Parses `path` of HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER unless it is
    // parsed already; appends the file's problems to `problems`.
    void require(quint32 root, const QString& path, QStringList* problems = nullptr) const;

    mutable MemoryRegistry m_hives;
    mutable Hive m_machine;
    mutable Hive m_user;
};

// The prefix Wine itself would use: $WINEPREFIX when set, else ~/.wine.
QString winePrefixFolder();

// Maps a Windows path of the prefix ("C:\EEP\Resourcen") to the native path
// through the prefix's dosdevices drive links, each component matched without
// regard to case. Returns an empty text when the drive is not mapped.
QString wineNativePath(const QString& prefixFolder, const QString& windowsPath);
