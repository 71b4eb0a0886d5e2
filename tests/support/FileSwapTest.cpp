// One file replaced by a new one with its backup kept, on real files: every
// step that can fail leaves the file, its older backup and the folder as
// they were.

#include "EepFileBuilders.h"
#include "FileTraps.h"
#include "support/FileBytes.h"
#include "support/FileSwap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

using Step = FileSwap::Step;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class FileSwapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = path("Hafen.anl3");
        temporary = path("Hafen.anl3.tmp");
        backup = path("Hafen.anl3.bak");
        ASSERT_TRUE(EepFileBuilders::writeFile(target, "alt"));
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList files() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    FileSwap::Plan plan() const { return {target, temporary, backup, target + QStringLiteral(".lock"), false}; }

    // A swap of `bytes` by the plan; the report of the step that failed.
    FileSwap::Report swapIn(const FileSwap::Plan& plan, const QByteArray& bytes,
                            const std::function<void()>& beforeCommit = {})
    {
        FileSwap swap(plan);
        if (!swap.lock() || !swap.create())
            return swap.report();
        EXPECT_TRUE(FileBytes::writeAll(swap.file(), bytes.constData(), bytes.size()));
        if (beforeCommit)
            beforeCommit();
        swap.commit();
        return swap.report();
    }

    QTemporaryDir dir;
    QString target;
    QString temporary;
    QString backup;
};

}  // namespace

TEST_F(FileSwapTest, TheNewFileTakesThePlaceAndTheOldOneBecomesTheOnlyBackup)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(backup, "ältere Sicherung"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const FileSwap::Report report = swapIn(plan(), "neu");
    ASSERT_FALSE(report.failed()) << report.why.english.toStdString();
    EXPECT_TRUE(report.hadTarget);
    EXPECT_EQ(bytesOf(target), "neu");
    EXPECT_EQ(bytesOf(backup), "alt");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"}));

    // Without a backup in the plan the old file simply goes; without a
    // target the new file is simply made.
    FileSwap::Plan noBackup = plan();
    noBackup.backup.clear();
    ASSERT_FALSE(swapIn(noBackup, "neuer").failed());
    EXPECT_EQ(bytesOf(target), "neuer");
    EXPECT_EQ(bytesOf(backup), "alt");
    ASSERT_TRUE(QFile::remove(target));
    const FileSwap::Report made = swapIn(plan(), "erste");
    ASSERT_FALSE(made.failed());
    EXPECT_FALSE(made.hadTarget);
    EXPECT_EQ(bytesOf(target), "erste");
    EXPECT_EQ(bytesOf(backup), "alt");
}

// Each step that fails on the way: what the report says, and the file, its
// older backup and the folder as they were.
TEST_F(FileSwapTest, AFailedStepLeavesEverythingAsItWas)
{
    struct Case {
        const char* name;
        Step step;
        QString english;
        std::function<bool()> arrange;       // false: this system cannot make the case
        std::function<void()> beforeCommit;  // between the writing and the renames
    };
    std::unique_ptr<Immutable> held;
    const Case cases[] = {
        {"a folder named like the temporary file",
         Step::InTheWay,
         "Is a directory",
         [&] { return QDir().mkpath(temporary + QStringLiteral("/darin")); },
         {}},
        {"a folder named like the backup",
         Step::OldBackup,
         "Is a directory",
         [&] { return QFile::remove(backup) && QDir().mkpath(backup + QStringLiteral("/darin")); },
         {}},
        {"a folder that takes no new file",
         Step::Create,
         "Operation not permitted",
         [&] {
             held = std::make_unique<Immutable>(dir.path());
             return held->isSet();
         },
         {}},
        {"a file that cannot become the backup",
         Step::Backup,
         "Operation not permitted",
         [&] {
             held = std::make_unique<Immutable>(target);
             return held->isSet();
         },
         {}},
        {"the new file taken away before it is put in place", Step::PutInPlace, "No such file or directory",
         [] { return true; }, [&] { QFile::remove(temporary); }},
    };
    for (const Case& c : cases) {
        for (const QString& name : files()) {
            if (!QFile::remove(path(name)))
                QDir(path(name)).removeRecursively();
        }
        ASSERT_TRUE(EepFileBuilders::writeFile(target, "alt")) << c.name;
        ASSERT_TRUE(EepFileBuilders::writeFile(backup, "ältere Sicherung")) << c.name;
        if (!c.arrange()) {
            std::cout << "skipped (the system cannot make it): " << c.name << "\n";
            continue;
        }
        const QStringList arranged = files();
        const FileSwap::Report report = swapIn(plan(), "neu", c.beforeCommit);
        held.reset();
        EXPECT_EQ(int(report.failedAt), int(c.step)) << c.name;
        EXPECT_EQ(report.why.english, c.english) << c.name;
        EXPECT_TRUE(report.putBack) << c.name;
        EXPECT_TRUE(report.parkedBackup.isEmpty()) << c.name;
        EXPECT_EQ(bytesOf(target), "alt") << c.name;
        if (QFileInfo(backup).isFile()) {
            EXPECT_EQ(bytesOf(backup), "ältere Sicherung") << c.name;
        }
        EXPECT_EQ(files(), arranged) << c.name;
    }
}

TEST_F(FileSwapTest, ASecondSwapOfTheFileWaitsForTheFirst)
{
    FileSwap first(plan());
    ASSERT_TRUE(first.lock());
    FileSwap second(plan());
    EXPECT_FALSE(second.lock());
    EXPECT_EQ(int(second.report().failedAt), int(Step::Locked));
    first.discard();
}

// Whatever stands at the temporary file's name, a link to somewhere else
// included, is removed, never written through.
TEST_F(FileSwapTest, ALinkAtTheTemporaryNameIsNotFollowed)
{
    ASSERT_TRUE(QFile::link(path("anderswo.bmp"), temporary));
    const FileSwap::Report report = swapIn(plan(), "neu");
    ASSERT_FALSE(report.failed()) << report.why.english.toStdString();
    EXPECT_EQ(bytesOf(target), "neu");
    EXPECT_FALSE(QFileInfo::exists(path("anderswo.bmp")));
    EXPECT_EQ(files(), QStringList({"Hafen.anl3", "Hafen.anl3.bak"}));
}

// A file written by someone else (a database, closed and complete) is put
// in place as it is; when that fails, it stays for its writer to deal with.
TEST_F(FileSwapTest, AFileWrittenElsewhereIsPutInPlace)
{
    const QString written = path("Neu.mdb");
    ASSERT_TRUE(EepFileBuilders::writeFile(written, "fertig"));
    FileSwap swap({target, written, QString(), QString(), true});
    ASSERT_TRUE(swap.commit()) << swap.report().why.english.toStdString();
    EXPECT_EQ(bytesOf(target), "fertig");
    EXPECT_EQ(files(), QStringList({"Hafen.anl3"}));

    ASSERT_TRUE(EepFileBuilders::writeFile(written, "zweites"));
    FileSwap blocked({path("Ordner/Hafen.anl3"), written, QString(), QString(), true});
    ASSERT_TRUE(QDir().mkpath(path("Ordner/Hafen.anl3/darin")));
    EXPECT_FALSE(blocked.commit());
    EXPECT_EQ(int(blocked.report().failedAt), int(Step::PutInPlace));
    EXPECT_EQ(bytesOf(written), "zweites");
}

// A fresh temporary name when the plan names none: the kind the catalogue
// clears away after a killed run, beside the target.
TEST_F(FileSwapTest, WithoutANameTheTemporaryFileGetsAFreshOne)
{
    FileSwap swap({target, QString(), QString(), QString(), false});
    ASSERT_TRUE(swap.create());
    EXPECT_EQ(QFileInfo(swap.temporary()).path(), dir.path());
    EXPECT_TRUE(QFileInfo(swap.temporary()).fileName().startsWith(QStringLiteral("Hafen.anl3.")));
    EXPECT_TRUE(FileBytes::isTemporaryName(QFileInfo(swap.temporary()).fileName()));
    EXPECT_EQ(FileBytes::removeTemporaryFiles(dir.path()), 1);
    swap.discard();
    EXPECT_EQ(files(), QStringList({"Hafen.anl3"}));
}

// What stands at a name counts, a link that leads nowhere too: it takes
// the name as a file does, and another spelling is not looked for then.
TEST(FileBytesNames, ExistingOrAsWrittenCountsLinksThatLeadNowhere)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(EepFileBuilders::writeFile(folder.filePath("HAFEN.BAK"), "x"));
    ASSERT_TRUE(EepFileBuilders::writeFile(folder.filePath("Hafen.TMP"), "x"));
    ASSERT_TRUE(QFile::link(folder.filePath("fehlt"), folder.filePath("Hafen.bak")));
    EXPECT_EQ(FileBytes::existingOrAsWritten(folder.filePath("Hafen.bak")), folder.filePath("Hafen.bak"));
    EXPECT_EQ(FileBytes::existingOrAsWritten(folder.filePath("Hafen.tmp")), folder.filePath("Hafen.TMP"));
    EXPECT_EQ(FileBytes::existingOrAsWritten(folder.filePath("Neu.bak")), folder.filePath("Neu.bak"));
    EXPECT_TRUE(FileBytes::existsAsEntry(folder.filePath("Hafen.bak")));
    EXPECT_FALSE(FileBytes::existsAsEntry(folder.filePath("Neu.bak")));
}
