#pragma once

#include "support/Failure.h"

#include <QLocale>
#include <QString>
#include <Qt>
#include <optional>

// The track connection calculator: a straight piece added to one of two
// tracks, then one circular curve that meets the other track's end. Inputs
// are the texts as typed, results the texts and colours to show.

// One track as the user describes it.
struct TrackInput {
    QString x = QStringLiteral("0");
    QString y = QStringLiteral("0");
    QString curveAngle = QStringLiteral("0");  // degrees, 0 for a straight track
    QString length = QStringLiteral("60");
    QString direction = QStringLiteral("0");  // degrees, at the track's start
    bool atStart = false;                     // connect at "Anfang" rather than "Ende"
};

struct ConnectionInput {
    TrackInput track1;  // _x1, _y1, _winkel1, _l1, _alpha, G1a/G1e
    TrackInput track2;  // _x4, _y4, _winkel2, _l3, _beta, G2a/G2e
    int pieces = 1;     // VScroll_Gleisverb_Radius_winkel, 1 to 10
};

struct ConnectionResult {
    // The radius boxes, when the computation came far enough to write them;
    // otherwise they keep what they show.
    std::optional<QString> radius1;
    std::optional<QString> radius2;
    QString track1;      // Text_Gleisverb_Radius_Erg1
    QString track2;      // Text_Gleisverb_Radius_Erg2
    QString radius;      // Text_Gleisverb_Radius_r
    QString pieceAngle;  // Text_Gleisverb_Radius_winkel
    Qt::GlobalColor colour = Qt::black;  // fore colour of the track and radius results
    // Why the failure display is shown: the German text is the display's own,
    // which names no reason; the English one says which step failed (a curve
    // angle that is no number, parallel directions, a piece of 100 m or
    // more, a step that cannot be computed).
    Failure failure;
};

namespace TrackConnection {

// The texts of the failure display and of a track that needs no straight piece.
inline const QString kFailedText = QStringLiteral("Berechnung nicht möglich");
inline const QString kCurveHereText = QStringLiteral("Kurve hier dran");

// Reads every input, computes the pieces and returns what the result boxes
// show. Numbers are written with the decimal separator of `locale`, and the
// curve angle texts are tested for zero the way `locale` reads numbers.
ConnectionResult gleisverb_berechnen(const ConnectionInput& input, const QLocale& locale);

// The explanatory picture (101 to 104) for the connection ends chosen.
int gleisverb_bild(bool track1AtStart, bool track2AtStart);

// The smallest and largest number of equal curve pieces.
inline constexpr int kMinPieces = 1;
inline constexpr int kMaxPieces = 10;

}  // namespace TrackConnection
