#include "shell/ui/OnTopGui.h"

#include <QWidget>

void SetOnTop(QWidget* window, bool on)
{
    if (!window || bool(window->windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    // Changing window flags re-creates the native window and hides it.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(geometry);
    if (visible)
        window->show();
}
