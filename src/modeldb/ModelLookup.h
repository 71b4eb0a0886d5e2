#pragma once

#include <QString>
#include <QStringList>

class clsADO;

// Questions about the installed models that the model database answers
// without a walk through the resource folder.
namespace ModelLookup {

// The models and meshes of the open `database` (gsbfiles, mod2files) whose
// file name is that of `path` (the last part after "\" or "/"), compared
// without case, as the database writes them ("\Immobilien\Haus.gsb"), sorted
// without case; `path` itself (in any case) is left out. Empty when the
// database cannot answer.
QStringList sameFileName(clsADO& database, const QString& path);

}  // namespace ModelLookup
