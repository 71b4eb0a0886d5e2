#pragma once

#include "support/Failure.h"

#include <QString>

struct EepCommandContext;
class Automation;

// "Duplizieren": copies every field of one EEP object's property dialog into
// the dialog of another object of the same kind. One press duplicates once.
namespace Duplication {

enum class Kind { None, Tracks, ContactPoints };

struct Result {
    // Neither option chosen: only the final step ran. No failure.
    bool nothingSelected = false;
    // Why the command stopped (EEP out of reach, no field table for the
    // EepVersion, no dialog within the time, a track object's dialog, contact
    // points of two types); its German text is the message the user saw.
    Failure failure;
    QString sourceTitle;
    QString targetTitle;

    bool completed() const { return !nothingSelected && !failure.failed(); }
};

// A contact-point dialog's type: its title up to the first colon, and every
// title that mentions "Kontaktpunkt für Immobilien" is of that type.
QString contactPointType(const QString& title);

// The whole command: the chosen procedure, then the final step however it
// ends (the main window to the front, input released, topmost restored).
Result run(const EepCommandContext& context, Kind kind);

}  // namespace Duplication
