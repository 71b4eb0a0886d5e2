#include "shell/ui/EnterClicksButtonGui.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kName = QStringLiteral("EnterClicksFocusedButtons");

class EnterClicksButton : public QObject {
public:
    explicit EnterClicksButton(QObject* parent) : QObject(parent) { setObjectName(kName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Push buttons and tool buttons; check boxes and option buttons keep
        // Space, as on Windows. A button with a menu opens it as Qt does.
        const auto* push = qobject_cast<QPushButton*>(button);
        if (!button || !(push || qobject_cast<QToolButton*>(button)) || (push && push->menu()) ||
            !button->isEnabled() || !button->hasFocus())
            return QObject::eventFilter(watched, event);
        // A key held down repeats; the second click would cancel the command
        // the first one started (its button reads "Abbrechen" meanwhile).
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

}  // namespace

void enterClicksFocusedButtons(QCoreApplication* application)
{
    if (!application || application->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new EnterClicksButton(application));
}
