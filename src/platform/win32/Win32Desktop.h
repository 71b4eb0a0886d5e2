#pragma once

// The desktop operations of the catalogue's picture run on Windows, in plain
// C++ and the Win32 API.
namespace win32 {

// Whether the screen saver may start (SPI_GETSCREENSAVEACTIVE). False when
// it cannot be read; `active` is then left as it was.
bool screenSaverActive(bool& active);
// Allows or stops the screen saver for the session, telling the running
// programs (SPI_SETSCREENSAVEACTIVE). False when refused.
bool setScreenSaverActive(bool active);

// Confines the mouse pointer to the screen rectangle [left, right) x [top, bottom).
bool clipCursor(int left, int top, int right, int bottom);
// Frees it again.
void releaseCursorClip();

}  // namespace win32
