#include "modeldb/DatabaseSchema.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseSchema, AStatementTakesItsNamesFromTheTablesItDescribes)
{
    const Expected<QString> made = DatabaseSchema::statement(
        u"SELECT {gsbfiles.gsbfile}, COUNT(*) FROM {gsbfiles}, {Achsen} WHERE {Achsen.gsbfile_ID}={gsbfiles.ID} AND "
        u"{gsbfiles.gsbfile} LIKE '%.def' GROUP BY {gsbfiles.ID}");
    ASSERT_TRUE(made.ok()) << qPrintable(made.failure().english());
    EXPECT_EQ(*made, QStringLiteral("SELECT gsbfiles.gsbfile, COUNT(*) FROM gsbfiles, Achsen WHERE "
                                    "Achsen.gsbfile_ID=gsbfiles.ID AND gsbfiles.gsbfile LIKE '%.def' GROUP BY "
                                    "gsbfiles.ID"));
    EXPECT_EQ(DatabaseSchema::sql("DELETE FROM {status}"), QStringLiteral("DELETE FROM status"));
}

// A name the tables do not have, written as the tables do not write it, or
// not closed, is told, with the statement it stands in.
TEST(DatabaseSchema, ANameTheTablesDoNotHaveIsTold)
{
    const struct {
        const char16_t* text;
        const char* english;
    } cases[] = {
        {u"SELECT * FROM {gsbfile}", "the database has no table gsbfile (in \"SELECT * FROM {gsbfile}\")"},
        {u"SELECT {gsbfiles.hash}, {gsbfiles.hsah} FROM {gsbfiles}",
         "the table gsbfiles has no column hsah (in \"SELECT {gsbfiles.hash}, {gsbfiles.hsah} FROM {gsbfiles}\")"},
        {u"SELECT {textur.textur} FROM {Textur}",
         "the database has no table textur (in \"SELECT {textur.textur} FROM {Textur}\")"},
        {u"SELECT {Achsen.achse} FROM {Achsen}",
         "the table Achsen has no column achse (in \"SELECT {Achsen.achse} FROM {Achsen}\")"},
        {u"SELECT {gsb.mod2file FROM gsb", "the statement \"SELECT {gsb.mod2file FROM gsb\" lacks a \"}\""},
    };
    for (const auto& given : cases) {
        const QString text = QString::fromUtf16(given.text);
        SCOPED_TRACE(qPrintable(text));
        const Expected<QString> made = DatabaseSchema::statement(text);
        ASSERT_FALSE(made.ok()) << qPrintable(*made);
        EXPECT_EQ(made.failure().english(), QString::fromUtf8(given.english));
        EXPECT_FALSE(made.failure().german().isEmpty());
    }
}

// The program's statements are made when it starts: a column renamed in the
// tables but not in a query stops it there, not in a user's query.
TEST(DatabaseSchemaDeathTest, AStatementOfTheProgramWithAWrongNameStopsIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(DatabaseSchema::sql("SELECT {gsbfiles.hsah} FROM {gsbfiles}"),
                 "DatabaseSchema: the table gsbfiles has no column hsah");
}

}  // namespace
