// Files put in place as a whole: the new content beside the file first,
// renamed when complete, on real files, links, FIFOs and a limited file size.

#include "EepFileBuilders.h"
#include "FileTraps.h"
#include "support/FileBytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives a marker instead of empty bytes, so a missing file never
// passes for an empty one.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class FileBytesReplace : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList files() const
    {
        // Hidden and System bring in dot files, FIFOs and links that lead nowhere, so a leftover
        // of any such kind shows up when a test compares the whole list.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static mode_t modeOf(const QString& file)
    {
        // lstat() does not follow a link, so a link reports its own type. A missing file gives 0,
        // which no S_IS... check accepts.
        struct stat status {};
        return ::lstat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode : 0;
    }

    QTemporaryDir dir;
    Failure::Reason why;
};

}  // namespace

TEST_F(FileBytesReplace, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    ASSERT_TRUE(FileBytes::replace(path("neu.jpg"), "neu", why)) << why.english.toStdString();
    EXPECT_EQ(bytesOf(path("neu.jpg")), "neu");

    // The old content is far longer than the new: 10000 bytes against 4. Any old bytes left behind
    // "kurz" would fail the comparison.
    ASSERT_TRUE(EepFileBuilders::writeFile(path("alt.jpg"), QByteArray(10000, 'a')));
    ASSERT_EQ(::chmod(QFile::encodeName(path("alt.jpg")).constData(), 0640), 0);
    ASSERT_TRUE(FileBytes::replace(path("alt.jpg"), "kurz", why)) << why.english.toStdString();
    EXPECT_EQ(bytesOf(path("alt.jpg")), "kurz");
    // The mask drops the file type bits that lstat() reports along with the permissions: 0100640
    // becomes 0640.
    EXPECT_EQ(modeOf(path("alt.jpg")) & 07777, 0640u);
    EXPECT_EQ(files(), QStringList({"alt.jpg", "neu.jpg"}));

    // An empty content is a whole file too.
    ASSERT_TRUE(FileBytes::replace(path("alt.jpg"), QByteArray(), why));
    EXPECT_EQ(QFileInfo(path("alt.jpg")).size(), 0);
}

TEST_F(FileBytesReplace, AFullDiskLeavesTheFileAsItWasAndNoTemporaryFile)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(path("alt.jpg"), "alt"));
    // Both flags start as true, the value the checks reject, and carry the results out of the
    // block, so that the checks run after the limit object is gone.
    bool replaced = true, made = true;
    {
        const FileSizeLimit limit(4096);
        replaced = FileBytes::replace(path("alt.jpg"), QByteArray(5000, 'x'), why);
        // A reason of its own, so that `why` still holds the one from replacing alt.jpg when its
        // texts are checked.
        Failure::Reason second;
        made = FileBytes::replace(path("neu.jpg"), QByteArray(5000, 'x'), second);
    }
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(made);
    EXPECT_EQ(why.english, "File too large");
    EXPECT_EQ(why.german, "Die Datei ist zu groß");
    EXPECT_EQ(bytesOf(path("alt.jpg")), "alt");
    // Neither the new file nor a partly written temporary one may remain after the two failures.
    EXPECT_EQ(files(), QStringList({"alt.jpg"}));
}

TEST_F(FileBytesReplace, RefusesWhatIsNoRegularFileAndLeavesItAlone)
{
    const FileTraps traps(dir.path(), QStringLiteral(".jpg"));
    for (const char* name : {"FIFO", "folder"}) {
        const QString trap = traps.path(name);
        const mode_t before = modeOf(trap);
        Failure::Reason reason;
        EXPECT_FALSE(FileBytes::canReplace(trap, reason)) << name;
        EXPECT_FALSE(FileBytes::replace(trap, "x", why)) << name;
        // Asking first and replacing outright must give the same reason, so a caller can rely on
        // canReplace() for the message.
        EXPECT_EQ(why.english, reason.english);
        EXPECT_TRUE(why.english.startsWith("not a regular file (")) << why.english.toStdString();
        EXPECT_EQ(modeOf(trap), before) << name;
    }
    Failure::Reason device;
    // Only canReplace() is asked here, because a replace() that wrongly went ahead would act on
    // the system's real device.
    EXPECT_FALSE(FileBytes::canReplace(QStringLiteral("/dev/null"), device));
    EXPECT_EQ(device.english, "not a regular file (a device)");
    EXPECT_EQ(device.german, QStringLiteral("Das ist ein Gerät, keine Datei"));
    EXPECT_EQ(QDir(traps.path("folder")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(FileBytesReplace, ALinkIsReplacedWhileFollowLinksFindsWhereItLeads)
{
    // Two chains and a circle: zwei.jpg leads by an absolute path to eins.jpg, which leads by a
    // relative one to ziel.jpg; ins-leere.jpg names a file that does not exist; kreis-a.jpg and
    // kreis-b.jpg lead to each other.
    ASSERT_TRUE(EepFileBuilders::writeFile(path("ziel.jpg"), "ziel"));
    ASSERT_TRUE(QFile::link("ziel.jpg", path("eins.jpg")));
    ASSERT_TRUE(QFile::link(path("eins.jpg"), path("zwei.jpg")));
    ASSERT_TRUE(QFile::link("fehlt.jpg", path("ins-leere.jpg")));
    ASSERT_TRUE(QFile::link("kreis-b.jpg", path("kreis-a.jpg")));
    ASSERT_TRUE(QFile::link("kreis-a.jpg", path("kreis-b.jpg")));

    QString target;
    ASSERT_TRUE(FileBytes::followLinks(path("zwei.jpg"), target, why));
    // Canonical paths are compared because the target may be spelled differently, for instance
    // when the temporary folder itself lies behind a link.
    EXPECT_EQ(QFileInfo(target).canonicalFilePath(), QFileInfo(path("ziel.jpg")).canonicalFilePath());
    ASSERT_TRUE(FileBytes::followLinks(path("ins-leere.jpg"), target, why));
    // Compared as plain text, since canonicalFilePath() is empty for a missing file and would make
    // any two missing paths look equal.
    EXPECT_EQ(target, path("fehlt.jpg"));
    ASSERT_TRUE(FileBytes::followLinks(path("ziel.jpg"), target, why));
    EXPECT_EQ(target, path("ziel.jpg"));
    EXPECT_FALSE(FileBytes::followLinks(path("kreis-a.jpg"), target, why));
    EXPECT_EQ(why.english, "Too many levels of symbolic links");

    // The link itself gets the new file; where it led stays as it was.
    ASSERT_TRUE(FileBytes::replace(path("eins.jpg"), "neu", why)) << why.english.toStdString();
    // bytesOf() would follow a link, so the type is checked as well: eins.jpg must now be a
    // regular file itself.
    EXPECT_TRUE(S_ISREG(modeOf(path("eins.jpg"))));
    EXPECT_EQ(bytesOf(path("eins.jpg")), "neu");
    EXPECT_EQ(bytesOf(path("ziel.jpg")), "ziel");
}

TEST_F(FileBytesReplace, SameFileSeesThroughSpellingsAndLinks)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(path("a/modell.gsb"), "m"));
    // Same content as modell.gsb, so comparing bytes would wrongly take the two for one file.
    ASSERT_TRUE(EepFileBuilders::writeFile(path("a/anderes.gsb"), "m"));
    ASSERT_TRUE(QFile::link(path("a/modell.gsb"), path("verweis")));
    // A hard link is a second name with no path leading to the first. Resolving paths cannot match
    // the two; only the identity of the file on disk can.
    ASSERT_EQ(::link(QFile::encodeName(path("a/modell.gsb")).constData(), QFile::encodeName(path("hart")).constData()),
              0);
    const QString model = path("a/modell.gsb");
    EXPECT_TRUE(FileBytes::sameFile(model, model));
    EXPECT_TRUE(FileBytes::sameFile(path("a/../a/./modell.gsb"), model));
    EXPECT_TRUE(FileBytes::sameFile(path("verweis"), model));
    EXPECT_TRUE(FileBytes::sameFile(path("hart"), model));
    EXPECT_FALSE(FileBytes::sameFile(path("a/anderes.gsb"), model));
    // A missing file is not the same as anything, not even under the very same path.
    EXPECT_FALSE(FileBytes::sameFile(path("fehlt"), path("fehlt")));
}

TEST_F(FileBytesReplace, ANameNearTheLongestOneCanStillBeReplaced)
{
    // 254 characters, one below the usual limit of 255. Appending the whole temporary ending, such
    // as ".k3X9aQ.trassomat-tmp" with its 21 characters, would make 275 and be refused by the file
    // system.
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".jpg");
    ASSERT_TRUE(FileBytes::replace(path(name), "lang", why)) << why.english.toStdString();
    EXPECT_EQ(bytesOf(path(name)), "lang");
    EXPECT_EQ(files(), QStringList({name}));
}

TEST_F(FileBytesReplace, OnlyTheTemporaryNamesOfReplaceAreRemovedAsLeftovers)
{
    struct Case {
        QString name;
        bool temporary;
    };
    // A temporary name is a non-empty name, a dot, six letters or digits, and the suffix in
    // exactly this case at the very end. Each false entry breaks one of these rules or has no such
    // ending at all.
    const Case cases[] = {
        {"Haus1.jpg.k3X9aQ.trassomat-tmp", true},  {"x.000000.trassomat-tmp", true},
        {"Haus1.jpg.trassomat-tmp", false},        // no random part
        {".k3X9aQ.trassomat-tmp", false},          // no name before it
        {"Haus1.jpg.k3X9a.trassomat-tmp", false},  // five characters
        {"Haus1.jpg.k3X9a-.trassomat-tmp", false}, {"Haus1.jpg.k3X9aQ.trassomat-tmp.jpg", false},
        {"Haus1.jpg.k3X9aQ.TRASSOMAT-TMP", false}, {"Haus1.jpg", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileBytes::isTemporaryName(c.name), c.temporary) << c.name.toStdString();
        // Each name also becomes a real file, so the removal below is tested on the same cases as
        // the name check.
        ASSERT_TRUE(EepFileBuilders::writeFile(path(c.name), "x"));
    }
    // Neither a link nor a folder of such a name, nor a file below the folder.
    ASSERT_TRUE(QFile::link(path("Haus1.jpg"), path("Link.jpg.abcdef.trassomat-tmp")));
    ASSERT_TRUE(EepFileBuilders::writeFile(path("Ordner.abcdef.trassomat-tmp/Unten.jpg.abcdef.trassomat-tmp"), "x"));

    // The two are the cases marked true. The link, the folder and the file inside it have matching
    // names but are not counted.
    EXPECT_EQ(FileBytes::removeTemporaryFiles(dir.path()), 2);
    QStringList left;
    for (const Case& c : cases) {
        if (!c.temporary)
            left.append(c.name);
    }
    left.append({"Link.jpg.abcdef.trassomat-tmp", "Ordner.abcdef.trassomat-tmp"});
    left.sort();
    // Both lists are sorted the same way here, so the order in which files() returns the names
    // does not matter.
    QStringList found = files();
    found.sort();
    EXPECT_EQ(found, left);
    // files() does not look into folders, so the file below needs its own check.
    EXPECT_TRUE(QFileInfo::exists(path("Ordner.abcdef.trassomat-tmp/Unten.jpg.abcdef.trassomat-tmp")));
    // What replace() makes beside a file while it writes is such a name.
    EXPECT_TRUE(FileBytes::temporarySuffix() == QStringLiteral(".trassomat-tmp"));
}

// write() puts a whole file in place as replace() does, but follows a link
// to the file it leads to, as an editor saves a linked file.
TEST_F(FileBytesReplace, WriteFollowsALinkAndTakesNamesNearTheLongestOne)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(path("ziel.ini"), "alt"));
    ASSERT_TRUE(QFile::link("ziel.ini", path("verweis.ini")));
    ASSERT_FALSE(FileBytes::write(path("verweis.ini"), "neu").failed());
    // The link must survive as a link; replace() would have put a regular file in its place.
    EXPECT_TRUE(S_ISLNK(modeOf(path("verweis.ini"))));
    EXPECT_EQ(bytesOf(path("ziel.ini")), "neu");

    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".ini");
    const Failure failure = FileBytes::write(path(name), "lang");
    ASSERT_FALSE(failure.failed()) << failure.english().toStdString();
    EXPECT_EQ(bytesOf(path(name)), "lang");
    EXPECT_EQ(files(), QStringList({name, "verweis.ini", "ziel.ini"}));
}

TEST_F(FileBytesReplace, WriteRefusesWhatIsNoRegularFileAndLeavesItAlone)
{
    const FileTraps traps(dir.path(), QStringLiteral(".ini"));
    const QString fifo = traps.path("FIFO");
    const Failure failure = FileBytes::write(fifo, "x");
    // write() puts the path and the failed action before the reason, which replace() gives alone.
    EXPECT_EQ(failure.english(), QStringLiteral("%1: cannot write file: not a regular file (a FIFO)").arg(fifo));
    // A plain open of a FIFO for writing waits until a reader comes, so returning at all is part
    // of what is tested.
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
}

// The lean reader of many files opens what a QFile opened by openForReading
// opens, and refuses the same things in the same words.
TEST_F(FileBytesReplace, AReadFileOpensAndRefusesAsAQFileDoes)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(path("modell.gsb"), QByteArray(3000, 'm')));
    FileBytes::ReadFile file;
    ASSERT_EQ(FileBytes::openForReading(path("modell.gsb"), file, why), FileBytes::Opened::Yes);
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 3000);
    // The buffer is larger than the file, so the reads return 2000, then the remaining 1000, then
    // 0 at the end.
    QByteArray read(4000, '\0');
    EXPECT_EQ(file.read(read.data(), 2000), 2000);
    EXPECT_EQ(file.read(read.data() + 2000, 2000), 1000);
    EXPECT_EQ(file.read(read.data(), 2000), 0);
    EXPECT_EQ(read.left(3000), QByteArray(3000, 'm'));
    file.close();
    EXPECT_FALSE(file.isOpen());

    const FileTraps traps(dir.path(), QStringLiteral(".gsb"));
    QStringList cases = {path("fehlt.gsb"), QString()};
    for (const FileTraps::Trap& trap : traps.traps())
        cases.append(trap.path);
    for (const QString& name : cases) {
        QFile qfile;
        Failure::Reason qfileWhy;
        const FileBytes::Opened expected = FileBytes::openForReading(name, qfile, qfileWhy);
        // Makes sure the case really is refused; otherwise there would be no reasons to compare.
        ASSERT_NE(expected, FileBytes::Opened::Yes) << name.toStdString();
        FileBytes::ReadFile refused;
        EXPECT_EQ(FileBytes::openForReading(name, refused, why), expected) << name.toStdString();
        EXPECT_EQ(why.english, qfileWhy.english) << name.toStdString();
        EXPECT_EQ(why.german, qfileWhy.german) << name.toStdString();
        EXPECT_FALSE(refused.isOpen());
    }
}

// A reader that keeps the folder of its last file open reads and refuses
// every file as a reader that opens each by its whole path, also when the
// files change folders, lie in a folder that is gone or that is no folder.
TEST_F(FileBytesReplace, AReadFolderOpensAndRefusesAsOpeningByTheWholePathDoes)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(path("a/eins.gsb"), "eins"));
    ASSERT_TRUE(EepFileBuilders::writeFile(path("a/zwei.gsb"), "zwei!"));
    ASSERT_TRUE(EepFileBuilders::writeFile(path("b/drei.gsb"), "drei"));
    const FileTraps traps(path("a"), QStringLiteral(".gsb"));
    // The order matters, since one ReadFolder goes through the whole list: files of one folder in
    // a row, a change to another and back, then a missing folder, a file used as a folder, a
    // folder instead of a file, a bare name and an empty one. The bare "eins.gsb" must not be
    // found in a folder opened earlier.
    QStringList cases = {
        path("a/eins.gsb"),   path("a/fehlt.gsb"),  path("a/zwei.gsb"), path("b/drei.gsb"),         path("a/eins.gsb"),
        path("weg/eins.gsb"), path("a/eins.gsb/x"), path("b/"),         QStringLiteral("eins.gsb"), QString(),
        path("b/drei.gsb")};
    for (const FileTraps::Trap& trap : traps.traps())
        cases.append(trap.path);
    // A good file at the end shows that the refused traps have not spoiled the folder for later
    // files.
    cases.append(path("a/zwei.gsb"));
    // Declared outside the loop, so that the folder kept from one case is in use for the next.
    FileBytes::ReadFolder folder;
    for (const QString& name : cases) {
        FileBytes::ReadFile plain;
        Failure::Reason plainWhy;
        const FileBytes::Opened expected = FileBytes::openForReading(name, plain, plainWhy);
        FileBytes::ReadFile file;
        EXPECT_EQ(folder.open(name, file, why), expected) << name.toStdString();
        EXPECT_EQ(file.isOpen(), plain.isOpen()) << name.toStdString();
        if (expected != FileBytes::Opened::Yes) {
            EXPECT_EQ(why.english, plainWhy.english) << name.toStdString();
            EXPECT_EQ(why.german, plainWhy.german) << name.toStdString();
            continue;
        }
        EXPECT_EQ(file.size(), plain.size()) << name.toStdString();
        QByteArray read(16, '\0');
        // The buffer of 16 bytes is longer than any of the contents, so it is cut to the count
        // read: "zwei!" leaves 5.
        read.truncate(file.read(read.data(), read.size()));
        EXPECT_EQ(read, bytesOf(name)) << name.toStdString();
    }
}
