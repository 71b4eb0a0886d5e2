/*
 * Compares FolderListing::of with what QDir lists for the same folder, built from ordinary, hidden
 * and, on Unix, special entries. The names are sorted on both sides, so the order of a listing is
 * not part of the contract.
 */
#include "support/FolderListing.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

TEST(FolderListing, ListsWhatQDirListsWithOneReading)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Ordner")));
    ASSERT_TRUE(root.mkpath(QStringLiteral(".versteckt")));
    for (const char* name : {"Datei.gsb", ".versteckt.gsb", "Grüße.mod2"}) {
        QFile file(root.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
#ifdef Q_OS_UNIX
    // Links count as what they point to; a broken link and a pipe are left out.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("Datei.gsb")), root.filePath(QStringLiteral("Verweis.gsb"))));
    // A link to a folder must land among the folders, although the link itself is not one.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("Ordner")), root.filePath(QStringLiteral("Ordnerverweis"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("fehlt")), root.filePath(QStringLiteral("Kaputt.gsb"))));
    ASSERT_EQ(mkfifo(QFile::encodeName(root.filePath(QStringLiteral("Rohr.gsb"))).constData(), 0600), 0);
#endif
    const FolderListing listing = FolderListing::of(dir.path());
    EXPECT_EQ(sorted(listing.files), sorted(root.entryList(QDir::Files)));
    EXPECT_EQ(sorted(listing.folders), sorted(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)));
    EXPECT_TRUE(listing.files.contains(QStringLiteral("Grüße.mod2")));
    EXPECT_FALSE(listing.files.contains(QStringLiteral(".versteckt.gsb")));
#ifdef Q_OS_UNIX
    // The fixed names keep the comparison with QDir from passing on two equally wrong lists:
    // Kaputt.gsb and Rohr.gsb must be missing, Verweis.gsb must be there.
    EXPECT_EQ(sorted(listing.files), QStringList({"Datei.gsb", "Grüße.mod2", "Verweis.gsb"}));
    EXPECT_EQ(sorted(listing.folders), QStringList({"Ordner", "Ordnerverweis"}));
#endif
}

TEST(FolderListing, AMissingOrEmptyPathListsNothing)
{
    QTemporaryDir dir;
    // A QDir made from an empty string means the current directory, so the empty path needs its
    // own check that nothing is listed.
    for (const QString& path : {QString(), dir.filePath(QStringLiteral("fehlt"))}) {
        const FolderListing listing = FolderListing::of(path);
        EXPECT_TRUE(listing.files.isEmpty());
        EXPECT_TRUE(listing.folders.isEmpty());
    }
}

}  // namespace
