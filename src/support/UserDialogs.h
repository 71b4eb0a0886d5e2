#pragma once

#include <QString>
#include <QStringList>

// Everything a command asks of the user or of the desktop: message boxes,
// file and folder choices, opening documents. Commands reach the user only
// through this interface, so they run headless in tests.
class UserDialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~UserDialogs() = default;

    // A message box captioned with the application title.
    virtual Answer message(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok) = 0;
    // A file to open; "" when cancelled. `filter` as in Qt ("Anlagen (*.anl3)").
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // A folder; "" when cancelled.
    virtual QString browseForFolder(const QString& title) = 0;
    // Opens a file or web address with its associated program; false when
    // the desktop could not hand it to one.
    virtual bool openDocument(const QString& target) = 0;
};
