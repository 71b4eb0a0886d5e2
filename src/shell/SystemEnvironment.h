#pragma once

#include "support/RegistryAccess.h"

#include <QString>
#include <memory>

// Where this operating system keeps what Windows keeps in its registry and
// folders: the Win32 registry on Windows, a Wine prefix elsewhere.
namespace SystemEnvironment {

// The system registry. On Linux, the registry of the Wine prefix, or an empty
// one when there is no prefix; `warning` then tells why nothing could be read.
std::unique_ptr<RegistryAccess> openRegistry(QString* warning = nullptr);

// The common application-data folder: the registry's "Common AppData" on
// Windows, the generic data location of the user elsewhere.
QString commonAppData(RegistryAccess& registry);

// EEP's resource folder as a path this program can open: EEP's "ResBase",
// mapped from the Wine prefix's drive letters on Linux.
QString resourceFolder(RegistryAccess& registry);

}  // namespace SystemEnvironment
