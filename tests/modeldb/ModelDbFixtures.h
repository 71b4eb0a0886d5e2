#pragma once

// Small EEP resource folders built file by file, and the model database read
// back as text, for the build, check and query tests.

#include "EepFileBuilders.h"
#include "SmallModels.h"
#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/clsADO.h"
#include "support/Cp1252.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace ModelDbFixtures {

inline const QString kPassword = QStringLiteral("Rb/9*dL&4?xz0q");
inline const QStringList kIndexes = {
    "iachsen_file",  "iachsen_Name",   "ibeleuchtung_file", "ibeleuchtung_ID", "igsb_file",
    "igsb_ID",       "igsbfiles_file", "igsbfiles_ID",      "igsbinfo_file",   "imod2files_file",
    "imod2files_ID", "itextur_file",   "itextur_ID",
};

using SmallModels::Element;
using SmallModels::mesh;
using SmallModels::model;

// A resource folder and a database folder in a temporary folder.
class Installation {
public:
    Installation()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Resourcen"));
        QDir(m_dir.path()).mkpath(QStringLiteral("db"));
    }

    QString resources() const { return QDir(m_dir.path()).filePath(QStringLiteral("Resourcen")); }
    QString databaseFolder() const { return QDir(m_dir.path()).filePath(QStringLiteral("db")); }
    QString databaseFile() const { return DatabaseCheck::databaseFile(databaseFolder()); }
    QString errorLog() const { return QDir(databaseFolder()).filePath(QStringLiteral("db_fehler.txt")); }

    // `eepRelative` with "\" below the resource folder.
    QString path(const QString& eepRelative) const
    {
        QString relative = eepRelative;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QDir(resources()).filePath(relative);
    }
    void write(const QString& eepRelative, const QByteArray& bytes) const
    {
        ASSERT_TRUE(EepFileBuilders::writeFile(path(eepRelative), bytes)) << qPrintable(eepRelative);
    }

    DatabaseBuildSettings settings(bool update = false) const
    {
        DatabaseBuildSettings settings;
        settings.resourceFolder = resources();
        settings.databaseFolder = databaseFolder();
        settings.password = kPassword;
        settings.update = update;
        return settings;
    }

    DatabaseBuildResult build(bool update = false, bool prefetch = true) const
    {
        JobContext job;
        DatabaseBuildSettings given = settings(update);
        given.prefetch = prefetch;
        return DatabaseBuild(given, job).run();
    }

    QString check() const { return DatabaseCheck::check(databaseFolder(), kPassword); }

    // Rows of a statement, each as its values joined by "|".
    QStringList rows(const QString& sql) const
    {
        clsADO db;
        db.file = databaseFile();
        if (!db.openDB(kPassword) || !db.execute(sql))
            return {QStringLiteral("<%1>").arg(db.failure().english())};
        const QString text = db.GetString(QStringLiteral("|"), QStringLiteral("\n"));
        QStringList lines = text.split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    // The names of the indexes of the model tables.
    QStringList indexes() const
    {
        return rows(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite%' "
                           "ORDER BY name COLLATE NOCASE"));
    }

    // Every model table in a fixed order, for comparing two databases.
    QStringList dump() const
    {
        QStringList all;
        const QStringList queries = {
            QStringLiteral("SELECT 'gsbfiles', * FROM gsbfiles ORDER BY ID"),
            QStringLiteral("SELECT 'gsb', * FROM gsb ORDER BY rowid"),
            QStringLiteral("SELECT 'mod2files', * FROM mod2files ORDER BY ID"),
            QStringLiteral("SELECT 'Textur', * FROM Textur ORDER BY rowid"),
            QStringLiteral("SELECT 'Beleuchtung', * FROM Beleuchtung ORDER BY rowid"),
            QStringLiteral("SELECT 'Achsen', * FROM Achsen ORDER BY rowid"),
            QStringLiteral("SELECT 'gsbinfo', * FROM gsbinfo ORDER BY rowid"),
            QStringLiteral("SELECT 'status', * FROM status ORDER BY typ"),
        };
        for (const QString& query : queries)
            all += rows(query);
        return all;
    }

private:
    QTemporaryDir m_dir;
};

// Models in folders whose names hold umlauts, and a model that names its mesh
// in capitals with an umlaut ("GEBÄUDE") where the mesh's folder is
// "Gebäude". Every model uses texture 12; the one in capitals also light 44.
inline void writeUmlautFolders(const Installation& eep)
{
    eep.write(QStringLiteral("Immobilien\\Zaun.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Immobilien\\Öl\\Tank.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Immobilien\\Hz\\Turm.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Immobilien\\Häuser\\Haus.gsb"), model({{"Tür", "Immobilien\\GEBÄUDE\\Wand"}}));
    eep.write(QStringLiteral("Immobilien\\Haus\\Schuppen.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Immobilien\\Hafen\\Kran.gsb"), model({{"A", "Immobilien\\Turm"}}));
    eep.write(QStringLiteral("Modelle\\Immobilien\\Turm.mod2"), mesh({12}));
    eep.write(QStringLiteral("Modelle\\Immobilien\\Gebäude\\Wand.mod2"), mesh({12}, {44}));
}

// What the texture query for 12 lists for writeUmlautFolders, in German order:
// an umlaut sorts as its vowel, a folder before a longer name.
inline const QStringList kUmlautModels = {
    QStringLiteral("Immobilien\\Hafen\\Kran.gsb"),  QStringLiteral("Immobilien\\Haus\\Schuppen.gsb"),
    QStringLiteral("Immobilien\\Häuser\\Haus.gsb"), QStringLiteral("Immobilien\\Hz\\Turm.gsb"),
    QStringLiteral("Immobilien\\Öl\\Tank.gsb"),     QStringLiteral("Immobilien\\Zaun.gsb"),
};

}  // namespace ModelDbFixtures
