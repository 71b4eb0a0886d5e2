#pragma once

#include <QLocale>
#include <QString>

// The overland line calculator: two telegraph-line models that meet between
// two masts. Inputs are the texts as typed, results the texts to show.
struct OverlandInput {
    QString distance = QStringLiteral("180");
    QString leftHeight = QStringLiteral("8");
    QString rightHeight = QStringLiteral("8");
};

struct OverlandResult {
    QString leftSlope;     // Text_Ergebnis_Ueberlandl(0), degrees
    QString rightSlope;    // Text_Ergebnis_Ueberlandl(1), degrees
    QString middleHeight;  // Text_Ergebnis_Ueberlandl(2), metres
};

// The numbers behind the texts, for callers that compute further.
struct OverlandValues {
    double leftSlope = 0.0;
    double rightSlope = 0.0;
    double middleHeight = 0.0;
};

namespace OverlandLine {

// A step that cannot be computed (division by zero, a number too large)
// leaves its value at 0 and the computation goes on; nothing ever fails.
OverlandValues compute(const OverlandInput& input);

// compute() written as the tab shows it, with the decimal separator of `locale`.
OverlandResult ueberlandl_berechnen(const OverlandInput& input, const QLocale& locale);

}  // namespace OverlandLine
