#pragma once

#include "shell/EepInstallation.h"
#include "support/Failure.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct EepCommandContext;
class Automation;
class AutoITCopyPaste;

// The track connection calculator's exchange with a running EEP: the two
// tracks' position, direction, length and curve angle taken out of their
// property dialogs, and a computed piece written into a newly laid track's
// dialog. Plain texts in and out; the tab puts them into its boxes.
namespace TrackDataExchange {

// The four dialog layouts the exchange knows, by the EepVersion.
enum class Layout { Eep6, Eep5, Eep5Plugin34, Eep5Plugin5 };
// Version 6, or 5 at any plugin level; nothing for other versions.
std::optional<Layout> layoutFor(const EepVersion& version);

// The tables, each appended to an empty table; false (nothing appended)
// when the version has no layout.
// "Charakteristik": switches EEP's dialog to angle and length.
void addModeFields(AutoITCopyPaste& table);
// "x", "y", "winkel" (direction), "länge", "winkel_a" (curve angle), "abbrechen".
bool addReadFields(AutoITCopyPaste& table, const EepVersion& version);
// "abbrechen" of a placed object's dialog that is not a track's.
bool addCancelFields(AutoITCopyPaste& table, const EepVersion& version);
// "Funktionswahl" (value "Länge + Kurvenradius"), "Feld2", "Feld1", "ok".
bool addWriteFields(AutoITCopyPaste& table, const EepVersion& version);

// One track's texts exactly as EEP's dialog shows them.
struct TrackTexts {
    QString x;        // -> Text_Gleisverb_Radius_x1 / _x4
    QString y;        // -> _y1 / _y4
    QString winkel;   // direction -> _alpha / _beta
    QString laenge;   // -> _l1 / _l3
    QString winkelA;  // curve angle -> _winkel1 / _winkel2
};

struct ImportResult {
    // Why the command stopped: EEP out of reach, neither EEP5 nor EEP6, no
    // dialog within the time, a track object's dialog. Its German text is the
    // message the user saw. No failure when both tracks were read.
    Failure failure;
    // The tracks read, first track first; a command that ends early keeps
    // what it has read.
    QList<TrackTexts> tracks;
};

// "Daten aus EEP übernehmen". `onTrackRead` gets each track (0 or 1) the
// moment it is read, so the inputs show it while the user opens the next.
ImportResult importFromEep(const EepCommandContext& context,
                           const std::function<void(int track, const TrackTexts&)>& onTrackRead = {});

// What "->EEP" sends: the texts of the result boxes as they are shown.
struct SendInput {
    int index = 0;   // 0 track 1's straight piece, 1 track 2's, 2 the curve
    QString erg1;    // Text_Gleisverb_Radius_Erg1
    QString erg2;    // Text_Gleisverb_Radius_Erg2
    QString winkel;  // Text_Gleisverb_Radius_winkel, the angle of one curve piece
    QString radius;  // Text_Gleisverb_Radius_r
    int pieces = 1;  // VScroll_Gleisverb_Radius_winkel
};

struct SendResult {
    // As for the import, or "->EEP" with nothing to send. No failure when the
    // new track's dialog was confirmed.
    Failure failure;
    // The values written into the new track's dialog (when it got that far).
    QString funktionswahl;
    QString feld1;
    QString feld2;
};

// "->EEP" with `input.index`.
SendResult sendToEep(const EepCommandContext& context, const SendInput& input);

// What the result boxes show instead of a value.
inline const QString kNotComputable = QStringLiteral("Berechnung nicht möglich");
inline const QString kCurveHere = QStringLiteral("Kurve hier dran");

}  // namespace TrackDataExchange
