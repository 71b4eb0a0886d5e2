#include "shell/ui/SelectTextboxGui.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

void Select_Textbox(QLineEdit* box, bool copy)
{
    if (!box)
        return;
    box->setSelection(0, box->text().size());
    if (copy) {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(box->text());
    }
}

void setBoxText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

void selectTextboxOnFocus(QLineEdit* box, bool copy)
{
    box->installEventFilter(new SelectTextboxGui(box, copy));
}

SelectTextboxGui::SelectTextboxGui(QLineEdit* box, bool copy) : QObject(box), m_box(box), m_copy(copy) {}

bool SelectTextboxGui::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a focus move inside the program selects (and copies): the window
        // coming back or a popup closing returns the focus to where the user
        // left it, with the cursor and the clipboard as they were.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
            return QObject::eventFilter(watched, event);
        Select_Textbox(m_box, m_copy);
        // A click places the cursor after the focus arrived; select again once
        // the click has been handled.
        if (reason == Qt::MouseFocusReason) {
            QPointer<QLineEdit> box = m_box;
            QTimer::singleShot(0, m_box, [box] {
                if (box && box->hasFocus())
                    box->setSelection(0, box->text().size());
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
