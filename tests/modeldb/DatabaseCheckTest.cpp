#include "ModelDbFixtures.h"

#include <QFile>

using namespace ModelDbFixtures;

namespace {

// Changes a built database behind the build's back.
void change(const Installation& eep, const QString& sql)
{
    clsADO db;
    db.file = eep.databaseFile();
    ASSERT_TRUE(db.openDB(kPassword));
    ASSERT_TRUE(db.execute(sql)) << qPrintable(db.lastError());
}

class DatabaseCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Haus"}}));
        eep.write("Modelle\\Haus.mod2", mesh({12}, {44}));
        ASSERT_FALSE(eep.build().failed);
        ASSERT_EQ(eep.check(), QString());
    }
    Installation eep;
};

TEST_F(DatabaseCheckTest, EachFaultHasItsMessage)
{
    const struct {
        const char* change;
        const char* result;
    } cases[] = {
        {"DELETE FROM Textur", "Datenbank ist fehlerhaft"},
        {"INSERT INTO Achsen VALUES (1, 'neu')", "Datenbank ist fehlerhaft"},
        {"DELETE FROM status WHERE typ='status6'", "Datenbank ist fehlerhaft"},
        {"UPDATE status SET wert='' WHERE typ='status1'", "Datenbank ist fehlerhaft"},
        {"DROP TABLE Beleuchtung", "Datenbank nicht lesbar"},
        {"DROP TABLE status", "Datenbank nicht lesbar"},
        // The catalogue's descriptions are not counted.
        {"INSERT INTO gsbinfo VALUES (1, 'Haus')", ""},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.change);
        ASSERT_FALSE(eep.build().failed);
        change(eep, QString::fromUtf8(fault.change));
        EXPECT_EQ(eep.check(), QString::fromUtf8(fault.result));
    }
}

TEST_F(DatabaseCheckTest, ADatabaseThatCannotBeOpenedOrIsMissingIsReportedSo)
{
    EXPECT_EQ(DatabaseCheck::check(eep.databaseFolder(), QStringLiteral("anders")),
              QStringLiteral("Datenbank lässt sich nicht öffnen"));
    QFile file(eep.databaseFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("kaputt");
    file.close();
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank lässt sich nicht öffnen"));
    ASSERT_TRUE(QFile::remove(eep.databaseFile()));
    EXPECT_EQ(eep.check(), QStringLiteral("Datenbank existiert nicht"));
    EXPECT_FALSE(QFile::exists(eep.databaseFile()));  // the check makes no file
}

TEST_F(DatabaseCheckTest, TheCheckLeavesTheDatabaseOpenUnlessItCouldNotOpenIt)
{
    clsADO db;
    db.file = eep.databaseFile();
    EXPECT_EQ(DatabaseCheck::db_pruefen(db, kPassword), QString());
    EXPECT_TRUE(db.isOpen());
    db.closeDB();
    EXPECT_EQ(DatabaseCheck::db_pruefen(db, QStringLiteral("anders")), DatabaseCheck::cannotOpenText());
    EXPECT_FALSE(db.isOpen());
}

}  // namespace
