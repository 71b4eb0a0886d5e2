/*
 * Writes texts into a temporary folder and checks how BlockFile and ReadBlock cut them into blocks
 * at angle brackets. The block tests share blocksOf, which opens the file, reads to its end and
 * can note the position after each block. Expected lists are written out in a table or built next
 * to the text itself, so contents and byte positions can be compared one by one. Trimming and
 * failing opens are tested directly, the latter for wording in both languages.
 */
#include "signals/m_struklesen.h"

#include "FileTraps.h"
#include "SignalFixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using signalfixtures::writeFile;

namespace {

// Reads the file at `path` block by block to its end, the first block always.
QList<QByteArray> blocksOf(const QString& path, QList<qint64>* positions = nullptr)
{
    BlockFile file;
    EXPECT_FALSE(file.open(path).failed());
    QList<QByteArray> blocks;
    // The end is asked for only after a read, so an empty file still yields the one empty block
    // that the table expects.
    do {
        blocks.append(ReadBlock(file, '<', '>').toByteArray());
        if (positions)
            positions->append(file.position());
    } while (!file.atEnd());
    EXPECT_FALSE(file.failed());
    return blocks;
}

}  // namespace

TEST(BlockFile, ReadsBalancedBlocksWithoutTheirLeadingWhitespace)
{
    struct Case {
        const char* name;
        QByteArray text;
        QList<QByteArray> blocks;
    };
    // A block ends where the brackets balance: in "<a <b> c>d" the depth runs 1, 2, 1, 0 and
    // leaves "d". White space after the last tag is one more read, trimmed to an empty block.
    const Case cases[] = {
        {"one tag", "<a>", {"<a>"}},
        {"indentation and text before a tag belong to it",
         "  \r\n\t<a b=\"1\">Text</a>\r\n",
         {"<a b=\"1\">", "Text</a>", ""}},
        {"nested brackets are counted", "<a <b> c>d", {"<a <b> c>", "d"}},
        {"a closing without an opening ends a block", "x>y<z>", {"x>", "y<z>"}},
        {"two closings", ">>", {">", ">"}},
        {"no tag at all", "plain text\r\n", {"plain text\r\n"}},
        {"an opening never closed runs to the end", "<a <b>", {"<a <b>"}},
        {"an empty file gives one empty block", "", {""}},
        {"white space inside a tag and after its text stays", "<a\r\n b>x \r\n<c>", {"<a\r\n b>", "x \r\n<c>"}},
        {"a NUL after the last tag", QByteArray("<a>\r\n\0", 6), {"<a>", QByteArray(1, '\0')}},
        {"only white space after the last tag", "<a>  \t", {"<a>", ""}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("Anlage.anl3"));
        ASSERT_TRUE(writeFile(path, c.text));
        EXPECT_EQ(blocksOf(path), c.blocks) << c.name;
    }
}

TEST(BlockFile, TrimLeadingWhitespaceRemovesOnlyBreaksTabsAndBlanks)
{
    // A vertical tab or a NUL stops the trimming, so the blank behind it stays too. The length 3
    // is given because a plain C string would end at the NUL.
    const QPair<QByteArray, QByteArray> cases[] = {
        {"", ""},       {" \r\n\t x y ", "x y "}, {"\v x", "\v x"}, {QByteArray("\0 x", 3), QByteArray("\0 x", 3)},
        {" \r\n ", ""},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(TrimLeadingWhitespace(text).toByteArray(), trimmed) << text.toStdString();
}

// The buffer is one MiB: blocks across its edges and a block larger than it
// come back whole, and the position counts every byte handed out.
TEST(BlockFile, BlocksAcrossTheBufferAndLargerThanItComeBackWhole)
{
    QByteArray text;
    QList<QByteArray> expected;
    QList<qint64> ends;
    // A fixed start value gives the same lengths on each run; the unsigned product wraps. The
    // first step yields 132, so a tag of 135 bytes.
    quint32 state = 7;
    for (int i = 0; text.size() < (3 << 20); ++i) {
        state = state * 1103515245u + 12345u;
        const int length = int(state >> 16) % 300;
        const QByteArray tag = "<t" + QByteArray(length, 'x') + ">";
        text += "\r\n  " + tag;
        expected.append(tag);
        // The end includes the four bytes of white space before the tag, although the block leaves
        // them out: the first end is 139.
        ends.append(text.size());
        if (i == 1000) {
            // The inner pair stands behind three MiB of filler, so the bracket depth must survive
            // several refills of the buffer.
            const QByteArray huge = "<gross " + QByteArray(3 << 20, 'y') + " <innen> >";
            text += huge;
            expected.append(huge);
            ends.append(text.size());
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Anlage.anl3"));
    ASSERT_TRUE(writeFile(path, text));
    QList<qint64> positions;
    const QList<QByteArray> blocks = blocksOf(path, &positions);
    // Equal sizes are required first, since the loop indexes all the lists with the same i.
    ASSERT_EQ(blocks.size(), expected.size());
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i], expected[i]) << "block " << i;
        ASSERT_EQ(positions[i], ends[i]) << "block " << i;
    }
}

TEST(BlockFile, WhatCannotBeOpenedSaysWhy)
{
    QTemporaryDir dir;
    BlockFile file;
    const Failure missing = file.open(dir.filePath(QStringLiteral("Fehlt.anl3")));
    EXPECT_TRUE(missing.english().endsWith(QStringLiteral("Fehlt.anl3: file not found")))
        << missing.english().toStdString();
    const FileTraps traps(dir.path(), QStringLiteral(".anl3"));
    for (const FileTraps::Trap& trap : traps.traps()) {
        // A new BlockFile for each trap keeps the state of one failed open out of the next.
        BlockFile trapped;
        const Failure failure = trapped.open(trap.path);
        EXPECT_TRUE(failure.german().contains(trap.german)) << trap.name << ": " << failure.german().toStdString();
        EXPECT_TRUE(failure.english().contains(trap.english)) << trap.name << ": " << failure.english().toStdString();
    }
}
