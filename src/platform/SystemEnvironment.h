#pragma once

#include "shell/EepInstallation.h"
#include "support/RegistryAccess.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Automation;
class DesktopSession;
class SettingsStore;

// Where this operating system keeps what Windows keeps in its registry and
// folders: the Win32 registry on Windows, a Wine prefix elsewhere. Both
// programs start from here.
namespace SystemEnvironment {

// What the process must settle before Qt starts; the first call of main().
void prepareProcess();

// What the user chose on the command line; empty fields take the system's.
struct Options {
    QString resbase;         // "--resbase DIR": a copied EEP resource folder
    QString databaseFolder;  // "--db-folder DIR"
    std::optional<EepVersion> version;
};

// The environment a run starts with.
struct Environment {
    std::unique_ptr<RegistryAccess> registry;
    QString commonAppData;
    QString respfad;
    QString databaseFolder;
    // The version chosen in the stored version list (or on the command line).
    EepVersion eepVersion;
    // Why something could not be read, in English, for standard error.
    QStringList warnings;
};

// Opens the registry and resolves the folders and the EEP version.
Environment resolve(const SettingsStore& settings, const Options& options);

// The system registry. On Linux, the registry of the Wine prefix, or an empty
// one when there is no prefix; `warning` then tells why nothing could be read.
std::unique_ptr<RegistryAccess> openRegistry(QString* warning = nullptr);

// The common application-data folder: the registry's "Common AppData" on
// Windows, the generic data location of the user elsewhere.
QString commonAppData(RegistryAccess& registry);

// EEP's resource folder as a path this program can open: EEP's "ResBase",
// mapped from the Wine prefix's drive letters on Linux. `warnings` gets why
// a registered folder cannot be used.
QString resourceFolder(RegistryAccess& registry, QStringList* warnings = nullptr);

// EEP's resource folder as the catalogue takes it when a run starts: the
// folder `options.resbase` names, else the registry read anew at each call,
// since EEP may have been moved or installed since the program started.
std::function<QString()> resourceFolderReader(const Options& options);

// The window automation that reaches EEP's dialogs, one for the whole run (the
// title match mode a command sets stays in force, as it does in the library).
// On Linux it runs kBridgeProgram from `bridgeFolder` (empty: the program's
// own folder) under Wine ($WINE, else "wine" from the search path) in the
// prefix of winePrefixFolder().
std::unique_ptr<Automation> openAutomation(const QString& bridgeFolder = QString());

// The screen saver switch and the mouse confinement of the catalogue's
// picture run: the Win32 ones on Windows, none elsewhere.
std::unique_ptr<DesktopSession> openDesktopSession();

// The Win32 automation as a program of its own, for EEP under Wine.
inline const QString kBridgeProgram = QStringLiteral("trassomat-bridge.exe");

}  // namespace SystemEnvironment
