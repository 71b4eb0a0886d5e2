#include "geometry/OverlandLine.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <cmath>

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedKingdom);

struct OverlandCase {
    const char* distance;
    const char* left;
    const char* right;
    const char* leftSlope;  // German texts; the English ones have a point instead of the comma
    const char* rightSlope;
    const char* middleHeight;
};

QString english(const char* german)
{
    return QString::fromUtf8(german).replace(QLatin1Char(','), QLatin1Char('.'));
}

TEST(OverlandLine, ComputesSlopesAndMiddleHeightInBothLocales)
{
    const OverlandCase cases[] = {
        {"180", "8", "8", "1,8032", "1,8032", "5,1681"},
        {"180", "8", "10", "1,1666", "2,4398", "6,1681"},
        {"180", "10", "8", "2,4398", "1,1666", "6,1681"},  // the slopes swap, the middle stays
        {"100", "8", "8", "3,2433", "3,2433", "5,1712"},
        // A distance of 0 cannot be divided by: both slopes 0, the middle is the mean.
        {"", "8", "10", "0", "0", "9"},
        {"0", "8", "9", "0", "0", "8,5"},
        {"abc", "8", "8", "0", "0", "8"},
        // Too large a distance reads as nothing, like an empty box.
        {"1e400", "8", "10", "0", "0", "9"},
        // So small that the divisions overflow: those steps stay 0.
        {"1e-320", "8", "10", "0", "0", "9"},
    };
    for (const OverlandCase& c : cases) {
        const OverlandInput input{QString::fromUtf8(c.distance), QString::fromUtf8(c.left), QString::fromUtf8(c.right)};
        const OverlandResult german = OverlandLine::ueberlandl_berechnen(input, kGerman);
        EXPECT_EQ(german.leftSlope, QString::fromUtf8(c.leftSlope)) << c.distance << " " << c.left << " " << c.right;
        EXPECT_EQ(german.rightSlope, QString::fromUtf8(c.rightSlope)) << c.distance;
        EXPECT_EQ(german.middleHeight, QString::fromUtf8(c.middleHeight)) << c.distance;
        const OverlandResult inEnglish = OverlandLine::ueberlandl_berechnen(input, kEnglish);
        EXPECT_EQ(inEnglish.leftSlope, english(c.leftSlope)) << c.distance;
        EXPECT_EQ(inEnglish.rightSlope, english(c.rightSlope)) << c.distance;
        EXPECT_EQ(inEnglish.middleHeight, english(c.middleHeight)) << c.distance;
    }
}

TEST(OverlandLine, ReadsTheDistanceAsTyped)
{
    const auto slopes = [](const char* distance) {
        const OverlandResult result =
            OverlandLine::ueberlandl_berechnen({QString::fromUtf8(distance), "8", "10"}, kGerman);
        return result.leftSlope + QLatin1Char('/') + result.rightSlope + QLatin1Char('/') + result.middleHeight;
    };
    EXPECT_EQ(slopes("12,5"), slopes("12.5"));
    EXPECT_EQ(slopes("1,2,3"), slopes("1.2"));
    EXPECT_EQ(slopes("1 80"), slopes("180"));
    EXPECT_EQ(slopes(" 180m"), slopes("180"));
    EXPECT_NE(slopes("12,5"), slopes("125"));
}

TEST(OverlandLine, ResultsAreRoundedToFourPlacesBeforeTheyAreShown)
{
    // Every slope and the middle height carry at most four decimals.
    for (const char* distance : {"7", "33,3", "180", "555", "1234,5678"}) {
        const OverlandValues values = OverlandLine::compute({QString::fromUtf8(distance), "3", "11"});
        for (double value : {values.leftSlope, values.rightSlope, values.middleHeight}) {
            const double scaled = value * 10000.0;
            EXPECT_NEAR(scaled, std::round(scaled), 1e-6) << distance << " " << value;
        }
    }
}

}  // namespace
