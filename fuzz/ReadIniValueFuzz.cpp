// The private-profile helpers on arbitrary bytes: reading never crashes,
// and a value written reads back as written.

#include "support/INI_Dateien.h"

#include <cstdlib>

// Runs the same input through lookups with degenerate names and then with ordinary ones. Only the
// ordinary names are also written, read back and deleted, each starting again from the untouched
// input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // An empty name and bare syntax characters serve as both section and key; only the length of
    // the result is checked, as any text may match.
    for (const char* odd : {"", "[", "="}) {
        if (ReadIniValueFromBytes(bytes, QString::fromLatin1(odd), QString::fromLatin1(odd)).size() > 254)
            std::abort();
    }
    const QString queries[][2] = {
        {"FileInfo", "Name_GER"}, {"GLEIS_STIL", "TexturID"}, {"SMOKE1", "ID"}, {"TreeOrder", "Item0"}};
    for (const auto& query : queries) {
        if (ReadIniValueFromBytes(bytes, query[0], query[1]).size() > 254)
            std::abort();
        const QByteArray written = IniBytes::writeValue(bytes, query[0], query[1], QStringLiteral("Wert"));
        if (ReadIniValueFromBytes(written, query[0], query[1]) != QLatin1String("Wert"))
            std::abort();
        (void)IniBytes::deleteKey(written, query[0], query[1]);
        (void)IniBytes::deleteSection(written, query[0]);
    }
    return 0;
}
