// The private-profile helpers on arbitrary bytes: reading never crashes, and
// a value written into the file reads back as written.

#include "support/INI_Dateien.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

const QString& scratchFile()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz-ini-XXXXXX")
                                                                     : QDir::tempPath() + "/fuzz-ini-XXXXXX");
    static const QString path = dir.filePath(QStringLiteral("x.ini"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString queries[][2] = {{"FileInfo", "Name_GER"}, {"GLEIS_STIL", "TexturID"}, {"SMOKE1", "ID"},
                                  {"TreeOrder", "Item0"},   {"", ""},                    {"[", "="}};
    for (const auto& query : queries) {
        const QString value = ReadIniValueFromBytes(bytes, query[0], query[1]);
        if (value.size() > 254)
            std::abort();
    }

    const QString& path = scratchFile();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    if (!WriteIniValue(path, QStringLiteral("FileInfo"), QStringLiteral("Name_GER"), QStringLiteral("Wert")))
        std::abort();
    if (ReadIniValue(path, QStringLiteral("FileInfo"), QStringLiteral("Name_GER")) != QLatin1String("Wert"))
        std::abort();
    if (!DeleteIniKey(path, QStringLiteral("FileInfo"), QStringLiteral("Name_GER")) ||
        !DeleteIniSection(path, QStringLiteral("GLEIS_STIL")))
        std::abort();
    return 0;
}
