#pragma once

#include <QRect>

// What a long run that takes pictures asks of the desktop on Windows: the
// screen saver kept from starting, and the mouse pointer kept in one place
// (the original took its pictures from the screen). Where the pictures are
// drawn offscreen, as here, neither is needed for them; the run still asks,
// and each platform decides what it does (SystemEnvironment).
class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    // Keeps the screen saver from starting until screenSaverRestore, which
    // puts back the state it had before: a screen saver the user had switched
    // off stays off.
    virtual void screenSaverOff() = 0;
    virtual void screenSaverRestore() = 0;
    // Confines the mouse pointer to `screenArea` (screen pixels) until releaseMouse.
    virtual void confineMouse(const QRect& screenArea) = 0;
    virtual void releaseMouse() = 0;
};
