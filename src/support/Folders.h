#pragma once

#include <QString>

class UserDialogs;

// Creates the folder `base` followed by `sub` (an EEP-style part with "\",
// a leading "\" optional) with every missing parent. Existing folders are
// matched without regard to case. False, with `error` set, when a folder
// cannot be created (missing drive, denied access, a file in the way).
bool CreateFolderPath(const QString& base, const QString& sub, QString* error = nullptr);

// Lets the user choose a folder; "" when cancelled.
QString BrowseForFolder(UserDialogs& dialogs, const QString& title);
