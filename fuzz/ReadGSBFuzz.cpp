// ReadGSB on arbitrary bytes: never a crash, never a read past the buffer,
// and on success a consistent tree.

#include "formats/m_GSB.h"

#include <cstdlib>

// Feeds the input to the parser once and then holds it to one of two outcomes. A refusal must
// leave the element list empty and explain itself in both languages; a success must give only
// positions that lie inside the list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GsbFile file;
    InitGsbFile(file);
    GsbElementList elements;
    Failure failure;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!ReadGSBData(bytes, file, elements, &failure)) {
        if (!elements.isEmpty() || failure.english().isEmpty() || failure.german().isEmpty())
            std::abort();
        return 0;
    }
    // Positions count from 1: with three elements, 1 to 3 pass, while 0 or 4 aborts.
    for (const qint32 position : file.elements) {
        if (position < 1 || position > elements.size())
            std::abort();
    }
    for (const GsbElement& element : elements) {
        for (const qint32 child : element.children) {
            if (child < 1 || child > elements.size())
                std::abort();
        }
    }
    if (file.trailerLength != file.trailer.size())
        std::abort();
    (void)GetMod2Names(file, elements);
    return 0;
}
