#pragma once

#include <QString>
#include <QStringList>

namespace EepPath {
class FolderCache;
}

// Whether a model can be handed to the preview: its file must be readable and
// every mesh it names must exist below the resource folder's "Modelle". The
// model preview window checks this before it shows a model, and the command
// line's preview the same way.
namespace ModelMeshCheck {

struct Result {
    bool modelRead = false;
    QString modelError;     // English, when the model could not be read
    QStringList meshNames;  // as the model lists them
    QStringList problems;   // English, one for each unusable mesh, however often the model names it

    bool usable() const { return modelRead && problems.isEmpty(); }
};

// A mesh name as the preview looks it up: a name that ends in ".mod2"
// (compared exactly) loses that ending, once.
QString lookupName(const QString& meshName);

// The native path of the file `respfad`\Modelle\NAME.mod2 for a mesh name,
// NAME taken by lookupName; resolved without regard to case, through
// `folders` where given.
QString meshFile(const QString& respfad, const QString& meshName, EepPath::FolderCache* folders = nullptr);

// Reads the model and checks each mesh name: cut by lookupName, it is usable
// when its file exists and the cut name does not end in "od2" (a name that
// still ends in ".mod2" after one cut is not one EEP can load). A model
// without mesh names is usable.
Result check(const QString& gsbFile, const QString& respfad);

// The EEP resource folder a model file lies in: the nearest folder above it
// that holds a "Modelle" folder (compared without case); empty when there is none.
QString resourceFolderOf(const QString& gsbFile);

}  // namespace ModelMeshCheck
