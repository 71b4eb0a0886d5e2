/*
 * Turns setting texts into integers and booleans and back, with std::nullopt for a text that does
 * not fit.
 */
#include "support/SettingValue.h"

#include <cmath>
#include <limits>

namespace SettingValue {

std::optional<qint32> toInt(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Whole numbers are tried first; fractions, exponents and numbers beyond 64 bits go on to the
    // double below.
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok) {
        if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return static_cast<qint32>(whole);
    }
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // 2.5 becomes 2 and 3.5 becomes 4. The range is checked after rounding, since 2147483647.5
    // rounds out of it and casting such a double is undefined.
    const double rounded = std::nearbyint(number);  // default rounding mode: halves to even
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

std::optional<bool> toBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    // NaN differs from 0 and would otherwise count as true; infinity does count as true.
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number != 0.0;
}

QString fromInt(qint64 value)
{
    return QString::number(value);
}

QString fromBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace SettingValue
