#pragma once

#include <QString>
#include <QStringList>

struct Mod2File;

// The preview's only calls of the model and mesh readers, so that the way
// they report failures is adapted in one place.
namespace ModelFiles {

// The mesh names of the model file at `gsbPath` (GetMod2Names order). False,
// with an English reason in `why`, when the model cannot be read.
bool readMeshNames(const QString& gsbPath, QStringList& names, QString* why = nullptr);

// Reads the mesh file at `path`. False, with an English reason in `why`, when
// it cannot be read.
bool readMesh(const QString& path, Mod2File& mesh, QString* why = nullptr);

}  // namespace ModelFiles
