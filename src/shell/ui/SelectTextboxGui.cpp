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

void selectTextboxOnFocus(QLineEdit* box, bool copy)
{
    box->installEventFilter(new SelectTextboxGui(box, copy));
}

SelectTextboxGui::SelectTextboxGui(QLineEdit* box, bool copy) : QObject(box), m_box(box), m_copy(copy) {}

bool SelectTextboxGui::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::FocusIn) {
        Select_Textbox(m_box, m_copy);
        // A click places the cursor after the focus arrived; select again once
        // the click has been handled.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            QPointer<QLineEdit> box = m_box;
            QTimer::singleShot(0, m_box, [box] {
                if (box && box->hasFocus())
                    box->setSelection(0, box->text().size());
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
