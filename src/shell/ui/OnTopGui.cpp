#include "shell/ui/OnTopGui.h"

#include <QWidget>
#include <QWindow>

void SetOnTop(QWidget* window, bool on)
{
    if (!window || bool(window->windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // Only the stacking changes, as with HWND_TOPMOST and SWP_NOMOVE: setting
    // the widget's flags would hide and re-create the native window, and at
    // start-up, before the window manager has placed it, the new one would come
    // up in the screen's corner with its title bar above the screen.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}
