/*
 * Asks one question and, on Yes, clears the settings store and then deletes the data folder depth
 * first. Any other answer leaves both untouched.
 */
#include "shell/Uninstall.h"

#include "shell/EepInstallation.h"
#include "support/UserDialogs.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Uninstall {

QString question()
{
    return QStringLiteral(
        "Möchten Sie die Einstellungen ebenfalls löschen, oder für eine spätere Neuinstallation "
        "beibehalten?\n\nJA löscht Ihre Einstellungen");
}

void removeFolderTree(const QString& folder)
{
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is not descended into; the link itself is removed below and the
        // contents of its target stay.
        if (entry.isDir() && !entry.isSymLink()) {
            removeFolderTree(entry.filePath());
        } else if ((entry.permissions() & QFileDevice::WriteOwner) || entry.isSymLink()) {
            QFile::remove(entry.filePath());
        }
    }
    // Must come after the loop, because rmdir removes only empty folders. A file left inside
    // therefore keeps this folder and each one above it.
    dir.rmdir(folder);
}

void run(UserDialogs& dialogs, SettingsStore& settings, const QString& commonAppData)
{
    const UserDialogs::Answer answer =
        dialogs.message(question(), UserDialogs::Icon::Question, UserDialogs::Buttons::YesNo);
    if (answer != UserDialogs::Answer::Yes)
        return;
    settings.SettingsDeleteAll();
    const QString folder = QDir::fromNativeSeparators(EepInstallation::programDataFolder(commonAppData));
    if (QFileInfo(folder).isDir())
        removeFolderTree(folder);
}

}  // namespace Uninstall
