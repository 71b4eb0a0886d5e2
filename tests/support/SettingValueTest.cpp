/*
 * Pins how setting texts turn into integers and booleans. A text that cannot be converted gives
 * nullopt, so a caller can tell it from a real 0 or false.
 */
#include "support/SettingValue.h"

#include <gtest/gtest.h>

TEST(SettingValue, IntegersConvertOrFail)
{
    EXPECT_EQ(SettingValue::toInt(QStringLiteral("7")), 7);
    EXPECT_EQ(SettingValue::toInt(QStringLiteral(" -3 ")), -3);
    EXPECT_EQ(SettingValue::toInt(QStringLiteral("2.5")), 2);  // halves to even
    EXPECT_EQ(SettingValue::toInt(QStringLiteral("3.5")), 4);
    EXPECT_EQ(SettingValue::toInt(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(SettingValue::toInt(QStringLiteral("")), std::nullopt);
    // Numeric, but above 2147483647, the largest 32-bit int: it fails instead of wrapping or being
    // clamped.
    EXPECT_EQ(SettingValue::toInt(QStringLiteral("99999999999")), std::nullopt);
}

TEST(SettingValue, BooleansAcceptWordsInAnyCaseAndNumbers)
{
    EXPECT_EQ(SettingValue::toBool(QStringLiteral("True")), true);
    EXPECT_EQ(SettingValue::toBool(QStringLiteral("fALSE")), false);
    EXPECT_EQ(SettingValue::toBool(QStringLiteral("1")), true);
    // A number need not be 1 to count as true.
    EXPECT_EQ(SettingValue::toBool(QStringLiteral("-1")), true);
    EXPECT_EQ(SettingValue::toBool(QStringLiteral("0")), false);
    EXPECT_EQ(SettingValue::toBool(QStringLiteral("ja")), std::nullopt);
    EXPECT_EQ(SettingValue::fromBool(true), QStringLiteral("True"));
    EXPECT_EQ(SettingValue::fromBool(false), QStringLiteral("False"));
}
