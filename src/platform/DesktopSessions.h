#pragma once

#include "support/DesktopSession.h"

// Where the catalogue's pictures are drawn offscreen and no desktop setting
// needs changing for them: Linux, whose screen saver is the desktop's own
// business and whose pointer the pictures do not need. Does nothing.
class QuietDesktopSession : public DesktopSession {
public:
    void screenSaverOff() override {}
    void screenSaverRestore() override {}
    void confineMouse(const QRect&) override {}
    void releaseMouse() override {}
};

#ifdef Q_OS_WIN
// Windows: the screen saver is stopped for the run and then set back to
// what it was; the pointer is confined as asked.
class Win32DesktopSession : public DesktopSession {
public:
    void screenSaverOff() override;
    void screenSaverRestore() override;
    void confineMouse(const QRect& screenArea) override;
    void releaseMouse() override;

private:
    bool m_saved = false;
    bool m_wasActive = true;
};
#endif
