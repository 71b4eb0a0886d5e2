#pragma once

#include "support/Failure.h"

#include <QList>
#include <QString>

class JobContext;

// The model files a layout (".anl3") refers to, read block by block as the
// signal replacement reads it: every `gsbname` attribute, and every other
// attribute whose value is a path below the resource folder ("\...") to a
// model file (".gsb", ".3dm", ".mod2", ".def"), whatever tag it stands in.
namespace LayoutModels {

struct Reference {
    QString path;  // as the layout writes it first, its entities resolved
    int count = 0;
};

// The references, one per path (compared without case, "/" as "\"), in the
// order in which the layout first names them.
Failure read(const QString& layout, QList<Reference>& references, JobContext& job);

QString statusText();  // "Lese Modelle der Anlage..."

}  // namespace LayoutModels
