#include "geometry/TrackConnection.h"

#include "geometry/Angles.h"
#include "support/NumberText.h"

#include <algorithm>
#include <cmath>

namespace TrackConnection {

namespace {

using Angles::cosinus;
using Angles::sinus;

// Why the failure display is shown.
enum class ConnectionFailure {
    None,
    CurveAngle1,   // the curve angle of track 1 is empty or not a number
    CurveAngle2,   // the same for track 2
    Uncomputable,  // a number is too large, or a step divides by zero
    Parallel,      // both directions are parallel: the lines never meet
    TooLong,       // the straight piece would be 100 m or longer
};

QString englishReason(ConnectionFailure failure)
{
    switch (failure) {
        case ConnectionFailure::None:
            break;
        case ConnectionFailure::CurveAngle1:
            return QStringLiteral("the curve angle of track 1 is empty or not a number");
        case ConnectionFailure::CurveAngle2:
            return QStringLiteral("the curve angle of track 2 is empty or not a number");
        case ConnectionFailure::Uncomputable:
            return QStringLiteral("a step cannot be computed: a number is too large or a division by zero");
        case ConnectionFailure::Parallel:
            return QStringLiteral("the directions of the two tracks are parallel, their lines never meet");
        case ConnectionFailure::TooLong:
            return QStringLiteral("the straight piece would be 100 m or longer");
    }
    return QStringLiteral("the connection cannot be computed");
}

// Each helper yields nothing for a step that cannot be computed (a division
// by zero, a number beyond the range of a double); the computation then ends
// with the failure display.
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

std::optional<double> typed(const QString& text)
{
    QString copy = text;
    return ToDouble(copy);
}

// Step 1: the radius box of one track, from its length and curve angle.
// `notANumber` is the reason given when the curve angle is not a number.
std::optional<QString> radiusText(const TrackInput& track, const QLocale& locale, ConnectionFailure notANumber,
                                  ConnectionFailure& why)
{
    const std::optional<double> angleInLocale = NumberText::readInLocale(track.curveAngle, locale);
    if (!angleInLocale) {
        why = notANumber;
        return std::nullopt;
    }
    if (*angleInLocale == 0.0)
        return QStringLiteral("0");
    why = ConnectionFailure::Uncomputable;
    const std::optional<double> length = typed(track.length);
    const std::optional<double> angle = typed(track.curveAngle);
    if (!length || !angle)
        return std::nullopt;
    const std::optional<double> radius = divide(180.0 * *length, *angle * Angles::kPi);
    if (!radius)
        return std::nullopt;
    why = ConnectionFailure::None;
    return NumberText::format(*radius, locale);
}

// Step 2: one track's numbers, the radius read back from its box.
struct TrackValues {
    double x, y, radius, angle, length, direction;
    bool atStart;
};

std::optional<TrackValues> trackValues(const TrackInput& track, const QString& radius)
{
    const std::optional<double> x = typed(track.x);
    const std::optional<double> y = typed(track.y);
    const std::optional<double> r = typed(radius);
    const std::optional<double> angle = typed(track.curveAngle);
    const std::optional<double> length = typed(track.length);
    const std::optional<double> direction = typed(track.direction);
    if (!x || !y || !r || !angle || !length || !direction)
        return std::nullopt;
    return TrackValues{*x, *y, *r, *angle, *length, *direction, track.atStart};
}

// The point where a track is to be connected and the direction pointing
// away from the track there.
struct TrackEnd {
    double x, y, direction;
};

std::optional<TrackEnd> connectionEnd(const TrackValues& track)
{
    TrackEnd end{};
    if (track.atStart) {
        end = {track.x, track.y, track.direction - 180.0};
    } else if (track.radius != 0.0 && track.angle != 0.0) {
        const double chord = std::fabs(2.0 * track.radius * sinus(track.angle / 2.0));
        const double chordDirection = track.direction + track.angle / 2.0;
        end = {track.x + chord * cosinus(chordDirection), track.y + chord * sinus(chordDirection),
               track.direction + track.angle};
    } else {
        end = {track.x + track.length * cosinus(track.direction), track.y + track.length * sinus(track.direction),
               track.direction};
    }
    if (!std::isfinite(end.x) || !std::isfinite(end.y) || !std::isfinite(end.direction))
        return std::nullopt;
    return end;
}

// Step 5: a direction brought into 0 to 360, 360 itself staying 360. Whole
// turns are taken off one at a time as far as that is quick, so that usual
// directions come out with exactly the digits of repeated subtraction.
double normalisedDirection(double direction)
{
    constexpr double kStepwiseLimit = 360.0 * 1e6;
    if (direction > 360.0) {
        if (direction > kStepwiseLimit) {
            direction = std::fmod(direction, 360.0);
            if (direction == 0.0)
                direction = 360.0;
        }
        while (direction > 360.0)
            direction -= 360.0;
    }
    if (direction < 0.0) {
        if (direction < -kStepwiseLimit)
            direction = std::fmod(direction, 360.0);
        while (direction < 0.0)
            direction += 360.0;
    }
    return direction;
}

std::optional<double> distance(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return finite(std::sqrt(dx * dx + dy * dy));
}

// Step 6: where the two lines through the connection ends meet, and how far
// each end is from there; why not when they do not meet in numbers that can
// be computed.
ConnectionFailure distancesToMeeting(const TrackEnd& end1, const TrackEnd& end2, double& d1, double& d2)
{
    const double m1 = std::tan(Angles::ToRadians(end1.direction));
    const double m2 = std::tan(Angles::ToRadians(end2.direction));
    const double w = end1.y - m1 * end1.x;
    const double d = end2.y - m2 * end2.x;
    if (m1 - m2 == 0.0)
        return ConnectionFailure::Parallel;
    const std::optional<double> sx = divide(d - w, m1 - m2);
    const std::optional<double> sy = divide(m1 * d - m2 * w, m1 - m2);
    if (!sx || !sy)
        return ConnectionFailure::Uncomputable;
    const std::optional<double> first = distance(end1.x, end1.y, *sx, *sy);
    const std::optional<double> second = distance(end2.x, end2.y, *sx, *sy);
    if (!first || !second)
        return ConnectionFailure::Uncomputable;
    d1 = *first;
    d2 = *second;
    return ConnectionFailure::None;
}

ConnectionResult failure(ConnectionResult result, ConnectionFailure why)
{
    result.failure = Failure(kFailedText, englishReason(why));
    result.track1 = kFailedText;
    result.track2 = kFailedText;
    result.radius = kFailedText;
    result.pieceAngle.clear();
    result.colour = Qt::red;
    return result;
}

QString pieceText(double piece, const QLocale& locale)
{
    return piece == 0.0 ? kCurveHereText : NumberText::format(piece, locale);
}

}  // namespace

ConnectionResult gleisverb_berechnen(const ConnectionInput& input, const QLocale& locale)
{
    ConnectionResult result;

    ConnectionFailure why = ConnectionFailure::None;
    result.radius1 = radiusText(input.track1, locale, ConnectionFailure::CurveAngle1, why);
    if (!result.radius1)
        return failure(result, why);
    result.radius2 = radiusText(input.track2, locale, ConnectionFailure::CurveAngle2, why);
    if (!result.radius2)
        return failure(result, why);

    const std::optional<TrackValues> track1 = trackValues(input.track1, *result.radius1);
    const std::optional<TrackValues> track2 = trackValues(input.track2, *result.radius2);
    if (!track1 || !track2)
        return failure(result, ConnectionFailure::Uncomputable);
    std::optional<TrackEnd> end1 = connectionEnd(*track1);
    std::optional<TrackEnd> end2 = connectionEnd(*track2);
    if (!end1 || !end2)
        return failure(result, ConnectionFailure::Uncomputable);
    end1->direction = normalisedDirection(end1->direction);
    end2->direction = normalisedDirection(end2->direction);
    double d1 = 0.0;
    double d2 = 0.0;
    const ConnectionFailure unmet = distancesToMeeting(*end1, *end2, d1, d2);
    if (unmet != ConnectionFailure::None)
        return failure(result, unmet);
    const double delta = std::fabs(end2->direction - end1->direction);
    const double halfTurn = std::tan(Angles::ToRadians(delta / 2.0));

    // The track farther from the meeting point gets the straight piece, the
    // curve starts where both are equally far away.
    double piece1 = 0.0;
    double piece2 = 0.0;
    double radius = 0.0;
    if (d1 > d2) {
        piece1 = NumberText::round4(d1 - d2);
        radius = NumberText::round4(d2 * halfTurn);
    } else {
        piece2 = NumberText::round4(d2 - d1);
        radius = NumberText::round4(d1 * halfTurn);
    }
    const auto withinReach = [](double piece) { return piece >= 0.0 && piece < 100.0; };
    if (!std::isfinite(radius))
        return failure(result, ConnectionFailure::Uncomputable);
    if (!withinReach(piece1) || !withinReach(piece2))
        return failure(result, ConnectionFailure::TooLong);

    const int pieces = std::clamp(input.pieces, kMinPieces, kMaxPieces);
    result.track1 = pieceText(piece1, locale);
    result.track2 = pieceText(piece2, locale);
    result.radius = NumberText::format(std::fabs(radius), locale);
    result.pieceAngle = NumberText::format(NumberText::round4(-((180.0 - delta) / pieces)), locale);
    result.colour = Qt::black;
    return result;
}

int gleisverb_bild(bool track1AtStart, bool track2AtStart)
{
    if (!track1AtStart && !track2AtStart)
        return 101;
    if (track1AtStart && track2AtStart)
        return 102;
    if (!track1AtStart && track2AtStart)
        return 103;
    return 104;
}

}  // namespace TrackConnection
