#include "geometry/TrackConnection.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QLocale>

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Track 1 straight from (0, 0) eastwards, 60 m, connected at "Ende"; track 2
// straight, 60 m, "Ende", at `x2`, `y2` in direction `direction2`.
ConnectionInput tracks(const QString& x2, const QString& y2, const QString& direction2, int pieces = 1)
{
    ConnectionInput input;
    input.track2.x = x2;
    input.track2.y = y2;
    input.track2.direction = direction2;
    input.pieces = pieces;
    return input;
}

struct Shown {
    QString track1, track2, radius, pieceAngle;
};

void expectShown(const ConnectionResult& result, const Shown& expected, const char* what)
{
    EXPECT_FALSE(result.failure.failed()) << what;
    EXPECT_EQ(result.track1, expected.track1) << what;
    EXPECT_EQ(result.track2, expected.track2) << what;
    EXPECT_EQ(result.radius, expected.radius) << what;
    EXPECT_EQ(result.pieceAngle, expected.pieceAngle) << what;
    EXPECT_EQ(result.colour, QColor(Qt::black)) << what;
}

// Why the failure display is shown, as the command line says it.
const QString kCurveAngle1 = QStringLiteral("the curve angle of track 1 is empty or not a number");
const QString kCurveAngle2 = QStringLiteral("the curve angle of track 2 is empty or not a number");
const QString kUncomputable = QStringLiteral("a step cannot be computed: a number is too large or a division by zero");
const QString kParallel = QStringLiteral("the directions of the two tracks are parallel, their lines never meet");
const QString kTooLong = QStringLiteral("the straight piece would be 100 m or longer");

void expectFailureDisplay(const ConnectionResult& result, const QString& why, const char* what)
{
    EXPECT_TRUE(result.failure.failed()) << what;
    EXPECT_EQ(result.failure.english(), why) << what;
    // The window names no reason: its boxes show what the failure says in German.
    EXPECT_EQ(result.failure.german(), QStringLiteral("Berechnung nicht möglich")) << what;
    EXPECT_EQ(result.track1, QStringLiteral("Berechnung nicht möglich")) << what;
    EXPECT_EQ(result.track2, QStringLiteral("Berechnung nicht möglich")) << what;
    EXPECT_EQ(result.radius, QStringLiteral("Berechnung nicht möglich")) << what;
    EXPECT_EQ(result.pieceAngle, QString()) << what;
    EXPECT_EQ(result.colour, QColor(255, 0, 0)) << what;
}

TEST(TrackConnection, JoinsTwoStraightTracksAtRightAngles)
{
    for (const QLocale& locale : {kGerman, kEnglish}) {
        expectShown(TrackConnection::gleisverb_berechnen(tracks("100", "120", "270"), locale),
                    {"Kurve hier dran", "20", "40", "90"}, "n = 1");
        expectShown(TrackConnection::gleisverb_berechnen(tracks("100", "120", "270", 3), locale),
                    {"Kurve hier dran", "20", "40", "30"}, "n = 3");
        expectShown(TrackConnection::gleisverb_berechnen(tracks("100", "100", "270"), locale),
                    {"Kurve hier dran", "Kurve hier dran", "40", "90"}, "equal distances");
        const ConnectionResult straight = TrackConnection::gleisverb_berechnen(tracks("100", "120", "270"), locale);
        EXPECT_EQ(straight.radius1, QStringLiteral("0"));
        EXPECT_EQ(straight.radius2, QStringLiteral("0"));
    }
}

TEST(TrackConnection, TheTrackFartherFromTheMeetingPointGetsThePiece)
{
    // Track 2 ends close to where the two lines meet; track 1 is the farther one.
    ConnectionInput input;
    input.track1.length = QStringLiteral("10");
    input.track2.x = QStringLiteral("50");
    input.track2.y = QStringLiteral("30");
    input.track2.direction = QStringLiteral("270");
    input.track2.length = QStringLiteral("20,5");
    const ConnectionResult result = TrackConnection::gleisverb_berechnen(input, kGerman);
    // P1 = (10, 0), P2 = (50, 9,5), S = (50, 0): d1 = 40, d2 = 9,5.
    expectShown(result, {"30,5", "Kurve hier dran", "9,5", "90"}, "piece on track 1");
}

TEST(TrackConnection, ACurvedTrackIsConnectedAtTheEndOfItsArc)
{
    // A quarter circle of 60 m from (0, 0) eastwards ends at (R, R) heading north;
    // track 2 ends at (140, 100) heading west.
    ConnectionInput input;
    input.track1.curveAngle = QStringLiteral("90");
    input.track2.x = QStringLiteral("200");
    input.track2.y = QStringLiteral("100");
    input.track2.direction = QStringLiteral("180");
    const ConnectionResult german = TrackConnection::gleisverb_berechnen(input, kGerman);
    EXPECT_EQ(german.radius1, QStringLiteral("38,1971863420549"));
    expectShown(german, {"Kurve hier dran", "40", "61,8028", "-90"}, "German");
    const ConnectionResult english = TrackConnection::gleisverb_berechnen(input, kEnglish);
    EXPECT_EQ(english.radius1, QStringLiteral("38.1971863420549"));
    expectShown(english, {"Kurve hier dran", "40", "61.8028", "-90"}, "English");
}

TEST(TrackConnection, RadiusTextHasFifteenDigitsAndIsNotRounded)
{
    ConnectionInput input = tracks("100", "120", "270");
    input.track1.curveAngle = QStringLiteral("15");
    input.track2.curveAngle = QStringLiteral("-15");
    const ConnectionResult german = TrackConnection::gleisverb_berechnen(input, kGerman);
    EXPECT_EQ(german.radius1, QStringLiteral("229,18311805233"));
    EXPECT_EQ(german.radius2, QStringLiteral("-229,18311805233"));
    const ConnectionResult english = TrackConnection::gleisverb_berechnen(input, kEnglish);
    EXPECT_EQ(english.radius1, QStringLiteral("229.18311805233"));
}

TEST(TrackConnection, ACurveAngleTypedWithEitherSeparatorWorksInBothLocales)
{
    // The zero test reads the text as the system does (a point groups digits
    // on German systems), the radius itself is computed from ToDouble.
    for (const char* angle : {"7.5", "7,5"}) {
        ConnectionInput input = tracks("100", "120", "270");
        input.track1.curveAngle = QString::fromLatin1(angle);
        EXPECT_EQ(TrackConnection::gleisverb_berechnen(input, kGerman).radius1, QStringLiteral("458,366236104659"))
            << angle;
        EXPECT_EQ(TrackConnection::gleisverb_berechnen(input, kEnglish).radius1, QStringLiteral("458.366236104659"))
            << angle;
    }
}

TEST(TrackConnection, ConnectingAtTheStartTurnsTheDirection)
{
    // Track 2 starts at (100, 60) heading north: connected at its start, its
    // outward direction is south, exactly as in the right-angle case.
    ConnectionInput input = tracks("100", "60", "90");
    input.track2.atStart = true;
    expectShown(TrackConnection::gleisverb_berechnen(input, kGerman), {"Kurve hier dran", "20", "40", "90"},
                "track 2 at Anfang");
    input.track2.atStart = false;
    // At its end, (100, 120) heading north, the same track is 80 m further off.
    expectShown(TrackConnection::gleisverb_berechnen(input, kGerman), {"Kurve hier dran", "80", "40", "-90"},
                "track 2 at Ende");
}

TEST(TrackConnection, ShowsTheFailureDisplay)
{
    expectFailureDisplay(TrackConnection::gleisverb_berechnen(tracks("300", "100", "270"), kGerman), kTooLong,
                         "200 m piece");
    // 100 m exactly is already too long.
    expectFailureDisplay(TrackConnection::gleisverb_berechnen(tracks("100", "200", "270"), kGerman), kTooLong,
                         "100 m piece");
    expectShown(TrackConnection::gleisverb_berechnen(tracks("100", "199,9999", "270"), kGerman),
                {"Kurve hier dran", "99,9999", "40", "90"}, "just below 100 m");
    expectFailureDisplay(TrackConnection::gleisverb_berechnen(tracks("100", "50", "0"), kGerman), kParallel,
                         "both directions 0");
    expectFailureDisplay(TrackConnection::gleisverb_berechnen(ConnectionInput(), kEnglish), kParallel,
                         "the initial inputs");
    ConnectionInput tooLarge = tracks("1e400", "120", "270");
    expectFailureDisplay(TrackConnection::gleisverb_berechnen(tooLarge, kGerman), kUncomputable, "x2 too large");
}

TEST(TrackConnection, ACurveAngleThatIsNoNumberStopsBeforeTheRadiusIsWritten)
{
    for (const char* angle : {"", "abc", "5°"}) {
        ConnectionInput first = tracks("100", "120", "270");
        first.track1.curveAngle = QString::fromUtf8(angle);
        const ConnectionResult result1 = TrackConnection::gleisverb_berechnen(first, kGerman);
        expectFailureDisplay(result1, kCurveAngle1, angle);
        EXPECT_FALSE(result1.radius1.has_value());
        EXPECT_FALSE(result1.radius2.has_value());

        ConnectionInput second = tracks("100", "120", "270");
        second.track1.curveAngle = QStringLiteral("15");
        second.track2.curveAngle = QString::fromUtf8(angle);
        const ConnectionResult result2 = TrackConnection::gleisverb_berechnen(second, kGerman);
        expectFailureDisplay(result2, kCurveAngle2, angle);
        EXPECT_EQ(result2.radius1, QStringLiteral("229,18311805233"));
        EXPECT_FALSE(result2.radius2.has_value());
    }
    // A curve angle that is a number for the system but 0 for the tolerant
    // reading (which does not skip a carriage return) cannot be divided by.
    ConnectionInput zero = tracks("100", "120", "270");
    zero.track1.curveAngle = QStringLiteral("\r5");
    expectFailureDisplay(TrackConnection::gleisverb_berechnen(zero, kEnglish), kUncomputable, "angle reads 0");
}

TEST(TrackConnection, DirectionsAreBroughtIntoOneTurn)
{
    // Whole turns added to either direction change nothing.
    for (const char* direction : {"-90", "630", "990", "-450"}) {
        expectShown(TrackConnection::gleisverb_berechnen(tracks("100", "120", QString::fromLatin1(direction)), kGerman),
                    {"Kurve hier dran", "20", "40", "90"}, direction);
    }
    // Directions far beyond one turn end in reasonable time.
    const ConnectionResult far = TrackConnection::gleisverb_berechnen(tracks("100", "120", "1e300"), kGerman);
    EXPECT_FALSE(far.track1.isEmpty());
}

TEST(TrackConnection, ThePieceCountDividesTheCurveAngle)
{
    const QString expected[] = {"90", "45", "30", "22,5", "18", "15", "12,8571", "11,25", "10", "9"};
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(TrackConnection::gleisverb_berechnen(tracks("100", "120", "270", n), kGerman).pieceAngle,
                  expected[n - 1])
            << n;
    }
}

TEST(TrackConnection, PictureFollowsTheOptions)
{
    EXPECT_EQ(TrackConnection::gleisverb_bild(false, false), 101);
    EXPECT_EQ(TrackConnection::gleisverb_bild(true, true), 102);
    EXPECT_EQ(TrackConnection::gleisverb_bild(false, true), 103);
    EXPECT_EQ(TrackConnection::gleisverb_bild(true, false), 104);
}

}  // namespace
