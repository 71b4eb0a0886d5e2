/*
 * Checks how a layout's name leads to its height map's files, and how the map is opened and saved
 * without losing the one before. forLayout derives the paths and open fills them together with the
 * map. A save writes the new map to the temporary file, renames the old map to the backup and then
 * the temporary file to the map. Paths filled by open also tie a save to the file that was read,
 * so a map changed meanwhile is not saved over. The save tests compare raw file bytes, which show
 * whose map ended up where.
 */
#include "landscape/BmpFile.h"
#include "landscape/HeightMapFile.h"

#include "FileTraps.h"
#include "LandscapeFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>

using fixtures::makeLayout;
using fixtures::patternMap;
using fixtures::readFile;

TEST(HeightMapPaths, LayoutNamesGiveMapAndBackupBesideThem)
{
    struct Case {
        QString layout;
        QString map;
        QString backup;
    };
    // Only the last ".anl3" is cut off, in upper or lower case: "Hafen Nord.v2.anl3" keeps its
    // ".v2". A name that is nothing but the extension has an empty stem and gives "H.bmp".
    const Case cases[] = {
        {"/Anlagen/Hafen.anl3", "/Anlagen/HafenH.bmp", "/Anlagen/HafenH.bak"},
        {"/Anlagen/Hafen.ANL3", "/Anlagen/HafenH.bmp", "/Anlagen/HafenH.bak"},
        {"Hafen Nord.v2.anl3", "Hafen Nord.v2H.bmp", "Hafen Nord.v2H.bak"},
        {".anl3", "H.bmp", "H.bak"},
    };
    for (const Case& c : cases) {
        const std::optional<HeightMapPaths> paths = HeightMapPaths::forLayout(c.layout);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(paths) << c.layout.toStdString();
        EXPECT_EQ(paths->layout, c.layout);
        EXPECT_EQ(paths->heightMap, c.map);
        EXPECT_EQ(paths->backup, c.backup);
        // The temporary file has to lie in the map's folder: a rename within one folder stays on
        // one file system and needs no copying.
        EXPECT_EQ(QFileInfo(paths->temporary).absolutePath(), QFileInfo(c.map).absolutePath());
    }
    // The extension needs its dot and must come last, so "anl3" and "Hafen.anl3.bak" give no
    // paths, and neither does the map's own name.
    for (const char* notALayout : {"", "anl3", "Hafen.anl", "Hafen.anl3.bak", "HafenH.bmp"})
        EXPECT_FALSE(HeightMapPaths::forLayout(QString::fromUtf8(notALayout))) << notALayout;
}

TEST(HeightMapPaths, ExistingFilesThatDifferOnlyInCaseAreUsed)
{
    QTemporaryDir dir;
    fixtures::writeFile(dir.filePath(QStringLiteral("hafenh.BMP")), fixtures::bmpBytes(patternMap(2, 2)));
    fixtures::writeFile(dir.filePath(QStringLiteral("HAFENH.bak")), QByteArray("old"));
    // The layout itself is never created here: forLayout looks in the folder for the map and the
    // backup, but does not need the layout to exist. The names found on disk win over the derived
    // "HafenH.bmp" and "HafenH.bak".
    const auto paths = HeightMapPaths::forLayout(dir.filePath(QStringLiteral("Hafen.anl3")));
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->heightMap, dir.filePath(QStringLiteral("hafenh.BMP")));
    EXPECT_EQ(paths->backup, dir.filePath(QStringLiteral("HAFENH.bak")));
}

TEST(HeightMapFile, OpenReadsTheMapAndFailuresChangeNothing)
{
    QTemporaryDir dir;
    const HeightMap map = patternMap(4, 3);
    const QString layout = makeLayout(dir.path(), QStringLiteral("Hafen"), map);
    HeightMapPaths paths;
    HeightMap read;
    ASSERT_FALSE(HeightMapFile::open(layout, paths, read).failed());
    EXPECT_EQ(read, map);
    EXPECT_EQ(paths.heightMap, dir.filePath(QStringLiteral("HafenH.bmp")));

    // Both failing calls below get the paths and the map of the successful open, so anything they
    // overwrite shows up at the end.
    const HeightMapPaths before = paths;
    // This layout exists and only its map is missing, so the message has to name the map,
    // LeerH.bmp.
    const QString noMap = dir.filePath(QStringLiteral("Leer.anl3"));
    fixtures::writeFile(noMap, QByteArray("x"));
    const Failure missing = HeightMapFile::open(noMap, paths, read);
    EXPECT_TRUE(missing.german().contains(QStringLiteral("LeerH.bmp")));
    // The bitmap exists and is readable, but open takes the layout's name, not the map's.
    const Failure wrongName = HeightMapFile::open(dir.filePath(QStringLiteral("HafenH.bmp")), paths, read);
    EXPECT_EQ(wrongName.german(), QStringLiteral("Die Datei „%1“ ist keine EEP-Anlage (*.anl3).")
                                      .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("HafenH.bmp")))));
    EXPECT_EQ(paths.heightMap, before.heightMap);
    EXPECT_EQ(read, map);
}

// Gives each test its own folder with a layout and its map. `paths` comes from forLayout and not
// from open, so it carries no record of the map as read; tests about changes made since opening
// call open themselves. The three maps differ in width and height, so the bytes of a file tell
// which of them it holds.
class HeightMapSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise
        // work without a folder.
        ASSERT_TRUE(dir.isValid());
        layout = makeLayout(dir.path(), QStringLiteral("Hafen"), original);
        paths = *HeightMapPaths::forLayout(layout);
        // The fixture file has the unpadded size field, 45 here, where encodeBmp writes 48. A
        // backup equal to these bytes is therefore the old file itself and not a map encoded
        // again.
        originalBytes = readFile(paths.heightMap);
    }

    // Lists folders too, sorted by name, so that comparing the whole list also reveals leftovers
    // of a save. Entries the system counts as hidden are not listed.
    QStringList files() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Deletes the folder with all its files when the fixture object goes, after each test.
    QTemporaryDir dir;
    HeightMap original = patternMap(5, 3);
    HeightMap first = patternMap(3, 4);
    HeightMap second = patternMap(6, 2);
    QString layout;
    HeightMapPaths paths;
    QByteArray originalBytes;
};

TEST_F(HeightMapSave, TwoSavesKeepOnlyTheLatestBackup)
{
    ASSERT_FALSE(HeightMapFile::save(paths, first).failed());
    EXPECT_EQ(readFile(paths.backup), originalBytes);
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(first));

    ASSERT_FALSE(HeightMapFile::save(paths, second).failed());
    // The original is gone from the folder by now: the second save replaced the backup that held
    // it.
    EXPECT_EQ(readFile(paths.backup), BmpFile::encodeBmp(first));
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(second));
    // Neither the temporary file nor a lock file may remain.
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "HafenH.bak", "HafenH.bmp"}));
}

TEST_F(HeightMapSave, AStaleTemporaryFileIsReplaced)
{
    fixtures::writeFile(paths.temporary, QByteArray("left over from a crash"));
    ASSERT_FALSE(HeightMapFile::save(paths, first).failed());
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(first));
    EXPECT_FALSE(QFileInfo::exists(paths.temporary));
}

// A folder where the temporary file or the backup must go makes the save
// fail half-way for real, also for root, who may write anywhere.
TEST_F(HeightMapSave, FailingHalfWayLosesNothing)
{
    // After this save the map holds `first` and the backup the original bytes, so both names are
    // taken when the blocked saves begin.
    fixtures::writeFile(paths.backup, QByteArray("backup of the save before"));
    ASSERT_FALSE(HeightMapFile::save(paths, first).failed());
    const QByteArray savedBytes = readFile(paths.heightMap);
    const QByteArray backupBytes = readFile(paths.backup);

    struct Case {
        const char* name;
        QString blocked;
        QString german;
        QString english;
    };
    const Case cases[] = {
        {"temporary file cannot be written", paths.temporary, QStringLiteral("ist im Weg (Das ist ein Ordner)"),
         QStringLiteral("is in the way: Is a directory")},
        {"old backup cannot be deleted", paths.backup, QStringLiteral("lässt sich nicht löschen (Das ist ein Ordner)"),
         QStringLiteral("cannot delete the old backup %1: Is a directory").arg(paths.backup)},
    };
    for (const Case& c : cases) {
        // The backup is a plain file at this point, and mkpath can't make a folder where a file
        // stands.
        if (c.blocked == paths.backup)
            QFile::remove(paths.backup);
        // The inner folder keeps the blocking one from being empty, so a plain removal of an empty
        // folder can't clear the way.
        ASSERT_TRUE(QDir().mkpath(c.blocked + QStringLiteral("/inside"))) << c.name;
        const Failure error = HeightMapFile::save(paths, second);
        EXPECT_TRUE(error.failed()) << c.name;
        EXPECT_TRUE(error.german().contains(c.german)) << c.name << " " << error.german().toStdString();
        EXPECT_TRUE(error.german().endsWith(QStringLiteral("Die bisherige Höhenkarte ist unverändert.")));
        EXPECT_TRUE(error.english().contains(c.english)) << c.name << " " << error.english().toStdString();
        // The map is the one saved before, and nothing of the failed save is left.
        EXPECT_EQ(readFile(paths.heightMap), savedBytes) << c.name;
        // In the other case the blocking folder itself stands at the temporary name, so its
        // existence says nothing about the save.
        if (c.blocked != paths.temporary) {
            EXPECT_FALSE(QFileInfo::exists(paths.temporary)) << c.name;
        }
        // The blocking folder has to go before the backup can be written back under the same name;
        // the saves that follow then find the state from before the loop.
        QDir(c.blocked).removeRecursively();
        if (c.blocked == paths.backup)
            fixtures::writeFile(paths.backup, backupBytes);
    }
    // Once the way is clear, the save goes through.
    ASSERT_FALSE(HeightMapFile::save(paths, second).failed());
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(second));
    // The failed saves left no trace here either: the backup is the map of the last save that
    // worked.
    EXPECT_EQ(readFile(paths.backup), savedBytes);
}

// A disk that fills up while the new map is written: the system's reason,
// and the old map as it was.
TEST_F(HeightMapSave, AFullDiskSaysSoAndLosesNothing)
{
    Failure error;
    {
        // The new map takes 54 + 2 × 20 = 94 bytes, so a limit of 60 lets the header through and
        // stops the write among the pixels. The limit ends with this block, before the checks.
        const FileSizeLimit limit(60);
        error = HeightMapFile::save(paths, second);
    }
    EXPECT_EQ(error.german().toStdString(),
              QStringLiteral("Die Höhenkarte „%1“ konnte nicht gespeichert werden: Die Datei „%2“ "
                             "lässt sich nicht schreiben (Die Datei ist zu groß). Die bisherige "
                             "Höhenkarte ist unverändert.")
                  .arg(paths.heightMap, paths.temporary)
                  .toStdString());
    EXPECT_EQ(error.english().toStdString(),
              QStringLiteral("cannot save height map %1: cannot write %2: File too large")
                  .arg(paths.heightMap, paths.temporary)
                  .toStdString());
    EXPECT_EQ(readFile(paths.heightMap), originalBytes);
    // No backup in the list: the write failed before the old map was moved.
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "HafenH.bmp"}));
}

TEST_F(HeightMapSave, ReadOnlyFolderLosesNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the blocked-path cases cover the failure";
    // Without write permission no entry of the folder can be created, renamed or deleted. The
    // execute permission stays, as the files inside can't be reached without it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const Failure error = HeightMapFile::save(paths, first);
    // Given back right after the save, since QTemporaryDir can't delete the files in a folder it
    // may not write to.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(error.failed());
    EXPECT_EQ(readFile(paths.heightMap), originalBytes);
    EXPECT_FALSE(QFileInfo::exists(paths.backup));
}

TEST_F(HeightMapSave, AMapDeletedSinceOpeningIsWrittenAndTheBackupKept)
{
    fixtures::writeFile(paths.backup, QByteArray("backup of the save before"));
    // With no map to move, the save has nothing to make a new backup from. The older backup is
    // then the only earlier state left and must survive.
    QFile::remove(paths.heightMap);
    ASSERT_FALSE(HeightMapFile::save(paths, first).failed());
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(first));
    EXPECT_EQ(readFile(paths.backup), QByteArray("backup of the save before"));
}

// A save while another run saves the same map is refused and changes nothing.
TEST_F(HeightMapSave, ASaveWhileAnotherRunSavesIsRefused)
{
    // The name has to match the lock file that save uses, the map's path with ".lock" added;
    // otherwise the two would not exclude each other.
    QLockFile otherRun(paths.heightMap + QStringLiteral(".lock"));
    // With a timeout of 0 it doesn't wait. The test needs the lock to be held, as the save would
    // go through without it.
    ASSERT_TRUE(otherRun.tryLock(0));
    const Failure failure = HeightMapFile::save(paths, first);
    ASSERT_TRUE(failure.failed());
    EXPECT_TRUE(failure.german().contains(QStringLiteral("wird gerade von einem anderen Vorgang gespeichert")))
        << failure.german().toStdString();
    EXPECT_TRUE(failure.english().contains(QStringLiteral("being saved by another run")));
    EXPECT_EQ(readFile(paths.heightMap), originalBytes);
    EXPECT_FALSE(QFileInfo::exists(paths.backup));

    // The same paths work again once the lock is free, and the file list below shows that no lock
    // file stays behind.
    otherRun.unlock();
    ASSERT_FALSE(HeightMapFile::save(paths, first).failed());
    EXPECT_EQ(readFile(paths.backup), originalBytes);
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "HafenH.bak", "HafenH.bmp"}));
}

// Another run (the window, the command line) saved the map, or something else
// changed it, after this run read it: saving now would make that map the
// backup and lose the original. Nothing is saved, and the map and backup
// stay as they are; each stamp part alone tells the change.
TEST_F(HeightMapSave, AMapChangedSinceOpeningIsNotSavedOver)
{
    // `change` runs between open and save. It returns void because gtest's ASSERT macros can only
    // be used in functions that return nothing; a failing one leaves just the lambda.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // A fixed time lets a case put the modification time back to exactly what open saw.
    const QDateTime someTime = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    // Opened for reading and writing, because opening for writing alone would empty the file.
    // Gives false if the file can't be opened or the time can't be set.
    const auto setTime = [this](const QDateTime& time) {
        QFile file(paths.heightMap);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    const Case cases[] = {
        {"another run saved it",
         [this] {
             HeightMapPaths other;
             HeightMap read;
             ASSERT_FALSE(HeightMapFile::open(layout, other, read).failed());
             ASSERT_FALSE(HeightMapFile::save(other, first).failed());
         }},
        {"the same bytes written anew", [&] { ASSERT_TRUE(setTime(someTime.addSecs(60))); }},
        {"other bytes of the same size at the same time",
         [&] {
             QByteArray bytes = readFile(paths.heightMap);
             // The last byte is padding (15 bytes of data in a row of 16), so the one before it is
             // the red byte of the last stored pixel. Flipping its lowest bit changes that height
             // by one, and with the time set back, neither size nor modification time gives the
             // change away.
             bytes[bytes.size() - 2] = char(bytes[bytes.size() - 2] ^ 1);
             fixtures::writeFile(paths.heightMap, bytes);
             ASSERT_TRUE(setTime(someTime));
         }},
        {"a byte more", [this] { fixtures::writeFile(paths.heightMap, readFile(paths.heightMap) + '\0'); }},
    };
    for (const Case& c : cases) {
        // The first case leaves a backup behind, so each case starts from an emptied folder.
        for (const QString& file : files())
            QFile::remove(dir.filePath(file));
        layout = makeLayout(dir.path(), QStringLiteral("Hafen"), original);
        // Must come before open, so that the time recorded there is the one the cases move away
        // from or return to.
        ASSERT_TRUE(setTime(someTime)) << c.name;
        HeightMapPaths opened;
        HeightMap map;
        ASSERT_FALSE(HeightMapFile::open(layout, opened, map).failed()) << c.name;
        c.change();
        // Taken after the change: the refused save has to keep what the other run left, not what
        // was opened. Where no backup exists, readFile gives an empty array, and so it must stay.
        const QByteArray current = readFile(paths.heightMap);
        const QByteArray backup = readFile(paths.backup);

        const Failure failure = HeightMapFile::save(opened, second);
        ASSERT_TRUE(failure.failed()) << c.name;
        EXPECT_EQ(failure.german(),
                  QStringLiteral("Die Höhenkarte „%1“ konnte nicht gespeichert werden: Sie wurde geändert, seit sie "
                                 "geöffnet wurde, wohl von einem anderen Vorgang. Es wurde nichts gespeichert; die "
                                 "Höhenkarte bleibt, wie sie jetzt ist. Um mit ihr weiterzuarbeiten, öffnen Sie die "
                                 "Anlage erneut.")
                      .arg(paths.heightMap))
            << c.name;
        EXPECT_EQ(failure.english(), QStringLiteral("cannot save height map %1: it has changed since it was read "
                                                    "(by another run?); nothing was saved, the map stays as it is")
                                         .arg(paths.heightMap))
            << c.name;
        EXPECT_EQ(readFile(paths.heightMap), current) << c.name;
        EXPECT_EQ(readFile(paths.backup), backup) << c.name;
        EXPECT_FALSE(QFileInfo::exists(paths.temporary)) << c.name;
        // Refused again, as long as the map is not opened anew.
        EXPECT_TRUE(HeightMapFile::save(opened, second).failed()) << c.name;
    }
    // Where another run saved first, the original is its backup.
    EXPECT_TRUE(QFileInfo::exists(paths.heightMap));
}

// The run that read the map saves it as often as it likes: each save knows
// the file it wrote.
TEST_F(HeightMapSave, TheRunThatOpenedTheMapSavesItAgainAndAgain)
{
    HeightMapPaths opened;
    HeightMap map;
    ASSERT_FALSE(HeightMapFile::open(layout, opened, map).failed());
    ASSERT_FALSE(HeightMapFile::save(opened, first).failed());
    // Passes only if the first save renewed the record in `opened`; with the one from open, the
    // map just written would count as changed by someone else.
    ASSERT_FALSE(HeightMapFile::save(opened, second).failed());
    EXPECT_EQ(readFile(paths.backup), BmpFile::encodeBmp(first));
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(second));

    // Another run opened before the second save, and saves after it: refused.
    HeightMapPaths other;
    // `other` records the map while it holds `second`. The next save by `opened` puts `first`
    // there and `second` into the backup, which makes that record outdated, and the refused save
    // must leave both files so.
    ASSERT_FALSE(HeightMapFile::open(layout, other, map).failed());
    ASSERT_FALSE(HeightMapFile::save(opened, first).failed());
    EXPECT_TRUE(HeightMapFile::save(other, second).failed());
    EXPECT_EQ(readFile(paths.backup), BmpFile::encodeBmp(second));
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(first));
}

// A run ended between its two renames left the old map as the backup and the
// new one as the temporary file: opening the layout says where they are.
TEST_F(HeightMapSave, OpeningAfterAnInterruptedSaveNamesTheBackup)
{
    // Rebuilds the state between the two renames by hand: no map, the old one as the backup, and
    // the new one complete under the temporary name.
    ASSERT_TRUE(QFile::rename(paths.heightMap, paths.backup));
    fixtures::writeFile(paths.temporary, BmpFile::encodeBmp(first));
    HeightMapPaths opened;
    HeightMap map;
    const Failure failure = HeightMapFile::open(layout, opened, map);
    ASSERT_TRUE(failure.failed());
    EXPECT_TRUE(failure.german().contains(QStringLiteral("Ein Speichervorgang wurde unterbrochen")));
    // The German message quotes paths and the English one gives them plain, so each is checked
    // through the matching helper of Failure.
    EXPECT_TRUE(failure.german().contains(Failure::quoted(paths.backup)));
    EXPECT_TRUE(failure.german().contains(Failure::quoted(paths.temporary)));
    EXPECT_TRUE(
        failure.english().contains(QStringLiteral("the previous map is the backup ") + Failure::plain(paths.backup)));
    EXPECT_EQ(readFile(paths.backup), originalBytes);  // nothing touched
}

// Whatever stands at the temporary file's name is removed, never written
// through: a link there would put the new map wherever it leads and leave
// the map a link to it.
TEST_F(HeightMapSave, ALinkAtTheTemporaryNameIsNotFollowed)
{
    const QString elsewhere = dir.filePath(QStringLiteral("Anderswo.bmp"));
    // The link's target doesn't exist. Opening the temporary name for writing without removing the
    // link first would create Anderswo.bmp, which is what the check below looks for.
    ASSERT_TRUE(QFile::link(elsewhere, paths.temporary));
    ASSERT_FALSE(HeightMapFile::save(paths, first).failed());
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    // A rename moves a link itself and not its target, so a link left at the temporary name would
    // have become the map.
    EXPECT_FALSE(QFileInfo(paths.heightMap).isSymLink());
    EXPECT_EQ(readFile(paths.heightMap), BmpFile::encodeBmp(first));
    EXPECT_EQ(readFile(paths.backup), originalBytes);
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "HafenH.bak", "HafenH.bmp"}));
}

// While the map cannot be renamed (as while another program holds it open
// on Windows), the backup of the save before stays as well as the map.
TEST_F(HeightMapSave, AMapThatCannotBecomeTheBackupKeepsTheOlderBackup)
{
    fixtures::writeFile(paths.backup, QByteArray("backup of the save before"));
    Failure failure;
    {
        // An immutable file can be read but not renamed, while the folder stays writable: the
        // temporary file can be created, and the save fails at the step from map to backup.
        const Immutable held(paths.heightMap);
        if (!held.isSet())
            GTEST_SKIP() << "this system cannot make a file immutable";
        failure = HeightMapFile::save(paths, first);
    }
    EXPECT_EQ(failure.german(),
              QStringLiteral("Die Höhenkarte „%1“ konnte nicht gespeichert werden: Die Sicherung „%2“ lässt sich nicht "
                             "anlegen (Vorgang nicht zulässig). Die bisherige Höhenkarte ist unverändert.")
                  .arg(paths.heightMap, paths.backup));
    EXPECT_EQ(failure.english(), QStringLiteral("cannot save height map %1: cannot rename the height map to the "
                                                "backup %2: Operation not permitted")
                                     .arg(paths.heightMap, paths.backup));
    EXPECT_EQ(readFile(paths.heightMap), originalBytes);
    EXPECT_EQ(readFile(paths.backup), QByteArray("backup of the save before"));
    // The temporary file, complete when the rename failed, has been removed again.
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "HafenH.bak", "HafenH.bmp"}));
}
