/*
 * Checks how an EEP version, a pair of version and plugin fields, is found either from an entry of
 * the version list or from the registry. Registries are built in memory, so each case decides
 * which key and values exist and of what type they are. "Auto" and unknown entries go to the
 * registry, where the stored version has its 16-bit halves swapped before use; the other list
 * entries bring their own fields. The tests also hold the exact warnings for unusable registry
 * data, the range check that consumers apply to a version, and the folders read from or built on
 * registry values.
 */
#include "EepVersionNames.h"
#include "shell/EepInstallation.h"
#include "support/MemoryRegistry.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const quint32 HKCR = Reg::HKEY_CLASSES_ROOT;

// The key is created even when both values are absent, which keeps "key without values" apart from
// "no key"; for the latter a test uses a bare MemoryRegistry. An empty optional leaves its value
// out altogether.
MemoryRegistry eepRegistry(std::optional<RegData> version, std::optional<RegData> plugin)
{
    MemoryRegistry registry;
    registry.createKey(HKCR, EepInstallation::kEepKey);
    if (version)
        registry.putValue(HKCR, EepInstallation::kEepKey, QStringLiteral("Version"), *version);
    if (plugin)
        registry.putValue(HKCR, EepInstallation::kEepKey, QStringLiteral("Plugin"), *plugin);
    return registry;
}

}  // namespace

TEST(EepInstallation, SwapWordsExchangesTheHalvesOfAll32Bits)
{
    // 0x12345678 shows the swap best: the halves 1234 and 5678 change places and give 0x56781234,
    // while the digits inside each half keep their order. 0 and 0xFFFFFFFF have equal halves and
    // come back unchanged.
    const struct {
        quint32 in;
        quint32 out;
    } cases[] = {
        {0x00060000u, 0x00000006u}, {0x00050000u, 0x00000005u}, {0x00060001u, 0x00010006u},
        {0x00008000u, 0x80000000u}, {0x80000000u, 0x00008000u}, {0xFFFFFFFFu, 0xFFFFFFFFu},
        {0x12345678u, 0x56781234u}, {0u, 0u},
    };
    for (const auto& c : cases) {
        // The function takes and returns qint32; the casts let the table hold values with the top
        // bit set, such as 0x80000000, as plain unsigned numbers.
        EXPECT_EQ(static_cast<quint32>(EepInstallation::SwapWords(static_cast<qint32>(c.in))), c.out)
            << std::hex << c.in;
    }
    EXPECT_LT(EepInstallation::SwapWords(0x00008000), 0);  // negative, and no EEP accepts it
}

TEST(EepInstallation, VersionListEntriesSetBothFields)
{
    MemoryRegistry empty;
    // The plugin field holds a bit, not the plugin's number: Plugin3 is 4, Plugin4 is 8 and
    // Plugin5 is 16, that is 1 shifted left by the number less one.
    const struct {
        const char* entry;
        EepVersion expected;
    } cases[] = {
        {"EEP4", {4, 0}},         {"EEP5", {5, 0}},          {"EEP5 Plugin3", {5, 4}},
        {"EEP5 Plugin4", {5, 8}}, {"EEP5 Plugin5", {5, 16}}, {"EEP6", {6, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EepInstallation::forChoice(QString::fromUtf8(c.entry), empty), c.expected) << c.entry;

    QStringList texts;
    for (const EepVersionEntry& entry : EepInstallation::versionEntries())
        texts << entry.text;
    // The order counts as well as the texts: "Auto" comes first and the fixed versions follow in
    // rising order.
    EXPECT_EQ(texts, (QStringList{"Auto", "EEP4", "EEP5", "EEP5 Plugin3", "EEP5 Plugin4", "EEP5 Plugin5", "EEP6"}));
}

TEST(EepInstallation, AutoReadsVersionAndPluginFromEepsKey)
{
    // A plugin value of 24 is 8 + 16, the bits of Plugin4 and Plugin5 together, and is kept whole
    // although no list entry stands for it. 0x00060001 becomes 0x00010006, so a set lower half is
    // not dropped to make the version look like 6. A version of the wrong type gives 0 but does
    // not stop the plugin from being read.
    const struct {
        const char* what;
        std::optional<RegData> version;
        std::optional<RegData> plugin;
        EepVersion expected;
    } cases[] = {
        {"EEP6 without plugin value", RegData::dword(0x00060000), std::nullopt, {6, 0}},
        {"EEP5 plugin 4 and 5 bits", RegData::dword(0x00050000), RegData::dword(24), {5, 24}},
        {"lower half set: unsupported", RegData::dword(0x00060001), std::nullopt, {0x00010006, 0}},
        {"version stored as text", RegData::string(QStringLiteral("6")), RegData::dword(8), {0, 8}},
        {"nothing stored", std::nullopt, std::nullopt, {0, 0}},
    };
    for (const auto& c : cases) {
        MemoryRegistry registry = eepRegistry(c.version, c.plugin);
        EXPECT_EQ(EepInstallation::forChoice(QStringLiteral("Auto"), registry), c.expected) << c.what;
    }
    MemoryRegistry noEep;
    EXPECT_EQ(EepInstallation::detect(noEep), (EepVersion{0, 0}));
    MemoryRegistry eep6 = eepRegistry(RegData::dword(0x00060000), std::nullopt);
    // "EEP7" is not in the list, so the answer comes from the registry: 0x00060000 swaps to 6, and
    // the absent plugin value gives 0.
    EXPECT_EQ(EepInstallation::forChoice(QStringLiteral("EEP7"), eep6), (EepVersion{6, 0}))
        << "an unknown stored entry counts as Auto";
}

// Version 0 is never left without a word: what "Auto" found in the registry
// is told, so that the user knows to choose the version.
TEST(EepInstallation, AutoSaysWhyTheVersionIsUnknown)
{
    const struct {
        const char* what;
        // When false, the case runs on a registry without EEP's key, and the version and plugin
        // columns are not used.
        bool key;
        std::optional<RegData> version;
        std::optional<RegData> plugin;
        EepVersion expected;
        // The whole list is compared, so a missing, extra or reworded warning fails the case. An
        // absent Plugin value is normal and gives no warning, but one of the wrong type does.
        // Without the key there is a single warning, not one more for each value.
        QStringList warnings;
    } cases[] = {
        {"EEP6", true, RegData::dword(0x00060000), std::nullopt, {6, 0}, {}},
        {"EEP5 Plugin5", true, RegData::dword(0x00050000), RegData::dword(16), {5, 16}, {}},
        {"no key",
         false,
         std::nullopt,
         std::nullopt,
         {0, 0},
         {"EEP's registry key HKEY_CLASSES_ROOT\\Software\\Software Untergrund\\EEXP does not exist (is EEP "
          "installed?): EEP version 0, unknown; choose one with --eep N"}},
        {"a key without values",
         true,
         std::nullopt,
         std::nullopt,
         {0, 0},
         {"EEP's registry value \"Version\" (HKEY_CLASSES_ROOT\\Software\\Software Untergrund\\EEXP) does not "
          "exist: EEP version 0, unknown; choose one with --eep N"}},
        {"version as a string",
         true,
         RegData::string(QStringLiteral("6")),
         RegData::dword(8),
         {0, 8},
         {"EEP's registry value \"Version\" (HKEY_CLASSES_ROOT\\Software\\Software Untergrund\\EEXP) is a "
          "string (REG_SZ), not a 32-bit number: EEP version 0, unknown; choose one with --eep N"}},
        {"version as hex",
         true,
         RegData::binary(QByteArray::fromHex("00000600")),
         std::nullopt,
         {0, 0},
         {"EEP's registry value \"Version\" (HKEY_CLASSES_ROOT\\Software\\Software Untergrund\\EEXP) is "
          "binary data (REG_BINARY), not a 32-bit number: EEP version 0, unknown; choose one with --eep N"}},
        {"an unsupported version",
         true,
         RegData::dword(0x00070000),
         std::nullopt,
         {7, 0},
         {"EEP's registry value \"Version\" (HKEY_CLASSES_ROOT\\Software\\Software Untergrund\\EEXP) holds "
          "0x00070000, EEP version 7, which is not 4, 5 or 6; choose one with --eep N"}},
        {"plugin as a string",
         true,
         RegData::dword(0x00050000),
         RegData::string(QStringLiteral("8")),
         {5, 0},
         {"EEP's registry value \"Plugin\" (HKEY_CLASSES_ROOT\\Software\\Software Untergrund\\EEXP) is a "
          "string (REG_SZ), not a 32-bit number: plugin 0"}},
    };
    for (const auto& c : cases) {
        MemoryRegistry registry = c.key ? eepRegistry(c.version, c.plugin) : MemoryRegistry();
        QStringList warnings;
        EXPECT_EQ(EepInstallation::forChoice(QStringLiteral("Auto"), registry, &warnings), c.expected) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
        // A version chosen in the list reads nothing and warns of nothing.
        warnings.clear();
        // The registry is the same one that "Auto" has just read, so a version taken from it would
        // show: in the case with 0x00070000 the answer must still be 6, not 7.
        EXPECT_EQ(EepInstallation::forChoice(QStringLiteral("EEP6"), registry, &warnings), (EepVersion{6, 0}));
        EXPECT_TRUE(warnings.isEmpty()) << c.what;
    }
}

TEST(EepInstallation, ConsumersAcceptTheirRanges)
{
    // The upper bound belongs to the range. The parentheses around each EepVersion are needed
    // because the macro would otherwise split its argument at the comma inside the braces.
    EXPECT_TRUE((EepVersion{6, 0}).inRange(4, 6));
    EXPECT_FALSE((EepVersion{0x00010006, 0}).inRange(4, 6));
    // Swapping 0x8000 sets the sign bit, so this version is negative and falls below the lower
    // bound rather than above the upper one.
    EXPECT_FALSE((EepVersion{EepInstallation::SwapWords(0x8000), 0}).inRange(4, 6));
    EXPECT_FALSE((EepVersion{4, 0}).inRange(5, 6));
    EXPECT_EQ(EepInstallation::refusalMessage(),
              QStringLiteral("Ihre EEP-Version konnte leider nicht automatisch erkannt werden oder wird nicht unterstützt"));
}

TEST(EepInstallation, ResourceAndDataFoldersFromTheRegistry)
{
    MemoryRegistry registry;
    registry.putValue(HKCR, EepInstallation::kEepKey, QStringLiteral("ResBase"),
                      RegData::string(QStringLiteral("C:\\EEP\\Resourcen")));
    registry.putValue(Reg::HKEY_LOCAL_MACHINE, EepInstallation::kShellFoldersKey, QStringLiteral("Common AppData"),
                      RegData::string(QStringLiteral("C:\\ProgramData")));
    EXPECT_EQ(EepInstallation::readResBase(registry), QStringLiteral("C:\\EEP\\Resourcen"));
    EXPECT_EQ(EepInstallation::readCommonAppData(registry), QStringLiteral("C:\\ProgramData"));
    MemoryRegistry empty;
    // A missing value gives an empty string; QString compares null and empty as equal, so this
    // does not tell the two apart.
    EXPECT_EQ(EepInstallation::readResBase(empty), QString());
    EXPECT_EQ(EepInstallation::readCommonAppData(empty), QString());
    // The expected path goes through toNativeSeparators because the separator differs between
    // Windows and other systems.
    EXPECT_EQ(EepInstallation::programDataFolder(QStringLiteral("/srv/data")),
              QDir::toNativeSeparators(QStringLiteral("/srv/data/Tannwald/Trassomat")));
}
