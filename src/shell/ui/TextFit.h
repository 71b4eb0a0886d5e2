#pragma once

class QLineEdit;
class QPlainTextEdit;
class QRect;
class QWidget;

// The window's twips were measured with the small dialog font of its home
// platform. With a wider font (Qt's default, Segoe UI, Wine's Tahoma, a
// user's larger choice) a text must still be readable whole: a control whose
// text would be cut gets a smaller font, half a point at a time, down to
// kSmallestPoints. The control's own font (bold, colour) is the start.
namespace TextFit {

inline constexpr double kSmallestPoints = 6.0;

// Whether the control shows its whole text in its current font and size:
// labels (one line or word-wrapped), buttons, check boxes and option
// buttons, text boxes (one line of text, without scrolling).
bool fits(const QWidget* control);

// The width a label, button or check box needs for its text on one line.
int neededWidth(const QWidget* control);

// Gives `control` the largest font, up to the one it had when first fitted,
// in which its text fits.
void fit(QWidget* control);

// Fits every label, button and read-only text box below `root`: left-aligned
// captions, check boxes and option buttons first take the free room to their
// right, then whatever is still too small gets a smaller font.
void fitAll(QWidget* root);

// Fits `box` again whenever its text changes (a result box).
void keepFitting(QLineEdit* box);

// A multi-line read-only text shown whole, without scrolling: the box grows
// within `room` (first downwards, then to the right) until the text fits, and
// only then the font gets smaller.
void showWhole(QPlainTextEdit* box, const QRect& room);

}  // namespace TextFit
