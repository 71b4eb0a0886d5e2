#pragma once

#include <QJsonValue>
#include <QLocale>
#include <QString>

// A result as a tab shows it, for --json: a number written in `locale` (the
// one it was shown in) becomes a JSON number, so that scripts read the same
// value under every locale; any other text ("Kurve hier dran", "Berechnung
// nicht möglich", an emptied box) stays a JSON string.
QJsonValue shownValue(const QString& shown, const QLocale& locale);
