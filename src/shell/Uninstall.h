#pragma once

#include <QString>

class SettingsStore;
class UserDialogs;

namespace Uninstall {

QString question();

// Asks whether the settings go too; on Yes removes every setting and the
// program's data folder. Errors are ignored: the uninstaller goes on anyway.
void run(UserDialogs& dialogs, SettingsStore& settings, const QString& commonAppData);

// Deletes a folder with its contents as far as it can; files without write
// permission are left, as Windows refuses to delete read-only files.
void removeFolderTree(const QString& folder);

}  // namespace Uninstall
