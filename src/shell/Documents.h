#pragma once

#include <QString>

class UserDialogs;

// The folder that holds the program, always ending in the separator.
QString AppFolder();
// Same rule for a given program path (the folder of `executablePath`).
QString AppFolderOf(const QString& executablePath);

// Opens a file or web address with its associated program; no message when
// that fails.
void OpenDocument(UserDialogs& dialogs, const QString& target);

// The manual beside the program.
QString helpDocumentPath();
