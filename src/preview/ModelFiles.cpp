#include "preview/ModelFiles.h"

#include "formats/m_GSB.h"
#include "formats/m_MOD2.h"

namespace ModelFiles {

bool readMeshNames(const QString& gsbPath, QStringList& names, QString* why)
{
    GsbFile file;
    InitGsbFile(file);
    GsbElementList elements;
    Failure failure;
    if (!ReadGSB(gsbPath, file, elements, &failure)) {
        if (why)
            *why = failure.english();
        return false;
    }
    names = GetMod2Names(file, elements);
    return true;
}

bool readMesh(const QString& path, Mod2File& mesh, QString* why)
{
    Failure failure;
    if (ReadMOD2(path, mesh, &failure))
        return true;
    if (why)
        *why = failure.english();
    return false;
}

}  // namespace ModelFiles
