// ReadMOD2 on arbitrary bytes: never a crash, never a read past the buffer.

#include "formats/m_MOD2.h"

#include <cstdlib>

// Parses the input once; a refusal must carry a message in both languages, and a success must have
// counts that agree with the data stored beside them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Mod2File file;
    Failure failure;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!ReadMOD2Data(bytes, file, &failure)) {
        if (failure.english().isEmpty() || failure.german().isEmpty())
            std::abort();
        return 0;
    }
    for (const Mod2Group& group : file.groups) {
        for (const Mod2Item& item : group.items) {
            // A count of zero or below is not compared; a count of 3 with two lights aborts.
            if (item.lightCount > 0 && item.lights.size() != item.lightCount)
                std::abort();
        }
    }
    // An accepted file has at least one trailer byte.
    if (file.trailerLength != file.trailer.size() || file.trailerLength <= 0)
        std::abort();
    return 0;
}
