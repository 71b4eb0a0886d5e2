// The model database opened with nothing but SQLite: the sqlite3 shell.

#include "ModelDbFixtures.h"

#include <QProcess>
#include <QStandardPaths>

using namespace ModelDbFixtures;

namespace {

TEST(DatabaseShell, TheSqliteShellOpensTheDatabaseChecksItAndAnswersAQuery)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(shell.isEmpty()) << "the sqlite3 shell is missing (scripts/deps installs it)";
    Installation eep;
    writeUmlautFolders(eep);
    const DatabaseBuildResult built = eep.build();
    ASSERT_FALSE(built.failed()) << qPrintable(built.failure.english());

    QProcess process;
    process.start(shell, {QStringLiteral("-batch"), QStringLiteral("-bail"), eep.databaseFile()});
    ASSERT_TRUE(process.waitForStarted());
    // The light query of the tab, as a user of the shell writes it, and a
    // check of every index: none needs a collation the shell does not know.
    process.write(
        "PRAGMA integrity_check;\n"
        "SELECT gsbfiles.gsbfile, Beleuchtung.beleuchtung FROM gsb, mod2files, gsbfiles, Beleuchtung "
        "WHERE gsbfiles.ID=gsb.gsbfile_ID AND gsb.mod2file_key=mod2files.mod2file_key "
        "AND mod2files.ID=Beleuchtung.mod2file_ID AND Beleuchtung.beleuchtung=44;\n"
        "SELECT COUNT(*) FROM gsbfiles WHERE gsbfile_key='IMMOBILIEN\\HÄUSER\\HAUS.GSB';\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("ok\nImmobilien\\Häuser\\Haus.gsb|44\n1\n"));
}

}  // namespace
