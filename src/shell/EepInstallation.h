#pragma once

#include "support/RegistryAccess.h"

#include <QList>
#include <QString>
#include <QStringList>

// The EEP in use: its main version (4, 5, 6; 0 when unknown) and EEP5's
// plugin bits (4 Plugin 3, 8 Plugin 4, 16 Plugin 5).
struct EepVersion {
    qint32 version = 0;
    qint32 plugin = 0;

    bool inRange(qint32 lowest, qint32 highest) const { return version >= lowest && version <= highest; }
    bool operator==(const EepVersion&) const = default;
};

// One entry of the version list; "Auto" detects both fields from the registry.
struct EepVersionEntry {
    QString text;
    qint32 version;
    qint32 plugin;
    bool detect;
};

namespace EepInstallation {

// EEP's key below HKEY_CLASSES_ROOT.
inline const QString kEepKey = QStringLiteral("Software\\Software Untergrund\\EEXP");
inline const QString kShellFoldersKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
inline const QString kAutoEntry = QStringLiteral("Auto");

const QList<EepVersionEntry>& versionEntries();
// The entry with exactly this text, or nullptr.
const EepVersionEntry* findEntry(const QString& text);

// Exchanges the upper and lower 16 bits of a 32-bit value.
qint32 SwapWords(qint32 value);

// "Auto": EEP's "Version" (main version in the upper half) and "Plugin".
// Values that cannot be read leave 0. `warnings` gets, in English, why the
// version is 0 or unsupported (no EEP key, no "Version", a value that is not
// a 32-bit number) and a "Plugin" that is not a number; a missing "Plugin" is
// no warning, EEP4 and EEP6 have none.
EepVersion detect(RegistryAccess& registry, QStringList* warnings = nullptr);

// The fields for a chosen entry of the version list. A text that is not an
// entry counts as "Auto", the list's first entry and default. `warnings` as
// for detect(), only when the registry is read.
EepVersion forChoice(const QString& entryText, RegistryAccess& registry, QStringList* warnings = nullptr);

// EEP's resource folder as EEP stores it ("ResBase"); empty when unreadable.
QString readResBase(RegistryAccess& registry);

// Windows' common application-data folder; empty when unreadable.
QString readCommonAppData(RegistryAccess& registry);

// The program's own data folder below the common application-data folder.
QString programDataFolder(const QString& commonAppData);

// Where a layout file dialog starts when it has nothing better: the resource
// folder's "Anlagen" (found without regard to case), else the resource folder
// itself; empty when neither exists.
QString layoutFolder(const QString& respfad);

// What every EEP-dependent command says when the version does not fit.
QString refusalMessage();

}  // namespace EepInstallation
