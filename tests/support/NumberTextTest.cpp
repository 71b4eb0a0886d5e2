#include "support/NumberText.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// Both locales are fixed here, so the results do not depend on the settings of the machine.
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

struct ReadCase {
    const char* text;
    double expected;
};

TEST(ToDouble, ReadsTheLeadingNumberTheTolerantWay)
{
    // In the fifth of the longer rows, " \t\n-1 2.5e1", the blanks drop out and leave -12.5e1 =
    // -125. An exponent that has no digits is given up, and the number before it still counts.
    const ReadCase cases[] = {
        {"180", 180.0},
        {"12,5", 12.5},
        {"12.5", 12.5},
        {"1,2,3", 1.2},  // only the first comma is a decimal point
        {"1,5e3", 1500.0},
        {"1 80", 180.0},  // blanks between digits are skipped
        {" \t\n-1 2.5e1", -125.0},
        {"- 5", -5.0},
        {"+7", 7.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"1.2.3", 1.2},   // at most one decimal point
        {"12abc", 12.0},  // the leading number only
        {"1D2", 100.0},   // D is an exponent letter as E is
        {"1d-2", 0.01},
        {"2E+3", 2000.0},
        {"1e", 1.0},  // an exponent letter without digits ends the number
        {"1e+x", 1.0},
        {"abc", 0.0},  // no number gives 0
        {"", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"--5", 0.0},
        {"\r5", 0.0},     // only blanks, tabs and line feeds are skipped
        {"1e-400", 0.0},  // too small is zero, not a failure
        {"0e99999999999999999999", 0.0},
        {"00000000000000000000000000012.5", 12.5},
    };
    for (const ReadCase& c : cases) {
        QString text = QString::fromUtf8(c.text);
        const std::optional<double> value = ToDouble(text);
        // Text without a number gives the value 0, not an empty result; an empty result is kept
        // for overflow.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.expected) << c.text;
    }
}

TEST(ToDouble, ChangesOnlyTheFirstCommaOfTheCallersText)
{
    QString text = QStringLiteral("1,2,3");
    ToDouble(text);
    // The first comma becomes a point in the caller's own string, and the second stays.
    EXPECT_EQ(text, QStringLiteral("1.2,3"));
    QString unchanged = QStringLiteral("42");
    ToDouble(unchanged);
    EXPECT_EQ(unchanged, QStringLiteral("42"));
}

TEST(ToDouble, ReportsANumberTooLargeForADouble)
{
    // The last text is 1.7976931348623159e308 written with a whole-number mantissa, just above the
    // largest double.
    for (const char* text : {"1e400", "-1e400", "1D309", "1e99999999999999999999", "17976931348623159e292"}) {
        QString s = QString::fromLatin1(text);
        EXPECT_FALSE(ToDouble(s).has_value()) << text;
    }
    // Overflow must be noticed without an exponent too: this is 1e400 written out in digits.
    QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    EXPECT_FALSE(ToDouble(huge).has_value());
    QString tiny = QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    // An empty optional is not equal to 0.0, so this also proves that a number too small is no
    // failure.
    EXPECT_EQ(ToDouble(tiny), 0.0);
    QString largest = QStringLiteral("1.7976931348623157e308");
    EXPECT_EQ(ToDouble(largest), std::numeric_limits<double>::max());
}

TEST(ToDouble, TheLocalePlaysNoPart)
{
    // Remembers the default locale, which holds for the whole program; without restoring it below,
    // later tests would run under the German one.
    const QLocale before;
    QLocale::setDefault(kGerman);
    // In German the point groups thousands, so reading by the locale would give 1000 here.
    QString german = QStringLiteral("1.000");
    EXPECT_EQ(ToDouble(german), 1.0);
    QLocale::setDefault(before);
}

TEST(NumberTextReadInLocale, ReadsAsTheSystemConvertsForTheLocale)
{
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral("1,5"), kGerman), 1.5);
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral(" 0 "), kGerman), 0.0);
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral("0,0"), kGerman), 0.0);
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral("1.000,5"), kGerman), 1000.5);
    // Group separators are ignored wherever they stand.
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral("7.5"), kGerman), 75.0);
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral("-15"), kGerman), -15.0);
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral("1.5"), kEnglish), 1.5);
    // The same text as in the first check reads as 15 in English, where the comma only groups
    // digits.
    EXPECT_EQ(NumberText::readInLocale(QStringLiteral("1,5"), kEnglish), 15.0);
    for (const char* text : {"", "   ", "abc", "5abc", "1e400", "inf", "nan"}) {
        EXPECT_FALSE(NumberText::readInLocale(QString::fromLatin1(text), kGerman).has_value()) << text;
        EXPECT_FALSE(NumberText::readInLocale(QString::fromLatin1(text), kEnglish).has_value()) << text;
    }
}

struct FormatCase {
    double value;
    const char* german;
    const char* english;
};

TEST(NumberTextFormat, ShortestTextWithFifteenDigitsAndTheLocalesSeparator)
{
    // The plain form reaches up to 15 digits before the separator and down to 0.0001; beyond that
    // an exponent of at least two digits is used. So 123456789012345 stays plain while 1e15
    // becomes 1E+15. Negative zero loses its sign.
    const FormatCase cases[] = {
        {1.8032, "1,8032", "1.8032"},
        {40.0, "40", "40"},
        {-90.0, "-90", "-90"},
        {0.1 + 0.2, "0,3", "0.3"},  // 0.30000000000000004: 15 digits show 0.3
        {1.0 / 3.0, "0,333333333333333", "0.333333333333333"},
        {2.0 / 3.0, "0,666666666666667", "0.666666666666667"},
        {180.0 * 60.0 / (15.0 * 3.14159265358979), "229,18311805233",
         "229.18311805233"},                    // 229.1831180523293: the trailing zero of 15 digits dropped
        {1234567.5, "1234567,5", "1234567.5"},  // no group separators
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1234567890123456.0, "1,23456789012346E+15", "1.23456789012346E+15"},
        {1e15, "1E+15", "1E+15"},
        {0.0001, "0,0001", "0.0001"},
        {0.00001, "1E-05", "1E-05"},
        {-0.0, "0", "0"},
        {0.0, "0", "0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(NumberText::format(c.value, kGerman), QString::fromUtf8(c.german)) << c.german;
        EXPECT_EQ(NumberText::format(c.value, kEnglish), QString::fromUtf8(c.english)) << c.english;
    }
}

TEST(NumberTextFormat, TheTextReadsBackToTheSameFifteenDigits)
{
    for (double value : {229.18311805232929, -1.0 / 7.0, 6.02214076e23, 1.5e-10}) {
        QString text = NumberText::format(value, kGerman);
        const std::optional<double> back = ToDouble(text);
        ASSERT_TRUE(back.has_value());
        // The texts are compared, not the doubles, because 15 digits do not always lead back to
        // the identical double.
        EXPECT_EQ(NumberText::format(*back, kGerman), NumberText::format(value, kGerman));
        // The quotient measures the relative error, so one tolerance serves 6e23 and 1.5e-10
        // alike.
        EXPECT_NEAR(*back / value, 1.0, 1e-14);
    }
}

struct RoundCase {
    double value;
    double expected;
};

TEST(NumberTextRound, HalvesGoToTheEvenNeighbour)
{
    // A number such as 2.00005 has no exact double, so the tie has to be recognised in its decimal
    // digits. In 1.23445 the kept 4 is even and stays; in 1.23455 the kept 5 is odd and goes up to
    // 1.2346.
    const RoundCase cases[] = {
        {2.00005, 2.0},     // a tie: the kept digit 0 is even
        {2.00015, 2.0002},  // a tie: 1 is odd, so up
        {2.00025, 2.0002},
        {-2.00015, -2.0002},
        {-2.00025, -2.0002},
        {1.23445, 1.2344},
        {1.23455, 1.2346},
        {0.00005, 0.0},
        {0.00015, 0.0002},
        {9.99995, 10.0},  // the carry runs through every digit
        {-9.99995, -10.0},
        {1.80316, 1.8032},
        {1.80314, 1.8031},
        {0.000049999, 0.0},
        {0.00000001, 0.0},
        {12345.0, 12345.0},
        {1234567890.00005, 1234567890.0},  // 15 significant digits, a tie
        {1234567890.00015, 1234567890.0002},
    };
    // Compared exactly: the result must be the same double as the short decimal literal.
    for (const RoundCase& c : cases)
        EXPECT_EQ(NumberText::round4(c.value), c.expected) << c.value;
}

// Cut to 15 digits, 2.000050000000001 would look like the tie 2.00005 and go down to 2.0. The
// expected 2.0001 shows that the further digits count.
TEST(NumberTextRound, ValuesWithMoreThanFifteenDigitsAreNoTies)
{
    // Sixteen and more significant digits: the double lies beside the half,
    // and rounding follows the side it lies on.
    EXPECT_EQ(NumberText::round4(2.000050000000001), 2.0001);
    EXPECT_EQ(NumberText::round4(2.0000499999999996), 2.0);
    EXPECT_EQ(NumberText::round4(-2.000050000000001), -2.0001);
    EXPECT_EQ(NumberText::round4(123456789.123456789), 123456789.1235);
    EXPECT_EQ(NumberText::round4(0.1 + 0.2), 0.3);
    // Beyond the places a double still has, the value stays as it is.
    EXPECT_EQ(NumberText::round4(12345678901234567.0), 12345678901234567.0);
    // Huge and infinite values must come through unchanged.
    EXPECT_EQ(NumberText::round4(1e300), 1e300);
    EXPECT_TRUE(std::isinf(NumberText::round4(std::numeric_limits<double>::infinity())));
    EXPECT_EQ(NumberText::format(NumberText::round4(123456789.123456789), kGerman), QStringLiteral("123456789,1235"));
    // Rounding a small negative number gives zero, which must not be shown as "-0".
    EXPECT_EQ(NumberText::format(NumberText::round4(-0.00001), kGerman), QStringLiteral("0"));
}

TEST(NumberTextRound, OtherPlaces)
{
    EXPECT_EQ(NumberText::roundHalfEven(2.5, 0), 2.0);
    EXPECT_EQ(NumberText::roundHalfEven(3.5, 0), 4.0);
    EXPECT_EQ(NumberText::roundHalfEven(0.5, 0), 0.0);
    // 0.125 is an exact tie and keeps its even 2, while the odd 3 of 0.135 goes up to 4.
    EXPECT_EQ(NumberText::roundHalfEven(0.125, 2), 0.12);
    EXPECT_EQ(NumberText::roundHalfEven(0.135, 2), 0.14);
}

}  // namespace
