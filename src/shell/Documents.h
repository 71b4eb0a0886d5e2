#pragma once

#include <QString>

class UserDialogs;

// The folder that holds the program, always ending in the separator.
QString AppFolder();
// Same rule for a given program path (the folder of `executablePath`).
QString AppFolderOf(const QString& executablePath);

// Opens a file or web address with its associated program. A file that is
// not there, or that no program takes, is explained in a message: a click
// that does nothing visible would leave the user guessing.
bool OpenDocument(UserDialogs& dialogs, const QString& target);

// What the user is told when no program on the desktop opens `target`.
QString documentNotOpenedMessage(const QString& target);

// The manual: beside the program (a build folder, Windows), else in the
// documentation folder of the installed tree the program's folder belongs to
// (PREFIX/share/doc/trassomat from PREFIX/lib/trassomat). When neither is
// there, the path beside the program, which "Hilfe" then names as missing.
QString helpDocumentPath();
// Same rule for a given program folder (ending in the separator, as AppFolder).
QString helpDocumentPathIn(const QString& appFolder);
