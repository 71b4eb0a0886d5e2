// trassomat-cli fields, run as a process.

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TestEnvironment::ProcessResult cli(const QStringList& arguments)
{
    return TestEnvironment::run(QStringLiteral("TRASSOMAT_CLI"), arguments);
}

QStringList outputLines(const TestEnvironment::ProcessResult& result)
{
    return result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(FieldsCommand, PrintsTheTrackTableOfTheChosenVersion)
{
    const auto eep4 =
        cli({QStringLiteral("fields"), QStringLiteral("track"), QStringLiteral("--eep"), QStringLiteral("4")});
    ASSERT_EQ(eep4.exitCode, 0) << eep4.err.toStdString();
    const QStringList rows = outputLines(eep4);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows.first(), QStringLiteral("Edit1\t0\tx"));
    EXPECT_EQ(rows[2], QStringLiteral("Edit3\t0\thöhe abs"));
    EXPECT_EQ(rows.last(), QStringLiteral("Button1\t2\tok"));

    const auto plugin = cli({QStringLiteral("--eep"), QStringLiteral("5"), QStringLiteral("--plugin"),
                             QStringLiteral("8"), QStringLiteral("fields"), QStringLiteral("track")});
    ASSERT_EQ(plugin.exitCode, 0);
    EXPECT_EQ(outputLines(plugin).size(), 12);
    EXPECT_TRUE(outputLines(plugin).contains(QStringLiteral("Edit5\t0\twinkel")));

    EXPECT_EQ(outputLines(cli({QStringLiteral("fields"), QStringLiteral("track"), QStringLiteral("--eep=5"),
                               QStringLiteral("--plugin=16")}))
                  .size(),
              14);
}

TEST(FieldsCommand, PrintsTheContactPointTableOfAType)
{
    const auto result =
        cli({QStringLiteral("fields"), QStringLiteral("contact"), QStringLiteral("Kontaktpunkt für Immobilien"),
             QStringLiteral("--eep"), QStringLiteral("5"), QStringLiteral("--plugin"), QStringLiteral("2")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList rows = outputLines(result);
    ASSERT_EQ(rows.size(), 19);
    EXPECT_EQ(rows[3], QStringLiteral("Button4\t3\tLichter"));
    EXPECT_EQ(rows[6], QStringLiteral("Edit3\t0\tVerzögerung"));
    EXPECT_TRUE(rows.contains(QStringLiteral("msctls_trackbar322\t4\tWert_Rauch")));

    const auto unknown = cli({QStringLiteral("fields"), QStringLiteral("contact"), QStringLiteral("Irgendwas"),
                              QStringLiteral("--eep"), QStringLiteral("6")});
    ASSERT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(outputLines(unknown).size(), 7);
}

TEST(FieldsCommand, WithoutATableForTheVersionItFails)
{
    for (const char* version : {"0", "3", "7"}) {
        const auto result = cli(
            {QStringLiteral("fields"), QStringLiteral("track"), QStringLiteral("--eep"), QString::fromLatin1(version)});
        EXPECT_EQ(result.exitCode, 1) << version;
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains(QStringLiteral(
            "Ihre EEP-Version konnte leider nicht automatisch erkannt werden oder wird nicht unterstützt")))
            << result.err.toStdString();
    }
    const auto contact = cli({QStringLiteral("fields"), QStringLiteral("contact"),
                              QStringLiteral("Kontaktpunkt für Signal"), QStringLiteral("--eep"), QStringLiteral("3")});
    EXPECT_EQ(contact.exitCode, 1);
}

TEST(FieldsCommand, MalformedCallsAreUsageErrors)
{
    const QList<QStringList> calls = {
        {QStringLiteral("fields")},
        {QStringLiteral("fields"), QStringLiteral("weiche")},
        {QStringLiteral("fields"), QStringLiteral("contact")},
        {QStringLiteral("fields"), QStringLiteral("track"), QStringLiteral("extra")},
        {QStringLiteral("fields"), QStringLiteral("contact"), QStringLiteral("Kontaktpunkt"), QStringLiteral("für")},
    };
    for (const QStringList& call : calls) {
        const auto result = cli(call + QStringList{QStringLiteral("--eep"), QStringLiteral("6")});
        EXPECT_EQ(result.exitCode, 2) << call.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("usage: trassomat-cli fields"))) << result.err.toStdString();
    }
}

}  // namespace
