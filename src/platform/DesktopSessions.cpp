#include "platform/DesktopSessions.h"

#ifdef Q_OS_WIN
#include "platform/win32/Win32Desktop.h"

void Win32DesktopSession::screenSaverOff()
{
    // What the user had is put back at the end, not "on" whatever it was.
    m_saved = win32::screenSaverActive(m_wasActive);
    win32::setScreenSaverActive(false);
}

void Win32DesktopSession::screenSaverRestore()
{
    if (m_saved)
        win32::setScreenSaverActive(m_wasActive);
    m_saved = false;
}

void Win32DesktopSession::confineMouse(const QRect& screenArea)
{
    if (screenArea.isValid())
        win32::clipCursor(screenArea.left(), screenArea.top(), screenArea.right() + 1, screenArea.bottom() + 1);
}

void Win32DesktopSession::releaseMouse()
{
    win32::releaseCursorClip();
}
#endif
