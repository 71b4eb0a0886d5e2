/*
 * Checks the digests that clsHash makes of strings and files against fixed values, and the reasons
 * it keeps when it cannot make one. One object serves several calls in a test, since failure()
 * tells about the latest call and has to be clear again after a success. The expected digests fix
 * the byte encoding, the division into pieces and the output format, so a change to one of these
 * shows as another value.
 */
#include "EepFileBuilders.h"
#include "FileTraps.h"
#include "modeldb/clsHash.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {
constexpr qint32 kMd5 = 3;
}

TEST(Hash, StringDigestsAreUpperCaseHexWithTheSeparatorBetweenBytes)
{
    clsHash hash;
    EXPECT_EQ(hash.StringHash("0", kMd5, ""), QStringLiteral("CFCD208495D565EF66E7DFF9F98764DA"));
    const QString separated = hash.StringHash("0", kMd5, ":");
    // MD5 has 16 bytes: 32 hex digits and 15 separators between them make 47, with none at the
    // end.
    EXPECT_EQ(separated.size(), 47);
    EXPECT_EQ(separated, QStringLiteral("CF:CD:20:84:95:D5:65:EF:66:E7:DF:F9:F9:87:64:DA"));
    // Empty text is valid input with a digest of its own, not a failure.
    EXPECT_EQ(hash.StringHash("", kMd5, ""), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(hash.StringHash("0", 4, ""), QStringLiteral("B6589FC6AB0DC82CF12099D1C2D40AB994E8410C"));
}

TEST(Hash, TextIsHashedAsWindows1252InPiecesOf1024Characters)
{
    clsHash hash;
    // The repeated text of 26 characters is cut to 3000, which gives pieces of 1024, 1024 and 952.
    // The umlauts and the euro sign take one byte each in Windows-1252 but more in UTF-8.
    const QString text = QStringLiteral("Grüße aus dem Modellbau € ").repeated(200).left(3000);
    EXPECT_EQ(hash.StringHash(text, kMd5, ""), QStringLiteral("937C7AFF339867C9FE39D4F6E248C4F4"));
    // A character outside the code page is one "?", but two when a piece
    // boundary splits its surrogate pair.
    const QString emoji = QStringLiteral("\U0001F600");
    // 1022 letters and the two halves of the pair fill the first piece exactly, so one "?" is
    // hashed. With 1023 letters the halves fall into different pieces and give two.
    EXPECT_EQ(hash.StringHash(QString(1022, 'a') + emoji, kMd5, ""),
              QStringLiteral("71278C1E61EC5706DC10A799C5C66E09"));
    EXPECT_EQ(hash.StringHash(QString(1023, 'a') + emoji, kMd5, ""),
              QStringLiteral("910DE01B1416FC5FB3EE974C23F50F24"));
}

TEST(Hash, FileDigestsCoverExactlyTheFilesBytes)
{
    QTemporaryDir dir;
    QByteArray block;
    // Runs through all 256 byte values four times, so a reader that stops at a zero byte or
    // converts line ends would give another digest.
    for (int i = 0; i < 1024; ++i)
        block.append(char(i % 256));
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.filePath("leer.bin"), {}));
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.filePath("1024.bin"), block));
    ASSERT_TRUE(EepFileBuilders::writeFile(dir.filePath("1025.bin"), block + "x"));
    clsHash hash;
    EXPECT_EQ(hash.DigestFileToHexStr(dir.filePath("leer.bin"), kMd5, ""),
              QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(hash.DigestFileToHexStr(dir.filePath("1024.bin"), kMd5, ""),
              QStringLiteral("B2EA9F7FCEA831A4A63B213F41A8855B"));
    // The file was written as 1025.bin, so the name must be found regardless of case. Its last
    // byte lies just beyond 1024.
    EXPECT_EQ(hash.DigestFileToHexStr(dir.filePath("1025.BIN"), kMd5, ""),
              QStringLiteral("FD61FE62BAF03B637FDF6FF3C11EA0AB"));
}

// The database stores "" for such a file; failure() says why, in German for
// the window and in English for the command line.
TEST(Hash, FilesThatCannotBeOpenedGiveAnEmptyDigestAndTheReason)
{
    QTemporaryDir dir;
    const FileTraps traps(dir.path(), QStringLiteral(".gsb"));
    clsHash hash;
    for (const FileTraps::Trap& trap : traps.traps()) {
        EXPECT_EQ(hash.DigestFileToHexStr(trap.path, kMd5, ""), QString()) << trap.name;
        EXPECT_EQ(
            hash.failure().german().toStdString(),
            QStringLiteral("Die Datei „%1“ lässt sich nicht öffnen: %2.").arg(trap.path, trap.german).toStdString());
        EXPECT_TRUE(hash.failure().english().startsWith(trap.path + QStringLiteral(": "))) << trap.name;
        EXPECT_TRUE(hash.failure().english().endsWith(trap.english)) << hash.failure().english().toStdString();
    }
    const QString missing = dir.filePath("fehlt.gsb");
    EXPECT_EQ(hash.DigestFileToHexStr(missing, kMd5, ""), QString());
    EXPECT_EQ(hash.failure().german(), QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(missing));
    EXPECT_EQ(hash.failure().english(), missing + QStringLiteral(": file not found"));
    // An empty path counts as a failure too.
    EXPECT_EQ(hash.DigestFileToHexStr("", kMd5, ""), QString());
    EXPECT_TRUE(hash.failure().failed());

    ASSERT_TRUE(EepFileBuilders::writeFile(dir.filePath("leer.bin"), {}));
    // An empty file has a digest, so an empty result stands for failure alone, and this success
    // clears the earlier reason.
    EXPECT_FALSE(hash.DigestFileToHexStr(dir.filePath("leer.bin"), kMd5, "").isEmpty());
    EXPECT_FALSE(hash.failure().failed());
}

TEST(Hash, AnUnknownAlgorithmFailsWithTheServicesMessage)
{
    clsHash hash;
    EXPECT_EQ(hash.StringHash("0", 99, ""), QString());
    EXPECT_EQ(hash.failure().german(),
              QStringLiteral("DLL gab Error aus. Hash-Objekt kann nicht erstellt werden! (CryptCreateHash API)"));
    EXPECT_EQ(hash.failure().english(), QStringLiteral("no hash algorithm with the identifier 99"));
    // The same object must work again after the unknown identifier, with its failure cleared.
    EXPECT_FALSE(hash.StringHash("0", kMd5, "").isEmpty());
    EXPECT_FALSE(hash.failure().failed());
}
