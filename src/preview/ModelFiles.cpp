#include "preview/ModelFiles.h"

#include "formats/m_GSB.h"
#include "formats/m_MOD2.h"

namespace ModelFiles {

bool readMeshNames(const QString& gsbPath, QStringList& names, QString* why)
{
    GsbFile file;
    InitGsbFile(file);
    GsbElementList elements;
    if (!ReadGSB(gsbPath, file, elements, why))
        return false;
    names = GetMod2Names(file, elements);
    return true;
}

bool readMesh(const QString& path, Mod2File& mesh, QString* why)
{
    return ReadMOD2(path, mesh, why);
}

}  // namespace ModelFiles
