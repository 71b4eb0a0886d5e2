#pragma once

#include <QObject>

class QLineEdit;

// Selects the whole text of `box`; with `copy` the clipboard is emptied and
// then holds that text as plain text.
void Select_Textbox(QLineEdit* box, bool copy);

// Runs Select_Textbox on `box` every time it gets the focus, whether by the
// keyboard or by a click (the click would otherwise put the cursor where it
// landed and drop the selection).
void selectTextboxOnFocus(QLineEdit* box, bool copy);

// The event filter behind selectTextboxOnFocus; one per box, owned by it.
class SelectTextboxGui : public QObject {
    Q_OBJECT
public:
    SelectTextboxGui(QLineEdit* box, bool copy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    bool m_copy;
};
