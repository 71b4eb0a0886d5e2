#pragma once

#include "shell/EepInstallation.h"

#include <QString>
#include <optional>

class AutoITCopyPaste;

// The layouts of EEP's track property dialog.
enum class TrackLayout { Eep4, Eep5, Eep5Plugin34, Eep6 };

// Version 6, and version 5 from plugin level 16 on, share the EEP6 layout;
// versions other than 4, 5 and 6 have none.
std::optional<TrackLayout> trackLayoutFor(const EepVersion& version);
QString trackLayoutName(TrackLayout layout);

// Appends the rows of the track property dialog to an empty table; false,
// appending nothing, when the version has no layout.
bool AddTrackFields(AutoITCopyPaste& table, const EepVersion& version);
