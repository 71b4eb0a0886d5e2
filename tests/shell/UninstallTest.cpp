/*
 * Runs the uninstall on a temporary common data folder and checks what remains of the stored
 * settings and the program's data folder. The fixture stores two settings, and a test creates the
 * data folder if it needs one. The answer to the question is queued before Uninstall::run, which
 * asks it while running. No keeps both; Yes removes the settings and whatever can be deleted of
 * the folder.
 */
#include "RecordingDialogs.h"
#include "shell/EepInstallation.h"
#include "shell/Uninstall.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class UninstallRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty store, so that only the two values written next can be read back.
        settings.SettingsDeleteAll();
        settings.SettingWrite(QStringLiteral("Settings"), QStringLiteral("Tab"), QStringLiteral("3"));
        settings.SettingWrite(QStringLiteral("DB"), QStringLiteral("path"), QStringLiteral("/x"));
        dataFolder = QDir::fromNativeSeparators(EepInstallation::programDataFolder(commonAppData.path()));
    }

    // The file sits in a subfolder, so removing the data folder has to work recursively.
    void makeDataFolder()
    {
        ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("/sub")));
        QFile file(dataFolder + QStringLiteral("/sub/Trassomat.mdb"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("db");
    }

    // The fallback "-" differs from the stored "3", so reading it back means the setting is gone.
    QString stored() const { return settings.SettingRead(QStringLiteral("Settings"), QStringLiteral("Tab"), "-"); }

    SettingsStore settings;
    RecordingDialogs dialogs;
    QTemporaryDir commonAppData;
    QString dataFolder;
};

TEST_F(UninstallRun, NoKeepsSettingsAndFolder)
{
    makeDataFolder();
    dialogs.answers.enqueue(UserDialogs::Answer::No);
    Uninstall::run(dialogs, settings, commonAppData.path());

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Möchten Sie die Einstellungen ebenfalls löschen, oder für eine spätere Neuinstallation "
                             "beibehalten?\n\nJA löscht Ihre Einstellungen"));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, UserDialogs::Buttons::YesNo);
    EXPECT_EQ(stored(), QStringLiteral("3"));
    EXPECT_TRUE(QFile::exists(dataFolder + QStringLiteral("/sub/Trassomat.mdb")));
}

TEST_F(UninstallRun, YesRemovesSettingsAndFolder)
{
    makeDataFolder();
    dialogs.answers.enqueue(UserDialogs::Answer::Yes);
    Uninstall::run(dialogs, settings, commonAppData.path());
    EXPECT_EQ(stored(), QStringLiteral("-"));
    // A second section is checked because the whole store must be emptied, not just "Settings".
    EXPECT_EQ(settings.SettingRead(QStringLiteral("DB"), QStringLiteral("path"), "-"), QStringLiteral("-"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder));
    EXPECT_TRUE(QFileInfo::exists(commonAppData.path() + QStringLiteral("/Tannwald")));  // only the program's own
}

// makeDataFolder is not called: a folder that does not exist must not keep the settings from being
// deleted.
TEST_F(UninstallRun, YesWithoutFolderStillRemovesSettings)
{
    dialogs.answers.enqueue(UserDialogs::Answer::Yes);
    Uninstall::run(dialogs, settings, commonAppData.path());
    EXPECT_EQ(stored(), QStringLiteral("-"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder));
}

TEST_F(UninstallRun, ReadOnlyFilesAreLeftAndTheRestGoes)
{
    makeDataFolder();
    const QString locked = dataFolder + QStringLiteral("/gesperrt.txt");
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // On Unix, deleting a file depends on the permissions of its folder, not its own, so it stays
    // only if the removal itself spares read-only files.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    dialogs.answers.enqueue(UserDialogs::Answer::Yes);
    Uninstall::run(dialogs, settings, commonAppData.path());
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("/sub")));
    // Makes the file writable again so that it cannot hinder the clearing of the temporary folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
