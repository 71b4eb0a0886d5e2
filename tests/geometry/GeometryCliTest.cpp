/*
 * Runs the command line program as a separate process and checks its subcommands overland and
 * connect from outside, by exit code, standard output and standard error. Tests pass arguments and
 * locale variables to cli(), and json() parses the output where numbers matter. Plain output
 * follows the locale, while JSON output has to be the same text under German and English. Exit
 * code 0 stands for a result, 1 for a connection that cannot be computed, 2 for wrong usage.
 */
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// LC_ALL outranks LC_NUMERIC and LANG on POSIX systems. With the three set alike, a value
// inherited from the machine that runs the tests cannot win.
const QStringList kGerman{QStringLiteral("LC_ALL=de_DE.UTF-8"), QStringLiteral("LANG=de_DE.UTF-8"),
                          QStringLiteral("LC_NUMERIC=de_DE.UTF-8")};
const QStringList kEnglish{QStringLiteral("LC_ALL=en_US.UTF-8"), QStringLiteral("LANG=en_US.UTF-8"),
                           QStringLiteral("LC_NUMERIC=en_US.UTF-8")};

TestEnvironment::ProcessResult cli(const QStringList& arguments, const QStringList& environment)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 60000, environment);
}

// Parses the output as a JSON object. The checks are EXPECT because ASSERT needs a function that
// returns void. After a parse error the returned object is empty, so the caller's own checks fail
// and nothing crashes.
QJsonObject json(const TestEnvironment::ProcessResult& result)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(result.out);
    EXPECT_TRUE(document.isObject()) << qPrintable(result.out);
    return document.object();
}

TEST(OverlandCli, PrintsTheTabsTextsInTheEnvironmentsLocale)
{
    const auto german = cli({"overland", "180", "8", "10"}, kGerman);
    ASSERT_EQ(german.exitCode, 0) << qPrintable(german.err);
    EXPECT_EQ(german.out, QStringLiteral("left slope: 1,1666\nright slope: 2,4398\nmiddle height: 6,1681\n"));

    const auto english = cli({"overland", "180", "8", "10"}, kEnglish);
    ASSERT_EQ(english.exitCode, 0) << qPrintable(english.err);
    EXPECT_EQ(english.out, QStringLiteral("left slope: 1.1666\nright slope: 2.4398\nmiddle height: 6.1681\n"));
}

// Scripts read numbers, whatever the locale: the results are JSON numbers.
TEST(OverlandCli, JsonHoldsTheThreeResultsAsNumbersInEveryLocale)
{
    struct Case {
        QStringList arguments;
        double left;
        double right;
        double middle;
    };
    // The arguments are distance, left height and right height. In the last row the slopes are 0
    // and the middle is the mean, (8 + -2) / 2 = 3; the row also shows that -2 is taken as a
    // height and not as an option.
    const Case cases[] = {
        {{"180", "8", "8"}, 1.8032, 1.8032, 5.1681},
        {{"100", "8", "8"}, 3.2433, 3.2433, 5.1712},
        {{"180", "10", "8"}, 2.4398, 1.1666, 6.1681},
        {{"", "8", "-2"}, 0, 0, 3},  // an empty distance, a negative height
    };
    for (const Case& c : cases) {
        const auto english = cli(QStringList{"overland", "--json"} + c.arguments, kEnglish);
        ASSERT_EQ(english.exitCode, 0) << qPrintable(english.err);
        const QJsonObject object = json(english);
        EXPECT_EQ(object.size(), 3);
        // Compared without a tolerance: the JSON has to carry the value rounded to four places,
        // such as 1.8032, with no further digits.
        EXPECT_EQ(object.value("leftSlope"), QJsonValue(c.left)) << qPrintable(english.out);
        EXPECT_EQ(object.value("rightSlope"), QJsonValue(c.right)) << qPrintable(english.out);
        EXPECT_EQ(object.value("middleHeight"), QJsonValue(c.middle)) << qPrintable(english.out);
        EXPECT_EQ(cli(QStringList{"overland", "--json"} + c.arguments, kGerman).out, english.out);
    }
    EXPECT_EQ(cli({"overland", "--json", "180", "8", "8"}, kGerman).out,
              QStringLiteral("{\"leftSlope\":1.8032,\"middleHeight\":5.1681,\"rightSlope\":1.8032}\n"));
    // Typed the way the box reads it: a decimal comma in any locale.
    EXPECT_EQ(cli({"overland", "--json", "12,5", "8", "10"}, kEnglish).out,
              cli({"overland", "--json", "12.5", "8", "10"}, kEnglish).out);
}

TEST(OverlandCli, UsageErrors)
{
    for (const QStringList& arguments :
         {QStringList{"overland"}, QStringList{"overland", "180", "8"}, QStringList{"overland", "1", "2", "3", "4"},
          QStringList{"overland", "--yaml", "180", "8", "8"}}) {
        const auto result = cli(arguments, kEnglish);
        EXPECT_EQ(result.exitCode, 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(result.err.contains("usage: trassomat-cli overland")) << qPrintable(result.err);
        // Standard output stays empty on wrong usage, so a script reading it does not take the
        // usage text for a result.
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST(ConnectCli, PrintsTheTabsTextsInTheEnvironmentsLocale)
{
    // A value may follow its option or stand after an equals sign; both forms are mixed here.
    // Track 1 bends by 15 degrees over a length of 60, so its radius is 60 * 180 / (15 * pi) =
    // 229.183. Track 2 is straight and shows 0.
    const QStringList arguments{"connect",    "--x2",     "100", "--y2",     "120",
                                "--dir2=270", "--angle1", "15",  "--pieces", "3"};
    const auto german = cli(arguments, kGerman);
    ASSERT_EQ(german.exitCode, 0) << qPrintable(german.err);
    EXPECT_TRUE(german.out.startsWith(QStringLiteral("radius 1: 229,18311805233\nradius 2: 0\n")))
        << qPrintable(german.out);
    const auto english = cli(arguments, kEnglish);
    EXPECT_TRUE(english.out.startsWith(QStringLiteral("radius 1: 229.18311805233\nradius 2: 0\n")))
        << qPrintable(english.out);

    // Track 1 runs from (0, 0) to (60, 0), track 2 from (100, 120) south to (100, 60). Their lines
    // cross at (100, 0), 40 and 60 away. The shorter distance becomes the radius of the 90 degree
    // curve, which starts right at track 1, and track 2 needs 60 - 40 = 20 more.
    const auto plain = cli({"connect", "--x2", "100", "--y2", "120", "--dir2", "270"}, kGerman);
    EXPECT_EQ(plain.out, QStringLiteral("radius 1: 0\nradius 2: 0\ntrack 1: Kurve hier dran\ntrack 2: 20\n"
                                        "radius: 40\npiece angle: 90\n"));
}

// Numbers are JSON numbers in every locale; the texts the boxes show instead
// of a number stay texts.
TEST(ConnectCli, JsonHoldsNumbersAsNumbersAndTextsAsTexts)
{
    const QJsonValue curveHere(QStringLiteral("Kurve hier dran"));
    const QJsonValue failedText(QStringLiteral("Berechnung nicht möglich"));
    struct Case {
        QStringList arguments;
        QJsonValue track1;
        QJsonValue track2;
        QJsonValue radius;
        QJsonValue pieceAngle;
        bool failed;
    };
    // Three pieces split the 90 degrees into 30 each. With y2 at 100 both ends are 40 from the
    // crossing, so neither track needs a straight. In the last row --dir2 is left out, and the two
    // tracks run parallel.
    const Case cases[] = {
        {{"--x2", "100", "--y2", "120", "--dir2", "270"}, curveHere, 20, 40, 90, false},
        {{"--x2", "100", "--y2", "120", "--dir2", "270", "--pieces", "3"}, curveHere, 20, 40, 30, false},
        {{"--x2", "100", "--y2", "100", "--dir2", "270"}, curveHere, curveHere, 40, 90, false},
        // Track 2 given by its start, connected there: the same as above.
        {{"--x2", "100", "--y2", "60", "--dir2", "90", "--start2"}, curveHere, 20, 40, 90, false},
        // The emptied curve angle box stays an empty text.
        {{"--x2", "300", "--y2", "100", "--dir2", "270"}, failedText, failedText, failedText, QStringLiteral(""), true},
        {{"--x2", "100", "--y2", "50"}, failedText, failedText, failedText, QStringLiteral(""), true},
    };
    for (const Case& c : cases) {
        const auto result = cli(QStringList{"connect", "--json"} + c.arguments, kGerman);
        // A failed calculation still writes a full JSON object to standard output; the exit code 1
        // and the message on standard error go with it.
        EXPECT_EQ(result.exitCode, c.failed ? 1 : 0) << qPrintable(c.arguments.join(' '));
        const QJsonObject object = json(result);
        EXPECT_EQ(object.size(), 7);
        EXPECT_EQ(object.value("radius1"), QJsonValue(0));
        EXPECT_EQ(object.value("radius2"), QJsonValue(0));
        EXPECT_EQ(object.value("track1"), c.track1) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(object.value("track2"), c.track2) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(object.value("radius"), c.radius) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(object.value("pieceAngle"), c.pieceAngle) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(object.value("failed"), QJsonValue(c.failed));
        if (c.failed) {
            EXPECT_TRUE(result.err.contains("no connection")) << qPrintable(result.err);
        }
        EXPECT_EQ(cli(QStringList{"connect", "--json"} + c.arguments, kEnglish).out, result.out);
    }
    // The radius of a curve as the box shows it, 15 significant digits, as a number.
    const auto curved =
        cli({"connect", "--json", "--x2", "100", "--y2", "120", "--dir2=270", "--angle1", "15"}, kGerman);
    // No quote after the colon means a number and not a text, and the comma at the end shows that
    // no further digits follow.
    EXPECT_TRUE(curved.out.contains(QStringLiteral("\"radius1\":229.18311805233,"))) << qPrintable(curved.out);
}

TEST(ConnectCli, NumbersAreReadAsTypedAndWrittenInTheLocale)
{
    // Track 1 ends at (10, 0), track 2 at (50, 30 - 20.5), which is (50, 9.5). The crossing at
    // (50, 0) is 40 and 9.5 away, so the radius is 9.5 and track 1 needs 40 - 9.5 = 30.5 more.
    const QStringList arguments{"connect", "--json", "--length1", "10",        "--x2", "50",
                                "--y2=30", "--dir2", "270",       "--length2", "20,5"};
    EXPECT_EQ(json(cli(arguments, kGerman)).value("track1"), QJsonValue(30.5));
    EXPECT_EQ(json(cli(arguments, kEnglish)).value("track1"), QJsonValue(30.5));
    // A negative value follows its option.
    const auto negative =
        cli({"connect", "--json", "--x1", "-40", "--x2", "60", "--y2", "120", "--dir2", "270"}, kEnglish);
    EXPECT_EQ(json(negative).value("track2"), QJsonValue(20));
    // A curve angle that is no number shows the failure display without a radius.
    const auto noAngle =
        cli({"connect", "--json", "--angle1", "", "--x2", "100", "--y2", "120", "--dir2", "270"}, kGerman);
    EXPECT_EQ(noAngle.exitCode, 1);
    EXPECT_TRUE(json(noAngle).value("failed").toBool());
    EXPECT_TRUE(noAngle.err.contains("curve angle of track 1")) << qPrintable(noAngle.err);
}

TEST(ConnectCli, UsageErrors)
{
    // The piece count has to lie within 1 to 10; 0 and 11 are the nearest values outside. A bad
    // count is wrong usage with exit code 2, while an empty curve angle is a failed calculation
    // with exit code 1.
    for (const QStringList& arguments :
         {QStringList{"connect", "--pieces", "0"}, QStringList{"connect", "--pieces", "11"},
          QStringList{"connect", "--pieces", "zwei"}, QStringList{"connect", "--x1"},
          QStringList{"connect", "--x3", "5"}, QStringList{"connect", "100"}}) {
        const auto result = cli(arguments, kEnglish);
        EXPECT_EQ(result.exitCode, 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(result.err.contains("usage: trassomat-cli connect")) << qPrintable(result.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

}  // namespace
