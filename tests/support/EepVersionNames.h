#pragma once

#include "shell/EepInstallation.h"

#include <ostream>
#include <string>

// An EEP version as part of a test name: "Eep5Plugin4".
inline std::string eepVersionName(const EepVersion& version)
{
    return "Eep" + std::to_string(version.version) + "Plugin" + std::to_string(version.plugin);
}

// GoogleTest prints a version this way in failures and parameter lists
// (found beside EepVersion by argument-dependent lookup) instead of its bytes.
inline void PrintTo(const EepVersion& version, std::ostream* os)
{
    *os << eepVersionName(version);
}
