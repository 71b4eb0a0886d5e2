#pragma once

#include <QPushButton>

// A push button whose caption breaks into lines where it is wider than the
// button, as the captions of Windows buttons do; text() stays the caption.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    WrappingButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
