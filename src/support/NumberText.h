#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Numbers as users type them and as every tool shows them.
namespace NumberText {

// The number at the start of `text`, read the tolerant way every number box is
// read: blanks, tabs and line feeds are skipped wherever they stand, then an
// optional sign, digits, at most one decimal point with digits and an optional
// exponent (E or D, either case, optional sign, digits). Reading stops at the
// first character that does not fit; no number at the start gives 0. Commas are
// not decimal points here (see ToDouble) and the locale plays no part.
// std::nullopt when the number is too large for a double.
std::optional<double> readLeading(const QString& text);

// `text` read as a number the way the system converts a text to a number for
// `locale`: blanks around it and the locale's group separators are ignored, the
// locale's decimal separator is the decimal point. std::nullopt when the text
// is not a number (an empty text included) or too large for a double.
std::optional<double> readInLocale(const QString& text, const QLocale& locale);

// The shortest decimal text of `value` with at most 15 significant digits:
// no trailing zeros, no group separators, the decimal separator of `locale`,
// "-" as the sign and the exponent form ("1E-05", "1E+15") outside the range
// where 15 digits can show the value plainly. Negative zero reads "0".
QString format(double value, const QLocale& locale);

// `value` rounded to `places` decimal places (0 to 15), a half going to the
// even neighbour. A half is judged on the shortest decimal text that stands
// for the double, so 2.00005 typed or computed as that decimal is a tie,
// while 2.000050000000001 rounds up.
double roundHalfEven(double value, int places);

// The rounding every computed result gets before it is shown.
inline double round4(double value)
{
    return roundHalfEven(value, 4);
}

}  // namespace NumberText

// The number reader of every number box: replaces the first comma of `s` by a
// point (only the first, in the caller's text) and reads the number at its
// start with NumberText::readLeading. std::nullopt when the number is too
// large for a double; each caller decides what that means.
std::optional<double> ToDouble(QString& s);
