#pragma once

#include <QObject>

class QLineEdit;

// Selects the whole text of `box`; with `copy` the clipboard is emptied and
// then holds that text as plain text.
void Select_Textbox(QLineEdit* box, bool copy);

// Runs Select_Textbox on `box` every time the focus moves to it inside the
// program, whether by the keyboard or by a click (the click would otherwise
// put the cursor where it landed and drop the selection); not when the window
// becomes active again or a popup closes. A box that copies does so at every
// click into it, also while it has the focus.
void selectTextboxOnFocus(QLineEdit* box, bool copy);

// Sets a text the program computed or read, shown from its first character
// (a long number or message would otherwise show its end).
void setBoxText(QLineEdit* box, const QString& text);

// The event filter behind selectTextboxOnFocus; one per box, owned by it.
class SelectTextboxGui : public QObject {
    Q_OBJECT
public:
    SelectTextboxGui(QLineEdit* box, bool copy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectAfterClick();

    QLineEdit* m_box;
    bool m_copy;
    // The focus came with a click whose press has not arrived yet.
    bool m_focusedByClick = false;
};
