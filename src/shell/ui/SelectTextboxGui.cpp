#include "shell/ui/SelectTextboxGui.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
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
    if (watched != m_box)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a focus move inside the program selects (and copies): the window
        // coming back or a popup closing returns the focus to where the user
        // left it, with the cursor and the clipboard as they were.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
            return QObject::eventFilter(watched, event);
        Select_Textbox(m_box, m_copy);
        // The press that brought the focus arrives next and is this one's.
        m_focusedByClick = reason == Qt::MouseFocusReason;
        if (m_focusedByClick)
            selectAfterClick();
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A box that copies takes its value again at every click into it,
        // also when it still has the focus: after a visit to another program
        // the clipboard holds that program's text, and the user clicks the
        // box to take the value once more.
        if (m_copy && !m_focusedByClick) {
            Select_Textbox(m_box, true);
            selectAfterClick();
        }
        m_focusedByClick = false;
    }
    return QObject::eventFilter(watched, event);
}

void SelectTextboxGui::selectAfterClick()
{
    // A click places the cursor after the filter has seen it; select again
    // once the click has been handled.
    QPointer<QLineEdit> box = m_box;
    QTimer::singleShot(0, m_box, [box] {
        if (box && box->hasFocus())
            box->setSelection(0, box->text().size());
    });
}
