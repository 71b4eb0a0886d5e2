/*
 * Checks how clsRegistry reads and writes typed values, using a store held in memory. Read tests
 * seed the store with raw typed bytes and read them back through the registry; write tests go
 * through the registry and then inspect the bytes in the store, so neither direction is checked by
 * means of the other. A read reports success as a bool and delivers the value and its type through
 * two output arguments.
 */
#include "support/MemoryRegistry.h"
#include "support/clsRegistry.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Test\\Key");

class RegistryTest : public ::testing::Test {
protected:
    // Must stay above the registry, which is constructed from it: members are initialised in the
    // order they are declared. The test framework builds a new fixture for each test, so no key
    // carries over.
    MemoryRegistry store;
    clsRegistry registry{store};
};

}  // namespace

TEST_F(RegistryTest, MissingValueOrKeyFailsAndKeepsThePresetOutputs)
{
    // With the key present, the first read fails for the value alone; the second read names a key
    // that was not created.
    store.createKey(Reg::HKEY_CURRENT_USER, kKey);
    QVariant value = QStringLiteral("preset");
    // 99 and "preset" differ from what the other reads deliver, so finding them unchanged shows
    // that a failed read wrote to neither output.
    quint32 type = 99;
    EXPECT_FALSE(registry.ValueRead(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Nope"), value, type));
    EXPECT_FALSE(registry.ValueRead(Reg::HKEY_CURRENT_USER, QStringLiteral("Software\\Absent"),
                                    QStringLiteral("x"), value, type));
    EXPECT_EQ(value.toString(), QStringLiteral("preset"));
    EXPECT_EQ(type, 99u);
}

TEST_F(RegistryTest, DefaultValueUnderTheStandardNameInAnyCase)
{
    // The null name addresses the key's default value in the store. The loop then reaches this one
    // value through three spellings of "(Standard)" and through the null name itself.
    store.putValue(Reg::HKEY_CLASSES_ROOT, kKey, QString(), RegData::string(QStringLiteral("Standardwert")));
    for (const QString& name : {QStringLiteral("(Standard)"), QStringLiteral("(STANDARD)"),
                                QStringLiteral("(standard)"), QString()}) {
        QVariant value;
        quint32 type = 0;
        ASSERT_TRUE(registry.ValueRead(Reg::HKEY_CLASSES_ROOT, kKey, name, value, type)) << qPrintable(name);
        EXPECT_EQ(value.toString(), QStringLiteral("Standardwert"));
        EXPECT_EQ(type, Reg::REG_SZ);
    }
}

// Unlike a missing named value, a missing default value is no failure as long as the key exists:
// the read succeeds, replaces the preset text with an empty one and reports REG_SZ.
TEST_F(RegistryTest, KeyWithoutDefaultValueReadsAsEmptyText)
{
    store.createKey(Reg::HKEY_CURRENT_USER, kKey);
    QVariant value = QStringLiteral("preset");
    quint32 type = 0;
    ASSERT_TRUE(registry.ValueRead(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("(Standard)"), value, type));
    EXPECT_EQ(value.toString(), QString());
    EXPECT_EQ(type, Reg::REG_SZ);
}

TEST_F(RegistryTest, ValuesAreReadByTheirType)
{
    // The explicit lengths keep the zero bytes; without them each array would end at its first
    // NUL. Read in memory order, 00 00 06 00 has its 6 in the third byte, giving 0x00060000, where
    // a byte swap would give 0x00000600.
    QByteArray bigEndian("\x00\x00\x06\x00", 4);
    QByteArray binary("A\xE4\x00z", 4);
    store.putValue(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Text"), RegData::string(QStringLiteral("Grün")));
    store.putValue(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Leer"), RegData::string(QString()));
    store.putValue(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Pfad"),
                   RegData::string(QStringLiteral("%SystemRoot%\\x"), Reg::REG_EXPAND_SZ));
    store.putValue(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Zahl"), RegData::dword(-5));
    store.putValue(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Gross"), RegData{Reg::REG_DWORD_BIG_ENDIAN, bigEndian});
    store.putValue(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Bytes"), RegData::binary(binary));
    store.putValue(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Liste"), RegData{Reg::REG_MULTI_SZ, QByteArray(4, 'a')});

    struct Case {
        const char* name;
        QVariant expected;
        quint32 type;
    } cases[] = {
        {"Text", QStringLiteral("Grün"), Reg::REG_SZ},
        {"Leer", QString(), Reg::REG_SZ},
        {"Pfad", QStringLiteral("%SystemRoot%\\x"), Reg::REG_EXPAND_SZ},  // returned unexpanded
        {"Zahl", qint32(-5), Reg::REG_DWORD},
        {"Gross", qint32(0x00060000), Reg::REG_DWORD_BIG_ENDIAN},  // memory order, no byte swap
        {"Bytes", QString::fromLatin1(binary), Reg::REG_BINARY},
        {"Liste", QStringLiteral("untouched"), Reg::REG_MULTI_SZ},  // unknown type: value left alone
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so a result left over from the case before cannot pass, and so
        // the REG_MULTI_SZ case can show that only the type was delivered.
        QVariant value = QStringLiteral("untouched");
        quint32 type = 0;
        ASSERT_TRUE(registry.ValueRead(Reg::HKEY_LOCAL_MACHINE, kKey, QString::fromLatin1(c.name), value, type))
            << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    // The four bytes include 0xE4 and a NUL. Checking the length separately shows a text cut at
    // the NUL, which would have two characters, whatever the comparison in the table makes of it.
    QVariant bytes;
    quint32 type = 0;
    registry.ValueRead(Reg::HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Bytes"), bytes, type);
    EXPECT_EQ(bytes.toString().size(), 4);  // exactly one character per byte, NUL included
}

TEST_F(RegistryTest, WritesConvertByKindAndNeedAnExistingKey)
{
    // The key does not exist yet, so the write must be refused, and it must not create the key on
    // the way.
    EXPECT_FALSE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_FALSE(store.keyExists(Reg::HKEY_CURRENT_USER, kKey, false));  // nothing created

    store.createKey(Reg::HKEY_CURRENT_USER, kKey);
    // The default locale is process-wide and decides the decimal sign expected below. Keep to
    // EXPECT until it is set back: a failing ASSERT would leave the test early and hand the German
    // locale to later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("An"), true));
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Aus"), false));
    // A signed and an unsigned small type, to tell the two ways of widening apart: -2 must keep
    // its sign as FE FF FF FF, while 200 must be filled up with zeros as C8 00 00 00.
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Kurz"), QVariant::fromValue<short>(-2)));
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Byte"), QVariant::fromValue<uchar>(200)));
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Komma"), 2.5));
    // Large enough for a thousands separator to show: the stored text must be "1234567,25", not
    // "1.234.567,25".
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Tausend"), 1234567.25));
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Text"), QStringLiteral("ab")));
    EXPECT_TRUE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Leer"), QByteArray()));
    // A string list has no conversion, so the write fails, and the last check finds no value
    // stored under the name.
    EXPECT_FALSE(registry.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Liste"), QStringList{}));
    QLocale::setDefault(QLocale::c());

    // True is stored as -1, which sets all 32 bits, and not as 1.
    EXPECT_EQ(store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("An"))->bytes, QByteArray(4, '\xFF'));
    EXPECT_EQ(store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Aus"))->bytes, QByteArray(4, '\0'));
    EXPECT_EQ(store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Kurz"))->bytes, QByteArray(4, '\xFF').replace(0, 1, "\xFE"));
    EXPECT_EQ(store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Byte"))->bytes, QByteArray("\xC8\0\0\0", 4));
    const RegData comma = *store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Komma"));
    EXPECT_EQ(comma.type, Reg::REG_SZ);
    EXPECT_EQ(comma.bytes, RegData::string(QStringLiteral("2,5")).bytes);  // terminating NUL counted
    EXPECT_EQ(store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Tausend"))->bytes,
              RegData::string(QStringLiteral("1234567,25")).bytes);
    // Two bytes per character, low byte first, plus a two-byte terminator: "ab" takes 6 bytes. The
    // length is given because the literal contains NULs.
    EXPECT_EQ(store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Text"))->bytes, QByteArray("a\0b\0\0\0", 6));
    // An empty byte array is still a value: it is stored as REG_BINARY with no bytes, not as an
    // empty text and not left out.
    const RegData empty = *store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Leer"));
    EXPECT_EQ(empty.type, Reg::REG_BINARY);
    EXPECT_TRUE(empty.bytes.isEmpty());
    EXPECT_FALSE(store.queryValue(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("Liste")));
}

TEST_F(RegistryTest, ReadOnlyStoreRefusesWrites)
{
    // The fixture's store accepts writes, so this test builds its own pair. A missing key would
    // refuse the write as well, hence the key is created first.
    MemoryRegistry readOnly(true);
    readOnly.createKey(Reg::HKEY_CURRENT_USER, kKey);
    clsRegistry reg(readOnly);
    EXPECT_FALSE(reg.ValueWrite(Reg::HKEY_CURRENT_USER, kKey, QStringLiteral("x"), 1));
}
