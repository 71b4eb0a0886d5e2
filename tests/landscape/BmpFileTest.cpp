/*
 * Checks the bitmap reader and writer for height maps against files built byte by byte in memory.
 * Most tests take a map from patternMap, let bmpBytes lay it out in some variant or patch single
 * header fields, and compare what readBmp gives with the map or with an expected status code. The
 * last two tests go through readBmpFile and real paths in a temporary folder. Where a refusal must
 * have no side effect, the map passed in is filled beforehand, so that a partial read would show.
 */
#include "landscape/BmpFile.h"

#include "FileTraps.h"
#include "LandscapeFixtures.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <QTemporaryDir>

using fixtures::bmpBytes;
using fixtures::BmpLayout;
using fixtures::patternMap;

namespace {

// Reads into a fresh map and returns it even after a refusal; a caller that cares has to pass
// `status`.
HeightMap decode(const QByteArray& bytes, BmpStatus* status = nullptr)
{
    HeightMap map;
    const BmpStatus result = BmpFile::readBmp(bytes, map);
    if (status)
        *status = result;
    return map;
}

}  // namespace

TEST(BmpFile, EveryStoredLayoutGivesTheSameExactValues)
{
    // Widths 1 to 5 cover every amount of row padding.
    for (int width = 1; width <= 5; ++width) {
        const HeightMap map = patternMap(width, 3);
        struct Case {
            const char* name;
            BmpLayout layout;
        };
        // In the default file the size field says 45 for 5 × 3 pixels although the rows take 48
        // bytes, so the reader can't demand the padded size there. In the last case the headers
        // end at 14 + 124 = 138 and the pixels start at 144, so it has to go by the offset stored
        // at byte 10.
        const Case cases[] = {
            {"bottom-up, unpadded size field (as EEP)", {}},
            {"top-down", {.topDown = true}},
            {"padded size field", {.unpaddedImageSizeField = false}},
            {"last row without padding", {.dropLastRowPadding = true}},
            {"core header", {.infoHeaderSize = 12}},
            {"V5 header and a gap", {.infoHeaderSize = 124, .extraGapBeforePixels = 6}},
        };
        for (const Case& c : cases) {
            BmpStatus status;
            EXPECT_EQ(decode(bmpBytes(map, c.layout), &status), map) << c.name << ", width " << width;
            EXPECT_TRUE(status.ok()) << c.name;
        }
    }
}

TEST(BmpFile, ValueIsRedPlus256GreenPlus65536Blue)
{
    // One pixel stored as blue 0x01, green 0x02, red 0x03.
    HeightMap one(1, 1);
    // The top byte is stored as blue and the lowest as red: 0x010203 = 66051 = 3 + 512 + 65536.
    one.set(0, 0, 0x010203);
    const QByteArray bytes = bmpBytes(one);
    // Pixels start at 54, after a file header of 14 bytes and an info header of 40.
    EXPECT_EQ(bytes.mid(54, 3), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(decode(bytes).at(0, 0), 3u + 256u * 2u + 65536u * 1u);
}

TEST(BmpFile, WriterRoundTripsExtremesAndWritesBottomUp24Bit)
{
    HeightMap map = patternMap(7, 5);
    map.set(0, 0, 0);
    // The maximum goes into the last pixel of the bottom row, where the byte check below finds it
    // at 54 + 6 × 3.
    map.set(6, 4, HeightMap::kMaxValue);
    map.set(3, 2, HeightMap::kSeaLevel);
    const QByteArray bytes = BmpFile::encodeBmp(map);
    // Fatal on a mismatch, because the next lines read the raw buffer at fixed offsets.
    ASSERT_EQ(bytes.size(), 54 + 24 * 5);  // rows of 21 bytes padded to 24
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 10), 54u);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 22), 5);  // positive: bottom-up
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 30), 0u);
    // The first stored row is the bottom one.
    EXPECT_EQ(bytes.mid(54 + 18, 3), QByteArray("\xFF\xFF\xFF", 3));
    EXPECT_EQ(decode(bytes), map);
    // The fixture builder and the writer agree byte for byte on EEP's layout but for the size field.
    EXPECT_EQ(bytes, bmpBytes(map, {.unpaddedImageSizeField = false}));
}

TEST(BmpFile, DamagedOrForeignFilesAreRefusedAndLeaveTheMapAlone)
{
    // Four rows of 15 bytes and 1 of padding give 54 + 64 = 118 bytes; the cases that cut or patch
    // the file build on these numbers.
    const HeightMap good = patternMap(5, 4);
    const QByteArray valid = bmpBytes(good);
    using Code = BmpStatus::Code;
    // Patches a copy, so each case starts from the intact file. The offsets used below are 10 for
    // the start of the pixels, 14 for the header size, 18 for the width and 22 for the height.
    const auto patched = [&](int at, quint32 value, int size = 4) {
        QByteArray bytes = valid;
        if (size == 2)
            fixtures::put16(bytes, at, quint16(value));
        else
            fixtures::put32(bytes, at, value);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        Code code;
    };
    // Read as signed numbers, 0xFFFFFFFB is a width of -5, and 0x80000000 is the one height
    // without a positive 32-bit counterpart. Height 5 asks for 80 bytes of pixels where 64 exist.
    // Cutting 4 bytes takes the padding byte and the whole last pixel; without the padding byte
    // alone the file would still be readable.
    const Case cases[] = {
        {"empty", QByteArray(), Code::NotBmp},
        {"signature only", QByteArray("BM"), Code::NotBmp},
        {"a PNG", QByteArray("\x89PNG\r\n\x1a\n0000000000000000000000", 30), Code::NotBmp},
        {"header cut off", valid.left(30), Code::Truncated},
        {"8 bit", bmpBytes(good, {.bitsPerPixel = 8}), Code::BitDepth},
        {"32 bit", bmpBytes(good, {.bitsPerPixel = 32}), Code::BitDepth},
        {"RLE", bmpBytes(good, {.compression = 1}), Code::Compressed},
        {"bit fields", bmpBytes(good, {.compression = 3}), Code::Compressed},
        {"unknown header size", patched(14, 20), Code::UnknownHeader},
        {"header larger than any", patched(14, 0x7FFFFFFF), Code::UnknownHeader},
        {"width zero", patched(18, 0), Code::BadSize},
        {"width negative", patched(18, 0xFFFFFFFB), Code::BadSize},
        {"height zero", patched(22, 0), Code::BadSize},
        {"height most negative", patched(22, 0x80000000), Code::TooLarge},
        {"side too long", patched(18, 70000), Code::TooLarge},
        {"too many pixels",
         [&] {
             // 60000 × 60000 is 3.6 billion pixels, more than a signed 32-bit product can hold.
             QByteArray bytes = patched(18, 60000);
             fixtures::put32(bytes, 22, 60000);
             return bytes;
         }(),
         Code::TooLarge},
        {"pixels before the header's end", patched(10, 20), Code::Damaged},
        {"pixels past the end", patched(10, 0xFFFFFFF0), Code::Damaged},
        {"height larger than the data", patched(22, 5), Code::Truncated},
        {"last pixel missing", valid.left(valid.size() - 4), Code::Truncated},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that one case can't hide or cause the failure of another.
        HeightMap map = good;
        const BmpStatus status = BmpFile::readBmp(c.bytes, map);
        EXPECT_EQ(status.code, c.code) << c.name;
        EXPECT_EQ(map, good) << c.name;
        EXPECT_TRUE(status.error(QStringLiteral("x")).failed()) << c.name;
    }
}

TEST(BmpFile, MessagesNameTheFileAndTheProblem)
{
    BmpStatus status;
    // Only the status matters here. It has to keep the bit depth found, while the path joins in at
    // error(), since readBmp sees bytes and no file name.
    decode(bmpBytes(patternMap(2, 2), {.bitsPerPixel = 8}), &status);
    const Failure error = status.error(QStringLiteral("/tmp/HafenH.bmp"));
    EXPECT_EQ(
        error.german(),
        QStringLiteral("Die Höhenkarte „/tmp/HafenH.bmp“ hat 8 Bit je Pixel; lesbar sind nur Bilder mit 24 Bit."));
    EXPECT_EQ(error.english(),
              QStringLiteral("/tmp/HafenH.bmp has 8 bits per pixel; only 24-bit bitmaps are height maps"));
}

// Random damage to a valid file must give a map or an error, never a crash or
// a read outside the buffer (the sanitizers watch this test).
TEST(BmpFile, SurvivesRandomDamage)
{
    // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    QRandomGenerator random(7);
    const QByteArray valid = bmpBytes(patternMap(9, 6));
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = valid;
        // One to six bytes are overwritten. A byte may be hit twice or get its old value, so a
        // round can also leave a readable file.
        const int changes = 1 + int(random.bounded(6));
        for (int i = 0; i < changes; ++i)
            bytes[int(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
        // One round in four, on average, also loses its end: the new length is 0 to size - 1, so
        // even an empty buffer can come up.
        if (random.bounded(4) == 0)
            bytes.truncate(int(random.bounded(quint32(bytes.size()))));
        HeightMap map;
        const BmpStatus status = BmpFile::readBmp(bytes, map);
        if (status.ok()) {
            // An accepted map must be backed by the file with three bytes for each pixel; a
            // damaged width or height may not yield a map larger than the data.
            EXPECT_EQ(map.values.size(), std::size_t(map.width) * std::size_t(map.height));
            EXPECT_LE(qint64(map.values.size()) * 3, qint64(bytes.size()));
        }
    }
}

TEST(BmpFile, FilesOnDisk)
{
    QTemporaryDir dir;
    const HeightMap map = patternMap(6, 4);
    const QString path = dir.filePath(QStringLiteral("AH.bmp"));
    ASSERT_TRUE(fixtures::writeFile(path, bmpBytes(map)));
    HeightMap read;
    EXPECT_FALSE(BmpFile::readBmpFile(path, read).failed());
    EXPECT_EQ(read, map);

    // Passes through all three failing reads below and is compared once at the end.
    HeightMap untouched = map;
    const QString none = dir.filePath(QStringLiteral("none.bmp"));
    const Failure missing = BmpFile::readBmpFile(none, untouched);
    EXPECT_EQ(missing.german(), QStringLiteral("Die Höhenkarte „%1“ wurde nicht gefunden.").arg(none));
    EXPECT_EQ(missing.english(), QStringLiteral("height map %1 not found").arg(none));
    EXPECT_TRUE(BmpFile::readBmpFile(dir.path(), untouched).german().contains(QStringLiteral("nicht öffnen")));
    // An empty file can be opened and fails only as a bitmap, hence the message about the format
    // instead of the one about opening.
    ASSERT_TRUE(fixtures::writeFile(path, QByteArray()));
    EXPECT_TRUE(BmpFile::readBmpFile(path, untouched).german().contains(QStringLiteral("keine BMP-Datei")));
    EXPECT_EQ(untouched, map);
}

// What stands where the map should be is refused with the system's reason,
// before anything could wait on a FIFO.
TEST(BmpFile, AnythingButARegularFileIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    const FileTraps traps(dir.path(), QStringLiteral("H.bmp"));
    const HeightMap map = patternMap(3, 2);
    for (const FileTraps::Trap& trap : traps.traps()) {
        HeightMap untouched = map;
        const Failure failure = BmpFile::readBmpFile(trap.path, untouched);
        // arg() with two arguments fills both places in one pass, so a percent sign in the path is
        // not taken for a placeholder.
        EXPECT_EQ(failure.german().toStdString(), QStringLiteral("Die Höhenkarte „%1“ lässt sich nicht öffnen: %2.")
                                                      .arg(trap.path, trap.german)
                                                      .toStdString());
        EXPECT_EQ(failure.english().toStdString(),
                  QStringLiteral("cannot open height map %1: %2").arg(trap.path, trap.english).toStdString());
        EXPECT_EQ(untouched, map) << trap.name;
    }
}
