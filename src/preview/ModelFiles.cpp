/*
 * Turns the success flag and out-parameters of ReadGSB and ReadMOD2 into Expected values, so a
 * caller gets either the data or the Failure, never what a failed read had filled in.
 */
#include "preview/ModelFiles.h"

#include "formats/m_GSB.h"
#include "formats/m_MOD2.h"

namespace ModelFiles {

Expected<QStringList> readMeshNames(const QString& gsbPath)
{
    GsbFile file;
    InitGsbFile(file);
    GsbElementList elements;
    Failure failure;
    if (!ReadGSB(gsbPath, file, elements, &failure))
        return failure;
    return GetMod2Names(file, elements);
}

Expected<Mod2File> readMesh(const QString& path)
{
    Mod2File mesh;
    Failure failure;
    if (!ReadMOD2(path, mesh, &failure))
        return failure;
    return mesh;
}

}  // namespace ModelFiles
