/*
 * Checks that the number list and the text list stay sorted and free of duplicates, reading them
 * through positions that start at 1.
 */
#include "support/clsLliste.h"
#include "support/clsSliste.h"

#include <gtest/gtest.h>

namespace {

QList<qint32> values(const clsLliste& list)
{
    QList<qint32> out;
    for (qint32 i = 1; i <= list.count(); ++i)
        out.append(list.Item(i));
    return out;
}

QStringList values(const clsSliste& list)
{
    QStringList out;
    for (qint32 i = 1; i <= list.count(); ++i)
        out.append(list.Item(i));
    return out;
}

}  // namespace

TEST(Lists, NumbersStaySortedAndDistinct)
{
    clsLliste list;
    EXPECT_EQ(list.count(), 0);
    for (const qint32 value : {5, 3, 5, 9, 1, -7, 0})
        list.add(value);
    EXPECT_EQ(values(list), QList<qint32>({-7, 0, 1, 3, 5, 9}));
    // Del takes a value, not a position: 4 is not in the list, so the 3 at position 4 stays.
    list.Del(4);
    list.Del(5);
    EXPECT_EQ(values(list), QList<qint32>({-7, 0, 1, 3, 9}));
    list.Clear();
    list.add(44);
    list.Del(44);
    EXPECT_EQ(list.count(), 0);
    // A position outside the list gives 0.
    EXPECT_EQ(list.Item(1), 0);
}

TEST(Lists, TextsAreOrderedByCharacterCode)
{
    clsSliste list;
    for (const char* value : {"a", "B", "A", "a", "ä", "Zug"})
        list.add(QString::fromUtf8(value));
    // Capitals come before small letters, and "ä" comes after both.
    EXPECT_EQ(values(list), QStringList({"A", "B", "Zug", "a", "ä"}));
    // Case counts, so "b" does not remove "B".
    list.Del("b");
    EXPECT_EQ(list.count(), 5);
    list.Del("B");
    EXPECT_EQ(values(list), QStringList({"A", "Zug", "a", "ä"}));
    list.Clear();
    EXPECT_EQ(list.count(), 0);
}
