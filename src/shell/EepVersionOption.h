#pragma once

#include "shell/EepInstallation.h"
#include "support/Expected.h"

#include <QString>
#include <QStringList>
#include <optional>

// "--eep N" and "--plugin N" as both programs take them: in the terms of the
// version list, so that "--eep 5 --plugin 3" is "EEP5 Plugin3" and never a
// value the list cannot hold.
namespace EepVersionOption {

// The main version of "--eep": 4, 5 or 6 (EEP4, EEP5, EEP6); nullopt for
// anything else.
std::optional<qint32> mainVersion(const QString& text);

// The plugin bits of "--plugin": 3, 4 or 5 give 4, 8 or 16 (EEP5 Plugin3,
// Plugin4, Plugin5); 0 or "none" (in any case) give 0; nullopt for anything else.
std::optional<qint32> pluginBits(const QString& text);

// The EEP version the two options name. `eep` and `plugin` are the values as
// given, nullopt for an option not given; without "--eep" there is no version
// to choose (nullopt). A refusal is a Failure whose English text serves as a
// usage error.
Expected<std::optional<EepVersion>> fromOptions(const std::optional<QString>& eep,
                                                const std::optional<QString>& plugin);

// The values the two options take, for the shell's completion.
QStringList eepWords();
QStringList pluginWords();

// The help texts of the two options.
QString eepHelp();
QString pluginHelp();

}  // namespace EepVersionOption
