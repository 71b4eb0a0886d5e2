#pragma once

#include <QObject>

class QAbstractButton;

// A start button ("Datenbank erstellen", "Katalog erstellen", "Ändern")
// reads "Abbrechen" while its command runs, and a click on it then cancels
// the command, which lets the window's events run while it works. The second
// click of a double-click is no click of its own: it would cancel the command
// the first click had just started (or start a second one the moment a short
// command ended). The guard keeps it from the button. The window system says
// which press is the second of a double-click (within the system's
// double-click interval and distance), so a later click cancels as before.
class StartButtonGuard : public QObject {
public:
    // Guards `button` for as long as it lives.
    static void install(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StartButtonGuard(QAbstractButton* button);
};
