#include "JsonValue.h"

#include <cmath>

QJsonValue shownValue(const QString& shown, const QLocale& locale)
{
    // Grouping is never shown; taking it would read "1.5" as 15 under a German locale.
    QLocale strict = locale;
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(shown, &ok);
    if (!ok || !std::isfinite(value))
        return shown;
    return value;
}
