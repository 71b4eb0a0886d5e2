/*
 * Checks how the MOD2 mesh reader takes apart its bytes: a format byte, groups of items, number
 * lists and blocks, then the file's own blocks, four texts and a trailer. item() and meshWith()
 * describe a mesh with known contents, buildMod2() turns it into bytes, and read() returns the
 * parsed file with the failure in both languages. The parts follow each other directly, so values
 * checked late in the file also show that the parts before them were read with the right length.
 */
#include "formats/m_MOD2.h"
#include "EepFileBuilders.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <cstring>

using namespace EepFileBuilders;

namespace {

// The kind decides which of the other values matter: the texture for kinds 2 and 4, the lights for
// 3 and 4. The vertex is the same in each item.
Mod2ItemSpec item(qint32 kind, qint32 texture = 0, QList<std::array<quint8, 4>> lights = {})
{
    Mod2ItemSpec shape;
    shape.kind = kind;
    shape.vertex = {1.5f, -2.0f, 3.25f};
    shape.textureId = texture;
    shape.lights = std::move(lights);
    return shape;
}

// The second number list is left unset and one of the three inner lists is empty, so empty lists
// sit between filled ones and would shift what follows if they were misread.
Mod2Spec meshWith(QList<Mod2ItemSpec> items)
{
    Mod2GroupSpec group;
    group.items = std::move(items);
    group.indices = {0, 1, 2};
    group.list3 = {9};
    group.lists = {{1, 2}, {}, {3}};
    group.blocks = 2;
    Mod2Spec shape;
    shape.groups = {group};
    shape.blocks = 1;
    shape.texts = {"eins", "", "drei", "vier"};
    shape.trailer = "TR";
    return shape;
}

struct Read {
    bool ok = false;
    Mod2File file;
    QString error;  // the English text
    QString german;
};

Read read(const QByteArray& bytes)
{
    Read r;
    Failure failure;
    r.ok = ReadMOD2Data(bytes, r.file, &failure);
    r.error = failure.english();
    r.german = failure.german();
    return r;
}

QByteArray minimalFile()
{
    // After the format byte come a group count, a count of 52-byte blocks and four text lengths,
    // all 0, which makes 25 bytes. With no groups there is nothing else the reader requires.
    ByteWriter w;
    w.byte(18).long32(0).long32(0).long32(0).long32(0).long32(0).long32(0);
    return w.bytes();
}

}  // namespace

TEST(Mod2Reader, RejectsOtherFormatBytes)
{
    for (const quint8 format : {quint8(17), quint8(19), quint8(0)}) {
        QByteArray bytes = minimalFile();
        bytes[0] = char(format);
        const Read r = read(bytes);
        EXPECT_FALSE(r.ok) << int(format);
        EXPECT_TRUE(r.error.contains("format byte")) << r.error.toStdString();
    }
    EXPECT_FALSE(read(QByteArray()).ok);
}

TEST(Mod2Reader, AFileWithoutTrailerGetsTheDefaultTrailer)
{
    const Read r = read(minimalFile());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.file.groups.isEmpty());
    EXPECT_EQ(r.file.trailerLength, 4);
    // The explicit 4 is needed because the literal starts with a zero byte, at which it would
    // otherwise end. trailerLength counts these supplied bytes although the file holds none.
    EXPECT_EQ(r.file.trailer, QByteArray("\x00\x00\x80\x3F", 4));
}

TEST(Mod2Reader, ItemKindsCarryTheirTextureAndLightIds)
{
    const Mod2Spec shape = meshWith({item(0), item(2, 517), item(3, 0, {{32, 1, 2, 3}, {44, 0, 0, 0}}),
                                    item(4, 88, {{7, 9, 9, 9}}), item(1), item(0)});
    const Read r = read(buildMod2(shape));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.file.groups.size(), 1);
    const QList<Mod2Item>& items = r.file.groups[0].items;
    ASSERT_EQ(items.size(), 6);

    EXPECT_EQ(items[0].textureId, 0);
    EXPECT_TRUE(items[0].lights.isEmpty());
    float x = 0;
    // The base part keeps its values as stored bits, so the bytes are copied into a float; a
    // numeric conversion would give something else.
    std::memcpy(&x, &items[0].base.values[0], 4);
    EXPECT_EQ(x, 1.5f);

    EXPECT_EQ(items[1].textureId, 517);
    EXPECT_TRUE(items[1].lights.isEmpty());

    EXPECT_EQ(items[2].textureId, 0);
    ASSERT_EQ(items[2].lights.size(), 2);
    EXPECT_EQ(items[2].lights[0].lightId(), 32);
    EXPECT_EQ(items[2].lights[0].bytes, (std::array<quint8, 4>{32, 1, 2, 3}));
    EXPECT_EQ(items[2].lights[1].lightId(), 44);

    // Kind 4: lights, then a second base part, then the texture.
    EXPECT_EQ(items[3].textureId, 88);
    ASSERT_EQ(items[3].lights.size(), 1);
    EXPECT_EQ(items[3].lights[0].lightId(), 7);
    EXPECT_EQ(items[3].secondBase.values, items[3].base.values);

    // Kind 1 consumes only its kind: the next Long was read as the next item.
    EXPECT_EQ(items[4].kind, 1);
    EXPECT_EQ(items[5].kind, 0);

    const Mod2Group& group = r.file.groups[0];
    EXPECT_EQ(group.list1, QList<qint32>({0, 1, 2}));
    EXPECT_TRUE(group.list2.isEmpty());
    EXPECT_EQ(group.list3, QList<qint32>({9}));
    ASSERT_EQ(group.lists.size(), 3);
    EXPECT_EQ(group.lists[0], QList<qint32>({1, 2}));
    EXPECT_EQ(group.blockCount, 2);
    // The group's two blocks of 72 bytes are kept as one run of 144 raw bytes. The file's own
    // blocks below are 52 bytes each.
    EXPECT_EQ(group.blocks.size(), 144);
    EXPECT_EQ(r.file.blockCount, 1);
    EXPECT_EQ(r.file.blocks.size(), 52);
    EXPECT_EQ(r.file.texts[0], QStringLiteral("eins"));
    EXPECT_EQ(r.file.texts[3], QStringLiteral("vier"));
    EXPECT_EQ(r.file.trailer, QByteArray("TR"));
    EXPECT_EQ(r.file.trailerLength, 2);
}

TEST(Mod2Reader, CountsOfZeroOrLessMeanNoValues)
{
    ByteWriter w;
    w.byte(18).long32(1);
    w.long32(-3);                       // items
    w.long32(-1).long32(0).long32(-7);  // three number lists
    w.value(0).value(0);
    w.long32(-2);  // lists
    w.long32(-5);  // 72-byte blocks
    w.long32(-1);  // 52-byte blocks
    // The four text lengths are 0 and not negative because the rule for counts does not extend to
    // them: a text length below 0 makes the reader refuse the file.
    w.long32(0).long32(0).long32(0).long32(0);
    const Read r = read(w.bytes());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.file.groups.size(), 1);
    EXPECT_TRUE(r.file.groups[0].items.isEmpty());
    // The count stays as stored, so code that loops or allocates by it must allow for values below
    // 0.
    EXPECT_EQ(r.file.groups[0].blockCount, -5);
    EXPECT_TRUE(r.file.blocks.isEmpty());
}

TEST(Mod2Reader, RejectsEveryFileThatEndsInsideARecord)
{
    Mod2Spec shape = meshWith({item(2, 5), item(3, 0, {{1, 0, 0, 0}}), item(4, 6, {{2, 0, 0, 0}})});
    // Without a trailer the last text ends the file, so each shorter length cuts into a record.
    // With one, cutting off just the trailer would leave a readable file and break the loop's
    // expectation.
    shape.trailer.clear();
    const QByteArray whole = buildMod2(shape);
    for (qsizetype length = 0; length < whole.size(); ++length) {
        const Read r = read(whole.left(length));
        ASSERT_FALSE(r.ok) << "length " << length;
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.german.startsWith(length == 0 ? QStringLiteral("Die Datei lässt sich nicht lesen: Sie ist leer.")
                                                    : QStringLiteral("Die Datei ist beschädigt: Sie endet bei Byte ")))
            << r.german.toStdString();
    }
    EXPECT_TRUE(read(whole).ok);
}

TEST(Mod2Reader, RejectsNegativeTextLengthsAndCountsBeyondTheFile)
{
    const QByteArray good = buildMod2(meshWith({item(3, 0, {{1, 0, 0, 0}})}));
    const auto patched = [&good](qsizetype offset, qint32 value) {
        QByteArray bytes = good;
        ByteWriter w;
        w.long32(value);
        bytes.replace(offset, 4, w.bytes());
        return bytes;
    };
    // Offsets in the file: group count at 1, item count at 5, the item's kind
    // at 9, its light count at 9 + 4 + 15 + 1.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"huge group count", patched(1, 0x7FFFFFFF)},
        {"huge item count", patched(5, 0x7FFFFFFF)},
        {"huge light count", patched(29, 0x7FFFFFFF)},
        {"negative first text", patched(good.size() - 2 - 4 * 4 - 4 - 4 - 4, -1)},
    };
    // The first text's length starts 30 bytes before the end: four lengths of 4 bytes, three texts
    // of four letters and the trailer's 2 bytes.
    for (const auto& c : cases)
        EXPECT_FALSE(read(c.bytes).ok) << c.what;

    // The last text's length, counted back from the end: trailer "TR", then
    // "vier" and its length.
    QByteArray negativeText = good;
    ByteWriter minus;
    minus.long32(-1);
    negativeText.replace(good.size() - 2 - 4 - 4, 4, minus.bytes());
    const Read r = read(negativeText);
    EXPECT_FALSE(r.ok);
    // The wording matters here: refusal alone could also come from running past the end, while
    // this shows that the sign itself was noticed.
    EXPECT_TRUE(r.error.contains("negative length")) << r.error.toStdString();
}

TEST(Mod2Reader, ReadsFilesByPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("Modelle/Netz.MOD2"), buildMod2(meshWith({item(2, 5)}))));
    Mod2File file;
    EXPECT_TRUE(ReadMOD2(dir.filePath("modelle/netz.mod2"), file));
    // value(0) gives a default item when a list is empty, so a failed read shows up as a wrong
    // texture id and does not index past the end.
    EXPECT_EQ(file.groups.value(0).items.value(0).textureId, 5);
    Failure failure;
    EXPECT_FALSE(ReadMOD2(dir.filePath("fehlt.mod2"), file, &failure));
    EXPECT_EQ(failure.english(), dir.filePath("fehlt.mod2") + QStringLiteral(": file not found"));
}
