#pragma once

#include "support/Failure.h"

#include <QString>

class UserDialogs;

// Creates the native folder `path` with every missing parent, as
// QDir::mkpath does, but tells why it could not: the system's reason
// ("Permission denied", "Not a directory") in `why`.
bool MakeFolders(const QString& path, Failure::Reason* why = nullptr);

// MakeFolders, its failure told in both languages: the folder and the
// system's reason.
Failure CreateFolders(const QString& path);

// Creates the folder `base` followed by `sub` (an EEP-style part with "\",
// a leading "\" optional) with every missing parent. Existing folders are
// matched without regard to case. A failure when a folder cannot be created
// (missing drive, denied access, a file in the way) names the folder and the
// system's reason.
Failure CreateFolderPath(const QString& base, const QString& sub);

// Lets the user choose a folder; "" when cancelled.
QString BrowseForFolder(UserDialogs& dialogs, const QString& title);
