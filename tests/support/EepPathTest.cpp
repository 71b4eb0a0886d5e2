#include "support/EepPath.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <vector>

namespace {

// Names that differ only by case can both exist on this file system; on
// one that ignores case the cases below would not all hold.
#ifndef Q_OS_WIN
class EepPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.mkpath(QStringLiteral("Modelle/Sub")));
        for (const char* name : {"Modelle/Alpha.mod2", "Modelle/beta.MOD2", "Modelle/Äpfel.mod2", "Modelle/Sub/x.mod2",
                                 "Modelle/a.txt", "Modelle/A.txt"})
            ASSERT_TRUE(touch(QString::fromUtf8(name)));
    }
    bool touch(const QString& name)
    {
        QFile file(root.filePath(name));
        return file.open(QIODevice::WriteOnly);
    }
    QString under(const char* path) const { return root.filePath(QString::fromUtf8(path)); }

    QTemporaryDir dir;
    QDir root{dir.path()};
};

struct Lookup {
    const char* eepName;
    const char* found;  // below the root
};

const Lookup kLookups[] = {
    {"\\Modelle\\Alpha.mod2", "Modelle/Alpha.mod2"},
    {"\\modelle\\ALPHA.mod2", "Modelle/Alpha.mod2"},
    {"Modelle\\BETA.mod2", "Modelle/beta.MOD2"},
    {"\\MODELLE\\äPFEL.MOD2", "Modelle/Äpfel.mod2"},
    {"\\modelle\\sub\\X.MOD2", "Modelle/Sub/x.mod2"},
    {"/Modelle/Sub/x.mod2", "Modelle/Sub/x.mod2"},
    // The exact name wins; else the first in sorted order.
    {"\\Modelle\\a.txt", "Modelle/a.txt"},
    {"\\Modelle\\A.TXT", "Modelle/A.txt"},
    // What matches nothing is kept as written, also below it.
    {"\\Modelle\\Neu.mod2", "Modelle/Neu.mod2"},
    {"\\modelle\\Fehlt\\sub\\x.mod2", "Modelle/Fehlt/sub/x.mod2"},
    {"\\Modelle\\\\.\\Alpha.mod2", "Modelle/Alpha.mod2"},
};

// The listings of a run's cache find what the folders themselves give.
TEST_F(EepPathTest, FindsTheSameFilesWithAndWithoutListings)
{
    EepPath::FolderCache folders;
    for (const Lookup& lookup : kLookups) {
        const QString eepName = QString::fromUtf8(lookup.eepName);
        EXPECT_EQ(EepPath::toNative(dir.path(), eepName), under(lookup.found)) << lookup.eepName;
        EXPECT_EQ(EepPath::toNative(dir.path(), eepName, &folders), under(lookup.found)) << lookup.eepName;
    }
}

// A folder is listed once: a file added afterwards is found under its exact
// name, and under another case only where the folder is listed anew.
TEST_F(EepPathTest, AFolderIsListedOnce)
{
    EepPath::FolderCache folders;
    EXPECT_EQ(EepPath::toNative(dir.path(), QStringLiteral("\\Modelle\\ALPHA.mod2"), &folders),
              under("Modelle/Alpha.mod2"));
    ASSERT_TRUE(touch(QStringLiteral("Modelle/Delta.mod2")));
    EXPECT_EQ(EepPath::toNative(dir.path(), QStringLiteral("\\Modelle\\Delta.mod2"), &folders),
              under("Modelle/Delta.mod2"));
    EXPECT_EQ(EepPath::toNative(dir.path(), QStringLiteral("\\Modelle\\delta.mod2"), &folders),
              under("Modelle/delta.mod2"));
    EXPECT_EQ(EepPath::toNative(dir.path(), QStringLiteral("\\Modelle\\delta.mod2")), under("Modelle/Delta.mod2"));
}

// The picture threads of the catalogue look up their meshes through one cache.
TEST_F(EepPathTest, ThreadsShareTheListings)
{
    EepPath::FolderCache folders;
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (const Lookup& lookup : kLookups) {
                    if (EepPath::toNative(dir.path(), QString::fromUtf8(lookup.eepName), &folders) !=
                        under(lookup.found))
                        ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}
#endif

}  // namespace
