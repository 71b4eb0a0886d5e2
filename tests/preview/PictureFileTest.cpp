// Pictures written whole and the check that tells a whole JPEG file from one
// cut short, on real files.

#include "EepFileBuilders.h"
#include "FileTraps.h"
#include "preview/PictureFile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

// Red is x itself, which stays below 256 at a width of 225; green has to wrap because y runs to
// 360, so row 300 gets 44. The saved JPEG must stay larger than 4096 bytes, or the tests that set
// a file size limit would see the save succeed.
QImage picture()
{
    QImage image(225, 361, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y % 256, (x * y) % 256));
    }
    return image;
}

// A file that cannot be opened gives the text "<missing>" rather than no bytes, so a comparison
// can tell it from a file that is there but empty.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(PictureFile, SavesAWholeJpegOrPng)
{
    QTemporaryDir dir;
    Failure::Reason why;
    for (const QString& name : {QString("a.jpg"), QString("b.JPEG"), QString("c.png")}) {
        const QString file = dir.filePath(name);
        ASSERT_TRUE(PictureFile::save(picture(), file, 100, why)) << why.english.toStdString();
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), name.endsWith("png") ? "png" : "jpeg");
        EXPECT_EQ(reader.read().size(), QSize(225, 361));
        // A PNG saved without fault still has to fail this check, since it asks for a JPEG and not
        // just for a complete picture.
        EXPECT_EQ(PictureFile::isWholeJpeg(file), !name.endsWith("png")) << name.toStdString();
    }
    // entryList sorts by name, so the order here is fixed; a visible working file left behind by a
    // save would show up as an extra entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.jpg", "b.JPEG", "c.png"}));
}

TEST(PictureFile, AFullDiskLeavesTheOldPicture)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Haus1.jpg");
    ASSERT_TRUE(EepFileBuilders::writeFile(file, "alt"));
    Failure::Reason why;
    // Starts as true so that the check after the block can pass only if save() itself returned
    // false.
    bool saved = true;
    {
        // The limit lives only as long as this block, so the checks that follow run without it.
        const FileSizeLimit limit(4096);
        saved = PictureFile::save(picture(), file, 100, why);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(why.english, "File too large");
    // The old content need not be a picture: three known bytes are enough to show that the failed
    // save neither emptied nor replaced the file.
    EXPECT_EQ(bytesOf(file), "alt");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Haus1.jpg"}));
}

// A new picture takes its name only whole: a full disk leaves no file at
// all, and one that is saved has the permissions of any new file.
TEST(PictureFile, ANewPictureIsThereWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Haus1.jpg");
    Failure::Reason why;
    bool saved = true;
    {
        const FileSizeLimit limit(4096);
        saved = PictureFile::save(picture(), file, 100, why);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(why.english, "File too large");
    // Hidden and system entries are listed too, because a leftover under a dotted name would
    // escape a plain listing of files.
    EXPECT_TRUE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());

    ASSERT_TRUE(PictureFile::save(picture(), file, 100, why)) << why.english.toStdString();
    EXPECT_TRUE(PictureFile::isWholeJpeg(file));
    const QString plain = dir.filePath("plain.txt");
    ASSERT_TRUE(EepFileBuilders::writeFile(plain, "x"));
    // Comparing with a file made in the same folder by the same process keeps the test independent
    // of the umask in force.
    EXPECT_EQ(QFile::permissions(file), QFile::permissions(plain));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Haus1.jpg", "plain.txt"}));
}

TEST(PictureFile, OnlyAWholeJpegIsWhole)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath("ganz.jpg");
    Failure::Reason why;
    ASSERT_TRUE(PictureFile::save(picture(), whole, 100, why));
    ASSERT_TRUE(PictureFile::save(picture(), dir.filePath("bild.png"), 100, why));
    const QByteArray bytes = bytesOf(whole);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each entry spoils one property: a file one byte short loses the last byte of its end marker,
    // "x" puts something behind that marker, and the bare start and end markers have no picture
    // between them.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"half", bytes.left(bytes.size() / 2)},
        {"one byte short", bytes.chopped(1)},
        {"the markers alone", QByteArray("\xFF\xD8\xFF\xD9", 4)},
        {"something after the end", bytes + "x"},
        {"a PNG", bytesOf(dir.filePath("bild.png"))},
        {"text", "alt"},
    };
    using PictureFile::Found;
    EXPECT_TRUE(PictureFile::isWholeJpeg(whole));
    EXPECT_EQ(PictureFile::find(whole), Found::WholeJpeg);
    for (const Case& c : cases) {
        // All cases use the same .jpg name, so only the content can decide the answer, even for
        // the PNG bytes.
        const QString file = dir.filePath(QStringLiteral("kaputt.jpg"));
        ASSERT_TRUE(EepFileBuilders::writeFile(file, c.bytes));
        EXPECT_FALSE(PictureFile::isWholeJpeg(file)) << c.name;
        EXPECT_EQ(PictureFile::find(file), Found::Other) << c.name;
    }
    EXPECT_FALSE(PictureFile::isWholeJpeg(dir.filePath("fehlt.jpg")));
    // Nothing is kept for a path with no file behind it; the empty file among the cases above
    // counts as Other.
    EXPECT_EQ(PictureFile::find(dir.filePath("fehlt.jpg")), Found::Nothing);
    // Nothing waits on a FIFO or reads a folder; the over-long name is only a name.
    const FileTraps traps(dir.path(), QStringLiteral(".jpg"));
    for (const FileTraps::Trap& trap : traps.traps()) {
        EXPECT_FALSE(PictureFile::isWholeJpeg(trap.path)) << trap.name;
        EXPECT_EQ(PictureFile::find(trap.path), Found::Other) << trap.name;
    }
    // A link to a whole picture is one; a link that leads nowhere is nothing.
    ASSERT_TRUE(QFile::link(whole, dir.filePath("verweis.jpg")));
    EXPECT_TRUE(PictureFile::isWholeJpeg(dir.filePath("verweis.jpg")));
    // A symbolic link can be made although its target is absent, so this assertion holds while
    // fehlt.jpg does not exist.
    ASSERT_TRUE(QFile::link(dir.filePath("fehlt.jpg"), dir.filePath("ins-leere.jpg")));
    EXPECT_EQ(PictureFile::find(dir.filePath("ins-leere.jpg")), Found::Nothing);
}
