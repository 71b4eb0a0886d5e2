#pragma once

#include <QString>

struct EepCommandContext;
class Automation;

// "Duplizieren": copies every field of one EEP object's property dialog into
// the dialog of another object of the same kind. One press duplicates once.
namespace Duplication {

enum class Kind { None, Tracks, ContactPoints };

enum class Outcome {
    Completed,
    NothingSelected,     // neither option: only the final step ran
    Unavailable,         // no automation on this platform
    UnsupportedVersion,  // no field table for the EepVersion
    TimedOut,            // no dialog within the time
    NotATrack,           // a track object's dialog instead of a track's
    DifferentTypes,      // contact points of two types
};

struct Result {
    Outcome outcome = Outcome::Completed;
    QString sourceTitle;
    QString targetTitle;
};

// A contact-point dialog's type: its title up to the first colon, and every
// title that mentions "Kontaktpunkt für Immobilien" is of that type.
QString contactPointType(const QString& title);

// The whole command: the chosen procedure, then the final step however it
// ends (the main window to the front, input released, topmost restored).
Result run(const EepCommandContext& context, Kind kind);

}  // namespace Duplication
