/*
 * Checks the creation of nested folders, the folder dialog and the Windows-1252 conversion. The
 * folder tests work in a temporary directory and look at the disk afterwards; the dialog test
 * feeds answers through RecordingDialogs and reads back the titles it was asked with.
 */
#include "RecordingDialogs.h"
#include "support/Cp1252.h"
#include "support/Folders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(Folders, CreateFolderPathCreatesEveryMissingFolder)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("Kat");
    EXPECT_FALSE(CreateFolderPath(base, "Kata1").failed());
    EXPECT_TRUE(QFileInfo(base + "/Kata1").isDir());
    // A folder that already exists counts as success.
    EXPECT_FALSE(CreateFolderPath(base, "Kata1").failed());

    // The backslashes separate the levels, and the leading one does not lead away from the base
    // folder.
    EXPECT_FALSE(CreateFolderPath(base, "\\Bilder\\Rollmaterial\\Loks").failed());
    EXPECT_TRUE(QFileInfo(base + "/Bilder/Rollmaterial/Loks").isDir());
    // Existing folders are matched without regard to case.
    EXPECT_FALSE(CreateFolderPath(base, "\\bilder\\ROLLMATERIAL\\Wagen").failed());
    EXPECT_TRUE(QFileInfo(base + "/Bilder/Rollmaterial/Wagen").isDir());
    // A second "bilder" would show up here on a case-sensitive file system.
    EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Bilder", "Kata1"}));

    const QString only = dir.filePath("a/b/c");
    EXPECT_FALSE(CreateFolderPath(only, "").failed());
    EXPECT_TRUE(QFileInfo(only).isDir());
}

TEST(Folders, CreateFolderPathReportsAFolderItCannotCreate)
{
    QTemporaryDir dir;
    // A regular file where a parent folder is needed makes the creation fail, also for root.
    QFile blocker(dir.filePath("Datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Failure failure = CreateFolderPath(dir.filePath("Datei"), "Unter");
    ASSERT_TRUE(failure.failed());
    const QString folder = QDir::toNativeSeparators(dir.filePath("Datei/Unter"));
    EXPECT_EQ(failure.english(), "cannot create the folder " + folder + ": Not a directory");
    EXPECT_EQ(failure.german(),
              "Der Ordner „" + folder + "“ kann nicht angelegt werden (Ein Teil des Pfades ist kein Ordner).");
}

TEST(Folders, BrowseForFolderAsksTheUser)
{
    RecordingDialogs dialogs;
    dialogs.folders.enqueue("/tmp/Katalog");
    EXPECT_EQ(BrowseForFolder(dialogs, "Bitte wählen Sie den Zielordner"), QStringLiteral("/tmp/Katalog"));
    // Only one answer was queued, so this call gets an empty path, yet its title is still
    // recorded.
    EXPECT_EQ(BrowseForFolder(dialogs, "Speicherort für die Datenbank wählen"), QString());
    EXPECT_EQ(dialogs.folderTitles,
              QStringList({"Bitte wählen Sie den Zielordner", "Speicherort für die Datenbank wählen"}));
}

TEST(Cp1252, DecodesAndEncodesTheWholeCodePage)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = Cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xFC], QChar(u'ü'));
    // All 256 bytes must survive the round trip, including those to which the code page assigns no
    // character.
    EXPECT_EQ(Cp1252::encode(text), all);
    // The emoji takes two UTF-16 units but gives one question mark, so the four units become three
    // bytes.
    EXPECT_EQ(Cp1252::encode(QStringLiteral("Ω\U0001F600x")), QByteArray("??x"));
}
