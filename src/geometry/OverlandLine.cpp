#include "geometry/OverlandLine.h"

#include "geometry/Angles.h"
#include "support/NumberText.h"

#include <cmath>
#include <optional>

namespace OverlandLine {

namespace {

// What a step yields when it can be computed; a step that divides by zero or
// leaves the range of a double yields nothing and its value stays 0.
std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> divide(double dividend, double divisor)
{
    if (divisor == 0.0)
        return std::nullopt;
    return finite(dividend / divisor);
}

double typed(const QString& text)
{
    QString copy = text;
    return ToDouble(copy).value_or(0.0);
}

}  // namespace

OverlandValues compute(const OverlandInput& input)
{
    const double a = typed(input.distance);
    const double b = typed(input.leftHeight);
    const double c = typed(input.rightHeight);

    // The angle by which each half sags below the straight line between its ends.
    const double sigma = std::atan(divide(0.34, 0.12 * a / 2.0).value_or(0.0));
    // The sag at the middle, in metres.
    const double sag = finite(a / 2.0 * std::sin(sigma)).value_or(0.0);
    const double sigmaDegrees = Angles::ToDegrees(sigma);
    // The inclination of the line from the left to the right mast.
    double phiDegrees = 0.0;
    if (const std::optional<double> difference = finite(b - c)) {
        if (const std::optional<double> rise = divide(*difference, a))
            phiDegrees = Angles::ToDegrees(std::atan(*rise));
    }

    OverlandValues values;
    values.leftSlope = NumberText::round4(finite(sigmaDegrees + phiDegrees).value_or(0.0));
    values.rightSlope = NumberText::round4(finite(sigmaDegrees - phiDegrees).value_or(0.0));
    values.middleHeight = finite((b - NumberText::round4(sag)) - (b - c) / 2.0).value_or(0.0);
    return values;
}

OverlandResult ueberlandl_berechnen(const OverlandInput& input, const QLocale& locale)
{
    const OverlandValues values = compute(input);
    return {NumberText::format(values.leftSlope, locale), NumberText::format(values.rightSlope, locale),
            NumberText::format(values.middleHeight, locale)};
}

}  // namespace OverlandLine
