/*
 * Handles the pending events once with an application-wide filter in place that discards user
 * input. Paint events, timers and other types pass through, so windows stay current.
 */
#include "shell/ui/InputPauseGui.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Swallows the user's input to every window of the program while it is installed.
class InputPause : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            // Shortcuts arrive as events of their own, so blocking the key events alone would not
            // cover them.
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                // True ends the delivery here; the discarded event is not replayed later.
                return true;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void keepPaintingWithoutInput()
{
    QCoreApplication* application = QCoreApplication::instance();
    static bool running = false;
    // A handler run by processEvents may call this function again; the nested call returns at once
    // and the outer filter stays in force.
    if (!application || running)
        return;
    running = true;
    InputPause pause;
    application->installEventFilter(&pause);
    QCoreApplication::processEvents();
    application->removeEventFilter(&pause);
    running = false;
}
