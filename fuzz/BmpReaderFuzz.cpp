// The landscape's BMP reader on arbitrary bytes: never a crash, and a map it
// accepts survives being written and read again.

#include "landscape/BmpFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    HeightMap map;
    const BmpStatus status = BmpFile::readBmp(bytes, map);
    if (!status.ok()) {
        if (!map.isEmpty())
            std::abort();
        return 0;
    }
    if (map.isEmpty() || map.values.size() != std::size_t(map.width) * std::size_t(map.height))
        std::abort();
    HeightMap again;
    if (!BmpFile::readBmp(BmpFile::encodeBmp(map), again).ok() || !(again == map))
        std::abort();
    return 0;
}
