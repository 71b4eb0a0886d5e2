#pragma once

#include "support/Expected.h"

#include <QString>
#include <QStringList>

struct Mod2File;

// The preview's only calls of the model and mesh readers, so that the way
// they report failures is adapted in one place.
namespace ModelFiles {

// The mesh names of the model file at `gsbPath` (GetMod2Names order), or why
// the model cannot be read.
Expected<QStringList> readMeshNames(const QString& gsbPath);

// The mesh file at `path`, or why it cannot be read.
Expected<Mod2File> readMesh(const QString& path);

}  // namespace ModelFiles
