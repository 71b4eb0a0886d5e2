#include "EepFileBuilders.h"
#include "shell/ResourceScan.h"
#include "support/JobContext.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

// A job that records every progress report and can act when events are let run.
class RecordingJob : public JobContext {
public:
    std::function<void(RecordingJob&)> onYield;
    QList<qint64> reports;
    int yields = 0;

    void yield() override
    {
        ++yields;
        if (onYield)
            onYield(*this);
    }

protected:
    void showProgress(int) override { reports.append(count()); }
};

void touch(const QTemporaryDir& dir, const QString& relative)
{
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.filePath(relative), "x"));
}

// A walk that has run away (into the whole disk, or round the kernel's own
// trees) is stopped by the job, so that the fault fails the test instead of
// keeping it running for hours.
struct RunAway {};
void stopRunningAway(RecordingJob& job)
{
    job.onYield = [](RecordingJob& self) {
        if (self.yields > 20000)
            throw RunAway{};
    };
}

void link(const QTemporaryDir& dir, const QString& target, const QString& relative)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(relative)).path()));
    ASSERT_TRUE(QFile::link(target, dir.filePath(relative))) << qPrintable(relative);
}

// Whether the kernel's device tree (devtmpfs) is mounted at /dev; in some
// containers /dev is an ordinary tmpfs, whose few folders a scan may enter.
bool devIsDevtmpfs()
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    bool devtmpfs = false;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields[1] == "/dev")
            devtmpfs = fields[2] == "devtmpfs";
    }
    return devtmpfs;
}

QStringList relativePaths(const QTemporaryDir& dir, const FileCollection& list)
{
    QStringList paths;
    for (qint64 i = 0; i < list.fileCounter; ++i)
        paths.append(QDir(dir.path()).relativeFilePath(list.entries[i].fullPath()));
    return paths;
}

}  // namespace

TEST(ResourceScan, CategoryModeEntersOnlyTheModelCategoryFoldersAtTheFirstLevel)
{
    QTemporaryDir dir;
    touch(dir, "Signale/Signale/Hp.gsb");
    touch(dir, "Signale/Signale/Texturen/tief.gsb");
    touch(dir, "rollmaterial/Loks/Br01.GSB");
    touch(dir, "Texturen/nicht.gsb");
    touch(dir, "Texturen/Signale/auch_nicht.gsb");
    touch(dir, "oben.gsb");

    RecordingJob job;
    CountFolders(dir.path(), job, 0);
    // Signale, Signale/Signale, Signale/Signale/Texturen, rollmaterial, rollmaterial/Loks.
    EXPECT_EQ(job.maximum(), 5);

    FileCollection list;
    CollectFiles(dir.path(), list, ".gsb", 0, job);
    EXPECT_EQ(relativePaths(dir, list),
              QStringList({"rollmaterial/Loks/Br01.GSB", "Signale/Signale/Texturen/tief.gsb",
                           "Signale/Signale/Hp.gsb", "oben.gsb"}));
    EXPECT_EQ(list.folderCounter, 6);  // the start folder and the five entered ones
    EXPECT_EQ(list.entries[0].folder, dir.filePath("rollmaterial/Loks"));
    EXPECT_EQ(list.entries[0].fileName, QStringLiteral("Br01.GSB"));
    EXPECT_EQ(list.entries[0].baseName, QStringLiteral("Br01"));
    EXPECT_EQ(list.entries[3].folder, dir.path());
}

TEST(ResourceScan, FullModeEntersEveryFolderAndComparesTheExtensionWithoutCase)
{
    QTemporaryDir dir;
    touch(dir, "Modelle/A.MOD2");
    touch(dir, "Modelle/b.mod2");
    touch(dir, "Modelle/c.mod2.bak");
    touch(dir, "Modelle/mod2");
    touch(dir, "Modelle/Texturen/d.Mod2");
    touch(dir, "Modelle/Texturen/Tief/e.mod2");

    const QString root = dir.filePath("Modelle");
    RecordingJob job;
    CountFolders(root, job, 1);
    EXPECT_EQ(job.maximum(), 2);
    FileCollection list;
    CollectFiles(root, list, ".mod2", -1, job);
    EXPECT_EQ(relativePaths(dir, list),
              QStringList({"Modelle/Texturen/Tief/e.mod2", "Modelle/Texturen/d.Mod2", "Modelle/A.MOD2",
                           "Modelle/b.mod2"}));
    EXPECT_EQ(list.entries[2].baseName, QStringLiteral("A"));
    EXPECT_EQ(job.reports.last(), 3);
}

TEST(ResourceScan, EmptyAndMissingFolders)
{
    QTemporaryDir dir;
    RecordingJob job;
    CountFolders(dir.path(), job, 0);
    EXPECT_EQ(job.maximum(), 0);
    FileCollection list;
    CollectFiles(dir.path(), list, ".gsb", 0, job);
    EXPECT_EQ(list.fileCounter, 0);
    EXPECT_EQ(list.folderCounter, 1);
    EXPECT_EQ(job.count(), 1);

    CountFolders(dir.filePath("fehlt"), job, 1);
    CollectFiles(dir.filePath("fehlt"), list, ".gsb", -1, job);
    CollectFiles(QString(), list, ".gsb", 0, job);
    EXPECT_EQ(job.maximum(), 0);
    EXPECT_TRUE(list.entries.isEmpty());
}

TEST(ResourceScan, ACancelRequestStopsTheCollectionWithWhatWasFound)
{
    QTemporaryDir dir;
    for (const char* name : {"a", "b", "c", "d"})
        touch(dir, QStringLiteral("Goods/Tief/%1.gsb").arg(QLatin1String(name)));
    touch(dir, "Goods/danach.gsb");
    touch(dir, "Immobilien/spaeter.gsb");

    FileCollection list;
    RecordingJob job;
    job.onYield = [&list](RecordingJob& self) {
        if (list.fileCounter == 2)
            self.requestCancel();
    };
    CollectFiles(dir.path(), list, ".gsb", 0, job);
    EXPECT_EQ(relativePaths(dir, list), QStringList({"Goods/Tief/a.gsb", "Goods/Tief/b.gsb"}));
    EXPECT_TRUE(job.cancelRequested());
}

TEST(ResourceScan, ANewCollectionOverwritesFromTheFileCounter)
{
    QTemporaryDir dir;
    touch(dir, "Signale/x.gsb");
    FileCollection list;
    list.entries = {FileEntry{"alt", "1.gsb", "1"}, FileEntry{"alt", "2.gsb", "2"}};
    list.fileCounter = 0;
    RecordingJob job;
    CollectFiles(dir.path(), list, ".gsb", 0, job);
    EXPECT_EQ(list.fileCounter, 1);
    EXPECT_EQ(list.entries[0].fileName, QStringLiteral("x.gsb"));
}

TEST(ResourceScan, FolderLinksThatFormACycleAreNotFollowedForever)
{
    QTemporaryDir dir;
    touch(dir, "Modelle/Bahn/a.mod2");
    ASSERT_TRUE(QFile::link(dir.filePath("Modelle"), dir.filePath("Modelle/Bahn/zurueck")));
    RecordingJob job;
    CountFolders(dir.filePath("Modelle"), job, 1);
    EXPECT_EQ(job.maximum(), 1);
    FileCollection list;
    CollectFiles(dir.filePath("Modelle"), list, ".mod2", -1, job);
    EXPECT_EQ(list.fileCounter, 1);
}

// Names are ordered by their upper-case forms, as Windows lists them: the
// characters between the upper- and the lower-case letters come after "Z".
TEST(ResourceScan, FoldersAndFilesComeInTheOrderWindowsListsThem)
{
    QTemporaryDir dir;
    for (const char* folder : {"A_B", "AB", "a[c", "A`", "Ab^", "Aa"})
        touch(dir, QStringLiteral("Modelle/%1/m.mod2").arg(QString::fromLatin1(folder)));
    for (const char* file : {"x_1.mod2", "X1.mod2", "x]2.mod2", "xa.mod2"})
        touch(dir, QStringLiteral("Modelle/%1").arg(QString::fromLatin1(file)));
    RecordingJob job;
    FileCollection list;
    CollectFiles(dir.filePath("Modelle"), list, ".mod2", -1, job);
    EXPECT_EQ(relativePaths(dir, list),
              QStringList({"Modelle/Aa/m.mod2", "Modelle/AB/m.mod2", "Modelle/Ab^/m.mod2", "Modelle/a[c/m.mod2",
                           "Modelle/A_B/m.mod2", "Modelle/A`/m.mod2", "Modelle/X1.mod2", "Modelle/xa.mod2",
                           "Modelle/x]2.mod2", "Modelle/x_1.mod2"}));
}

#ifdef Q_OS_UNIX
// A link to "/" or to one of the kernel's trees: each scan mode ends at once
// and finds only the files of the resource folder itself.
TEST(ResourceScan, LinksToTheRootAndToTheKernelsTreesAreNotWalked)
{
    struct Case {
        const char* start;  // below the temporary folder
        qint16 countLevel;
        qint16 collectLevel;
        const char* extension;
        QStringList links;  // each "NAME>TARGET", NAME below the start
        QStringList expected;
        qint64 folders;  // what CountFolders counts
    };
    const Case cases[] = {
        {"Resourcen",
         0,
         0,
         ".gsb",
         {"Immobilien/alles>/", "Signale>/", "Rollmaterial/proc>/proc", "Rollmaterial/sys>/sys",
          "Rollmaterial/dev>/dev", "Goods/oben>.."},
         {"Resourcen/Immobilien/Haus.gsb", "Resourcen/Rollmaterial/Lok.gsb"},
         3},  // Goods, Immobilien, Rollmaterial
        {"Resourcen/Modelle",
         1,
         -1,
         ".mod2",
         {"wurzel>/", "Bahn/proc>/proc", "Bahn/sys>/sys", "Bahn/dev>/dev", "Bahn/heim>../.."},
         {"Resourcen/Modelle/Bahn/Gleis.mod2", "Resourcen/Modelle/Wand.mod2"},
         1},  // Bahn
    };
    for (const Case& given : cases) {
        QTemporaryDir dir;
        touch(dir, "Resourcen/Immobilien/Haus.gsb");
        touch(dir, "Resourcen/Rollmaterial/Lok.gsb");
        touch(dir, "Resourcen/Modelle/Wand.mod2");
        touch(dir, "Resourcen/Modelle/Bahn/Gleis.mod2");
        const QString start = dir.filePath(QString::fromLatin1(given.start));
        for (const QString& entry : given.links) {
            const QStringList parts = entry.split(QLatin1Char('>'));
            if (parts[1] == QLatin1String("/dev") && !devIsDevtmpfs())
                continue;
            link(dir, parts[1], QString::fromLatin1(given.start) + QLatin1Char('/') + parts[0]);
        }
        RecordingJob job;
        stopRunningAway(job);
        FileCollection list;
        try {
            CountFolders(start, job, given.countLevel);
            CollectFiles(start, list, QString::fromLatin1(given.extension), given.collectLevel, job);
        } catch (const RunAway&) {
            ADD_FAILURE() << given.start << ": the scan walked on and on (" << job.maximum() << " folders counted, "
                          << list.fileCounter << " files found)";
            continue;
        }
        EXPECT_EQ(job.maximum(), given.folders) << given.start;
        EXPECT_EQ(relativePaths(dir, list), given.expected) << given.start;
    }
}

// Two ways to one folder, and two folders that link to each other: every
// folder is entered once, so each file is found once.
TEST(ResourceScan, AFolderIsEnteredOnceHoweverManyLinksLeadToIt)
{
    QTemporaryDir dir;
    touch(dir, "Modelle/A/a.mod2");
    touch(dir, "Modelle/B/b.mod2");
    link(dir, dir.filePath("Modelle/A"), "Modelle/C");
    link(dir, dir.filePath("Modelle/B"), "Modelle/A/zuB");
    link(dir, dir.filePath("Modelle/A"), "Modelle/B/zuA");
    RecordingJob job;
    stopRunningAway(job);
    const QString root = dir.filePath("Modelle");
    CountFolders(root, job, 1);
    EXPECT_EQ(job.maximum(), 2);  // A, and B through A/zuB
    FileCollection list;
    CollectFiles(root, list, ".mod2", -1, job);
    EXPECT_EQ(relativePaths(dir, list), QStringList({"Modelle/A/zuB/b.mod2", "Modelle/A/a.mod2"}));
    EXPECT_EQ(list.folderCounter, 3);
}
#endif

// A collection through the listings its count kept finds what one that lists
// every folder itself finds, in the same order and with the same progress,
// in both modes; and it does not list the counted folders again.
TEST(ResourceScan, ACollectionThroughTheCountsListingsFindsTheSameFiles)
{
    struct Case {
        const char* start;  // below the temporary folder
        qint16 countLevel;
        qint16 collectLevel;
        const char* extension;
    };
    const Case cases[] = {{"Resourcen", 0, 0, ".gsb"}, {"Resourcen/Modelle", 1, -1, ".mod2"}};
    QTemporaryDir dir;
    for (const char* file :
         {"Immobilien/Haus.gsb", "Immobilien/A_B/b.gsb", "Immobilien/AB/a.GSB", "Immobilien/AB/tief/t.gsb",
          "Rollmaterial/x_1.gsb", "Rollmaterial/X1.gsb", "Anderes/fremd.gsb", "Wurzel.gsb", "Modelle/Wand.mod2",
          "Modelle/a[c/m.mod2", "Modelle/Aa/m.MOD2", "Modelle/Aa/unten/u.mod2", "Modelle/A_B/m.mod2", "Modelle/m.gsb"})
        touch(dir, QStringLiteral("Resourcen/%1").arg(QString::fromLatin1(file)));
#ifdef Q_OS_UNIX
    link(dir, dir.filePath("Resourcen/Modelle/Aa"), "Resourcen/Modelle/Zweiter");
    link(dir, dir.filePath("Resourcen/Immobilien/AB"), "Resourcen/Rollmaterial/Verweis");
#endif
    for (const Case& given : cases) {
        const QString start = dir.filePath(QString::fromLatin1(given.start));
        const QString extension = QString::fromLatin1(given.extension);
        RecordingJob alone;
        FileCollection aloneList;
        CountFolders(start, alone, given.countLevel);
        CollectFiles(start, aloneList, extension, given.collectLevel, alone);

        RecordingJob kept;
        FileCollection keptList;
        ScanListings listings;
        CountFolders(start, kept, given.countLevel, &listings);
        // Written after the count: a collection through its listings does not see it.
        touch(dir, QStringLiteral("%1/Neu%2").arg(QString::fromLatin1(given.start), extension));
        CollectFiles(start, keptList, extension, given.collectLevel, kept, &listings);

        EXPECT_FALSE(relativePaths(dir, aloneList).isEmpty()) << given.start;
        EXPECT_EQ(relativePaths(dir, keptList), relativePaths(dir, aloneList)) << given.start;
        EXPECT_EQ(keptList.fileCounter, aloneList.fileCounter) << given.start;
        EXPECT_EQ(keptList.folderCounter, aloneList.folderCounter) << given.start;
        EXPECT_EQ(kept.maximum(), alone.maximum()) << given.start;
        EXPECT_EQ(kept.reports, alone.reports) << given.start;

        // A collection that lists for itself sees the new file.
        RecordingJob again;
        FileCollection againList;
        CollectFiles(start, againList, extension, given.collectLevel, again, &listings);
        EXPECT_EQ(againList.fileCounter, aloneList.fileCounter + 1) << given.start;
    }
}
