/*
 * Thin wrappers over two settings shared by the whole desktop, the screen saver switch and the
 * pointer's clip rectangle.
 */
#include "platform/win32/Win32Desktop.h"

#include <windows.h>

namespace win32 {

bool screenSaverActive(bool& active)
{
    BOOL value = FALSE;
    if (!SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &value, 0))
        return false;
    active = value != FALSE;
    return true;
}

bool setScreenSaverActive(bool active)
{
    // Without SPIF_UPDATEINIFILE the change is not saved to the user's profile.
    return SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, active ? TRUE : FALSE, nullptr, SPIF_SENDCHANGE) != FALSE;
}

bool clipCursor(int left, int top, int right, int bottom)
{
    const RECT area{left, top, right, bottom};
    return ClipCursor(&area) != FALSE;
}

void releaseCursorClip()
{
    ClipCursor(nullptr);
}

}  // namespace win32
