#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QStringList kGerman{QStringLiteral("LC_ALL=de_DE.UTF-8"), QStringLiteral("LANG=de_DE.UTF-8"),
                          QStringLiteral("LC_NUMERIC=de_DE.UTF-8")};
const QStringList kEnglish{QStringLiteral("LC_ALL=en_US.UTF-8"), QStringLiteral("LANG=en_US.UTF-8"),
                           QStringLiteral("LC_NUMERIC=en_US.UTF-8")};

TestEnvironment::ProcessResult cli(const QStringList& arguments, const QStringList& environment)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments, 60000, environment);
}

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

TEST(OverlandCli, JsonHoldsTheThreeTexts)
{
    struct Case {
        QStringList arguments;
        QStringList environment;
        const char* left;
        const char* right;
        const char* middle;
    };
    const Case cases[] = {
        {{"180", "8", "8"}, kGerman, "1,8032", "1,8032", "5,1681"},
        {{"180", "8", "8"}, kEnglish, "1.8032", "1.8032", "5.1681"},
        {{"100", "8", "8"}, kGerman, "3,2433", "3,2433", "5,1712"},
        {{"100", "8", "8"}, kEnglish, "3.2433", "3.2433", "5.1712"},
        {{"180", "10", "8"}, kGerman, "2,4398", "1,1666", "6,1681"},
        {{"", "8", "-2"}, kEnglish, "0", "0", "3"},  // an empty distance, a negative height
    };
    for (const Case& c : cases) {
        const auto result = cli(QStringList{"overland", "--json"} + c.arguments, c.environment);
        ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
        const QJsonObject object = json(result);
        EXPECT_EQ(object.size(), 3);
        EXPECT_EQ(object.value("leftSlope").toString(), QString::fromUtf8(c.left));
        EXPECT_EQ(object.value("rightSlope").toString(), QString::fromUtf8(c.right));
        EXPECT_EQ(object.value("middleHeight").toString(), QString::fromUtf8(c.middle));
    }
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
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST(ConnectCli, PrintsTheTabsTextsInTheEnvironmentsLocale)
{
    const QStringList arguments{"connect",    "--x2",     "100", "--y2",     "120",
                                "--dir2=270", "--angle1", "15",  "--pieces", "3"};
    const auto german = cli(arguments, kGerman);
    ASSERT_EQ(german.exitCode, 0) << qPrintable(german.err);
    EXPECT_TRUE(german.out.startsWith(QStringLiteral("radius 1: 229,18311805233\nradius 2: 0\n")))
        << qPrintable(german.out);
    const auto english = cli(arguments, kEnglish);
    EXPECT_TRUE(english.out.startsWith(QStringLiteral("radius 1: 229.18311805233\nradius 2: 0\n")))
        << qPrintable(english.out);

    const auto plain = cli({"connect", "--x2", "100", "--y2", "120", "--dir2", "270"}, kGerman);
    EXPECT_EQ(plain.out, QStringLiteral("radius 1: 0\nradius 2: 0\ntrack 1: Kurve hier dran\ntrack 2: 20\n"
                                        "radius: 40\npiece angle: 90\n"));
}

TEST(ConnectCli, JsonHoldsTheShownTexts)
{
    struct Case {
        QStringList arguments;
        const char* track1;
        const char* track2;
        const char* radius;
        const char* pieceAngle;
        bool failed;
    };
    const Case cases[] = {
        {{"--x2", "100", "--y2", "120", "--dir2", "270"}, "Kurve hier dran", "20", "40", "90", false},
        {{"--x2", "100", "--y2", "120", "--dir2", "270", "--pieces", "3"}, "Kurve hier dran", "20", "40", "30", false},
        {{"--x2", "100", "--y2", "100", "--dir2", "270"}, "Kurve hier dran", "Kurve hier dran", "40", "90", false},
        // Track 2 given by its start, connected there: the same as above.
        {{"--x2", "100", "--y2", "60", "--dir2", "90", "--start2"}, "Kurve hier dran", "20", "40", "90", false},
        {{"--x2", "300", "--y2", "100", "--dir2", "270"},
         "Berechnung nicht möglich",
         "Berechnung nicht möglich",
         "Berechnung nicht möglich",
         "",
         true},
        {{"--x2", "100", "--y2", "50"},
         "Berechnung nicht möglich",
         "Berechnung nicht möglich",
         "Berechnung nicht möglich",
         "",
         true},
    };
    for (const QStringList& environment : {kGerman, kEnglish}) {
        for (const Case& c : cases) {
            const auto result = cli(QStringList{"connect", "--json"} + c.arguments, environment);
            EXPECT_EQ(result.exitCode, c.failed ? 1 : 0) << qPrintable(c.arguments.join(' '));
            const QJsonObject object = json(result);
            EXPECT_EQ(object.size(), 7);
            EXPECT_EQ(object.value("radius1").toString(), QStringLiteral("0"));
            EXPECT_EQ(object.value("radius2").toString(), QStringLiteral("0"));
            EXPECT_EQ(object.value("track1").toString(), QString::fromUtf8(c.track1))
                << qPrintable(c.arguments.join(' '));
            EXPECT_EQ(object.value("track2").toString(), QString::fromUtf8(c.track2))
                << qPrintable(c.arguments.join(' '));
            EXPECT_EQ(object.value("radius").toString(), QString::fromUtf8(c.radius))
                << qPrintable(c.arguments.join(' '));
            EXPECT_EQ(object.value("pieceAngle").toString(), QString::fromUtf8(c.pieceAngle));
            EXPECT_EQ(object.value("failed").toBool(true), c.failed);
            if (c.failed) {
                EXPECT_TRUE(result.err.contains("no connection")) << qPrintable(result.err);
            }
        }
    }
}

TEST(ConnectCli, NumbersAreReadAsTypedAndWrittenInTheLocale)
{
    const QStringList arguments{"connect", "--json", "--length1", "10",        "--x2", "50",
                                "--y2=30", "--dir2", "270",       "--length2", "20,5"};
    EXPECT_EQ(json(cli(arguments, kGerman)).value("track1").toString(), QStringLiteral("30,5"));
    EXPECT_EQ(json(cli(arguments, kEnglish)).value("track1").toString(), QStringLiteral("30.5"));
    // A negative value follows its option.
    const auto negative =
        cli({"connect", "--json", "--x1", "-40", "--x2", "60", "--y2", "120", "--dir2", "270"}, kEnglish);
    EXPECT_EQ(json(negative).value("track2").toString(), QStringLiteral("20"));
    // A curve angle that is no number shows the failure display without a radius.
    const auto noAngle =
        cli({"connect", "--json", "--angle1", "", "--x2", "100", "--y2", "120", "--dir2", "270"}, kGerman);
    EXPECT_EQ(noAngle.exitCode, 1);
    EXPECT_TRUE(json(noAngle).value("failed").toBool());
    EXPECT_TRUE(noAngle.err.contains("curve angle of track 1")) << qPrintable(noAngle.err);
}

TEST(ConnectCli, UsageErrors)
{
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
