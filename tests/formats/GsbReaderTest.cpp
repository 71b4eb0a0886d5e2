/*
 * Feeds the GSB reader model files built in memory and checks the flat element list, links and
 * mesh names it returns, or the failure it reports. Many cases describe a tree with element(),
 * turn it into bytes with buildGsb() and pass them to read(), which plants a stale element first
 * and returns all results in one Read. Damaged input is made by cutting or patching a good file,
 * so those cases depend on the exact record layout. The list holds parents before their children,
 * and links are positions counted from one.
 */
#include "formats/ModelAxes.h"
#include "formats/m_GSB.h"
#include "EepFileBuilders.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace EepFileBuilders;

namespace {

GsbElementSpec element(const QByteArray& name, const QByteArray& mesh = {},
                       QList<GsbElementSpec> children = {})
{
    GsbElementSpec shape;
    shape.name = name;
    shape.meshName = mesh;
    shape.children = std::move(children);
    return shape;
}

// A top element A with children B (which has a child C) and D.
GsbSpec treeSpec()
{
    GsbSpec shape;
    shape.baseMeshName = "Basis\\Rumpf";
    shape.elements = {element(
        "A", "Teile\\A", {element("B", "Teile\\B", {element("C", "Teile\\C")}), element("D", "Teile\\D")})};
    shape.trailer = QByteArray("\x01\x02\x03", 3);
    return shape;
}

struct Read {
    bool ok = false;
    GsbFile file;
    GsbElementList elements;
    QString error;  // the English text
    QString german;
};

Read read(const QByteArray& bytes)
{
    Read result;
    InitGsbFile(result.file);
    result.elements.append(GsbElement());  // a stale list must be replaced
    Failure failure;
    result.ok = ReadGSBData(bytes, result.file, result.elements, &failure);
    result.error = failure.english();
    result.german = failure.german();
    return result;
}

QStringList names(const GsbElementList& elements)
{
    QStringList list;
    for (const GsbElement& e : elements)
        list.append(e.name);
    return list;
}

}  // namespace

TEST(GsbReader, ReadsATreeInPreOrderWithPositionsFromOne)
{
    const Read r = read(buildGsb(treeSpec()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(names(r.elements), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(r.file.elementCount, 1);
    EXPECT_EQ(r.file.elements, QList<qint32>({1}));
    EXPECT_EQ(r.elements[0].childCount, 2);
    // Links count from one while the list is indexed from zero: A's children 2 and 4 are
    // elements[1] and elements[3]. D is 4, not 3, because B's child C is listed before it.
    EXPECT_EQ(r.elements[0].children, QList<qint32>({2, 4}));
    EXPECT_EQ(r.elements[1].children, QList<qint32>({3}));
    EXPECT_TRUE(r.elements[2].children.isEmpty());
    EXPECT_EQ(GetMod2Names(r.file, r.elements),
              QStringList({"Basis\\Rumpf", "Teile\\A", "Teile\\B", "Teile\\C", "Teile\\D"}));
    EXPECT_EQ(r.file.trailerLength, 3);
    EXPECT_EQ(r.file.trailer, QByteArray("\x01\x02\x03", 3));
}

TEST(GsbReader, SeveralTopLevelElementsFollowEachOther)
{
    GsbSpec shape;
    shape.elements = {element("Eins", {}, {element("Kind")}), element("Zwei", "Netz")};
    const Read r = read(buildGsb(shape));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(names(r.elements), QStringList({"Eins", "Kind", "Zwei"}));
    EXPECT_EQ(r.file.elements, QList<qint32>({1, 3}));
    // Neither the absent base mesh nor the two elements without a mesh name leave an entry behind,
    // so positions in this list do not correspond to element positions.
    EXPECT_EQ(GetMod2Names(r.file, r.elements), QStringList({"Netz"}));
    EXPECT_EQ(r.file.trailerLength, 0);
}

TEST(GsbReader, NoElementsAndABaseMeshGiveExactlyThatMesh)
{
    GsbSpec shape;
    shape.baseMeshName = "Gebaeude\\Bahnhof";
    const Read r = read(buildGsb(shape));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.elements.isEmpty());
    EXPECT_EQ(GetMod2Names(r.file, r.elements), QStringList({"Gebaeude\\Bahnhof"}));
}

TEST(GsbReader, SubRecordsFollowOnlyForFlagOne)
{
    GsbSpec shape;
    GsbElementSpec countOnly = element("OhneFlag", "Netz1");
    // The count is kept as read even where no records follow: 3 here against an empty subRecords.
    // Code that walks the records has to go by the list's size, not by this count.
    countOnly.subRecordCount = 3;
    countOnly.subRecordFlag = 0;
    GsbElementSpec flagged = element("MitFlag", "Netz2");
    flagged.subRecordCount = 2;
    flagged.subRecordFlag = 1;
    GsbElementSpec otherFlag = element("FlagZwei", "Netz3");
    otherFlag.subRecordCount = 5;
    otherFlag.subRecordFlag = 2;
    shape.elements = {countOnly, flagged, otherFlag};
    const Read r = read(buildGsb(shape));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The names double as an alignment check. A reader that went by the count alone would take the
    // next element's bytes for sub-records and lose the names after it.
    EXPECT_EQ(names(r.elements), QStringList({"OhneFlag", "MitFlag", "FlagZwei"}));
    EXPECT_EQ(r.elements[0].subRecordCount, 3);
    EXPECT_TRUE(r.elements[0].subRecords.isEmpty());
    ASSERT_EQ(r.elements[1].subRecords.size(), 2);
    EXPECT_EQ(r.elements[1].subRecords[1].values, (std::array<quint32, 4>{1, 2, 3, 4}));
    EXPECT_EQ(r.elements[1].subRecords[1].block.size(), 72);
    EXPECT_TRUE(r.elements[2].subRecords.isEmpty());
}

TEST(GsbReader, TextsAreTrimmedExceptNamedValuesAndDecodedAsWindows1252)
{
    GsbSpec shape;
    GsbElementSpec e = element("\t Fl\xFCgel \r\n", "  Signale\\Mast\n");
    e.secondText = "  zweiter Text ";
    e.namedValues = {{"  Wert ", 7}};
    shape.elements = {e};
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the B and the a of "Basis" would join the 01. Code 1 in front is then trimmed
    // like a blank.
    shape.baseMeshName =
        "\x01"
        "Basis ";
    const Read r = read(buildGsb(shape));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.elements[0].name, QStringLiteral("Flügel"));
    EXPECT_EQ(r.elements[0].meshName, QStringLiteral("Signale\\Mast"));
    EXPECT_EQ(r.elements[0].secondText, QStringLiteral("zweiter Text"));
    ASSERT_EQ(r.elements[0].namedValues.size(), 1);
    EXPECT_EQ(r.elements[0].namedValues[0].text, QStringLiteral("  Wert "));
    EXPECT_EQ(r.elements[0].namedValues[0].value, 7u);
    EXPECT_EQ(r.file.baseMeshName, QStringLiteral("Basis"));
}

TEST(GsbReader, EmptyOrBlankMeshNames)
{
    GsbSpec shape;
    GsbElementSpec none = element("Ohne");
    GsbElementSpec blank = element("Leer", "  ");
    GsbElementSpec negative = element("Negativ");
    negative.meshNameLength = -4;  // "0 or less": the element is complete
    // The ordinary element after the three special ones shows that each was read to its exact end.
    // If the length of -4 moved the read position, "Danach" would be lost.
    shape.elements = {none, blank, negative, element("Danach", "Netz")};
    const Read r = read(buildGsb(shape));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(names(r.elements), QStringList({"Ohne", "Leer", "Negativ", "Danach"}));
    // A stored length above 0 whose text is all blanks gives an empty entry.
    EXPECT_EQ(GetMod2Names(r.file, r.elements), QStringList({"", "Netz"}));
}

TEST(GsbReader, RejectsAWrongTag)
{
    // Letters and stored length are tested apart: the first file differs from the good one only in
    // the tag's case, the second only in the length given for the tag.
    GsbSpec lower = treeSpec();
    lower.tag = "basis";
    GsbSpec wrongLength = treeSpec();
    wrongLength.tagLength = 4;
    for (const GsbSpec& shape : {lower, wrongLength}) {
        const Read r = read(buildGsb(shape));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.elements.isEmpty());
        EXPECT_TRUE(r.error.contains("Basis")) << r.error.toStdString();
    }
}

TEST(GsbReader, RejectsEveryFileThatEndsInsideARecord)
{
    const GsbSpec shape = treeSpec();
    const QByteArray whole = buildGsb(shape);
    // The cut stops where the trailer begins. The trailer is optional, so a file that ends exactly
    // there is complete, as the last expectation confirms.
    const qsizetype structureEnd = whole.size() - shape.trailer.size();
    for (qsizetype length = 0; length < structureEnd; ++length) {
        const Read r = read(whole.left(length));
        ASSERT_FALSE(r.ok) << "length " << length;
        EXPECT_TRUE(r.elements.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
        // The first nine bytes are the tag.
        EXPECT_TRUE(r.german.startsWith(length < 9 ? QStringLiteral("Die Datei lässt sich nicht lesen: Sie ist zu kurz")
                                                   : QStringLiteral("Die Datei ist beschädigt: Sie endet bei Byte ")))
            << r.german.toStdString();
    }
    EXPECT_TRUE(read(whole.left(structureEnd)).ok);
}

TEST(GsbReader, RejectsNegativeLengthsAndCountsThatCannotBeHonoured)
{
    const auto patched = [](qsizetype offset, qint32 value) {
        QByteArray bytes = buildGsb(treeSpec());
        ByteWriter w;
        w.long32(value);
        bytes.replace(offset, 4, w.bytes());
        return bytes;
    };
    // Before the first element stand the tag length (4 bytes), the tag (5) and the top-level count
    // (4). Inside the element the sub-record count is at 252, the flag at 256, the name length at
    // 260, the single letter "A" at 264 and therefore the child count at 265.
    constexpr qsizetype firstElement = 13;
    // The first element's sub-record count (flag set to 1 as well), its name
    // length, and its child count.
    QByteArray flagged = patched(firstElement + 256, 1);
    ByteWriter huge;
    huge.long32(0x7FFFFFFF);
    flagged.replace(firstElement + 252, 4, huge.bytes());
    QByteArray negativeRecords = patched(firstElement + 256, 1);
    ByteWriter minus;
    minus.long32(-1);
    negativeRecords.replace(firstElement + 252, 4, minus.bytes());

    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"huge sub-record count", flagged},
        {"negative sub-record count", negativeRecords},
        {"negative name length", patched(firstElement + 260, -1)},
        {"name longer than the file", patched(firstElement + 260, 0x7FFFFFF0)},
        {"huge child count", patched(firstElement + 265, 0x7FFFFFFF)},
        {"huge top-level count", patched(9, 0x7FFFFFFF)},
    };
    // The name length 0x7FFFFFF0 lies just below the 32-bit limit. Added to the name's position,
    // 13 + 264 = 277, it passes 2147483647, so a bounds check that adds in 32 bits would overflow
    // instead of refusing it.
    for (const auto& c : cases) {
        const Read r = read(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.elements.isEmpty()) << c.what;
    }
}

// A reader that calls itself for each child would need 20000 nested calls here, which can exhaust
// the stack.
TEST(GsbReader, ReadsADeeplyNestedTreeWithoutRecursion)
{
    // Built by hand: each element's head, name and one child, then the tails
    // from the innermost outwards.
    constexpr int depth = 20000;
    ByteWriter w;
    w.long32(5).raw("Basis").long32(1);
    for (int i = 0; i < depth; ++i)
        w.zeros(252).long32(0).long32(0).text("E").long32(i + 1 < depth ? 1 : 0);
    for (int i = 0; i < depth; ++i)
        w.long32(0).long32(0).long32(0);
    w.long32(0).long32(0).long32(0);
    const Read r = read(w.bytes());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.elements.size(), depth);
    // elements[19998] is position 19999, the innermost parent, and its only child is position
    // 20000, the last element.
    EXPECT_EQ(r.elements[depth - 2].children, QList<qint32>({depth}));
}

TEST(GsbReader, ReadsFilesByPathWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("Signale/Mast.GSB"), buildGsb(treeSpec())));
    GsbFile file;
    GsbElementList elements;
    EXPECT_TRUE(ReadGSB(dir.filePath("signale/mast.gsb"), file, elements));
    EXPECT_EQ(elements.size(), 4);
    Failure failure;
    EXPECT_FALSE(ReadGSB(dir.filePath("fehlt.gsb"), file, elements, &failure));
    EXPECT_TRUE(elements.isEmpty());
    EXPECT_EQ(failure.english(), dir.filePath("fehlt.gsb") + QStringLiteral(": file not found"));
    EXPECT_EQ(failure.german(), QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(dir.filePath("fehlt.gsb")));
    // The same Failure is used again after an error. A successful read has to clear it, or the
    // caller would still see the message about the missing file.
    EXPECT_TRUE(ReadGSB(dir.filePath("signale/mast.gsb"), file, elements, &failure));
    EXPECT_FALSE(failure.failed());
    EXPECT_FALSE(ReadGSB(dir.path(), file, elements));
}

TEST(GsbReader, InitResetsTheCounts)
{
    GsbFile file;
    file.elementCount = 4;
    file.baseMeshNameLength = 9;
    InitGsbFile(file);
    EXPECT_EQ(file.elementCount, 0);
    EXPECT_EQ(file.baseMeshNameLength, 0);
}

TEST(GsbReader, TrimControlCharsRemovesCodesUpTo32AtBothEnds)
{
    // The character code decides, not what Unicode calls a space: codes 0, 9, 10, 31 and 32 go at
    // the ends, a tab between letters stays, and so does the no-break space, whose code is 160.
    const struct {
        QString in;
        QString out;
    } cases[] = {{"", ""},
                 {"  \n", ""},
                 {QString(QChar(0)) + "a b" + QChar(31), "a b"},
                 {"\tx\ty\t", "x\ty"},
                 {QStringLiteral("\u00A0x"), QStringLiteral("\u00A0x")}};
    for (const auto& c : cases) {
        // The function changes its argument and returns the result as well, so it works on a copy
        // of the table entry and both outcomes are compared.
        QString text = c.in;
        EXPECT_EQ(TrimControlChars(text), c.out);
        EXPECT_EQ(text, c.out);
    }
}

TEST(ModelAxes, ElementNamesBeginningWithUnderscoreAreNoAxes)
{
    GsbSpec shape;
    shape.elements = {
        element("Rahmen", {}, {element("_Licht"), element("Achse1", {}, {element("_x_"), element("Rad")})}),
        element("Achse1")};
    const Read r = read(buildGsb(shape));
    ASSERT_TRUE(r.ok);
    // The order is that of the flat list, and "Achse1", which occurs twice, is listed twice.
    // Leaving out "_x_" does not affect its sibling "Rad".
    EXPECT_EQ(ModelAxes::storedAxes(r.elements), QStringList({"Rahmen", "Achse1", "Rad", "Achse1"}));
    EXPECT_FALSE(ModelAxes::isStoredAxis("_Licht"));
    EXPECT_TRUE(ModelAxes::isStoredAxis("Licht_"));
}
