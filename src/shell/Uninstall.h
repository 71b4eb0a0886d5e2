#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;
class UserDialogs;

namespace Uninstall {

// True only for exactly one argument "uninstall" (case-sensitive).
bool isUninstallCommand(const QStringList& arguments);

QString question();

// Asks whether the settings go too; on Yes removes every setting and the
// program's data folder. Errors are ignored: the uninstaller goes on anyway.
void run(UserDialogs& dialogs, SettingsStore& settings, const QString& commonAppData);

// Deletes a folder with its contents as far as it can; files without write
// permission are left, as Windows refuses to delete read-only files.
void removeFolderTree(const QString& folder);

}  // namespace Uninstall
