#include "shell/ui/StartButtonGuard.h"

#include <QAbstractButton>
#include <QEvent>

StartButtonGuard::StartButtonGuard(QAbstractButton* button) : QObject(button) {}

void StartButtonGuard::install(QAbstractButton* button)
{
    button->installEventFilter(new StartButtonGuard(button));
}

bool StartButtonGuard::eventFilter(QObject* watched, QEvent* event)
{
    // A button takes the double-click's press as a press of its own; without
    // it, the release that follows finds the button up and is no click.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QObject::eventFilter(watched, event);
}
