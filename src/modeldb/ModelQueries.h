#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class clsADO;

// The questions a model builder asks the model database beyond the tab's
// texture and light queries: which models use a mesh, which models lie at a
// path, which use a texture, and what the database holds in all. Every text
// of the user is compared here in C++, never written into a statement.
namespace ModelQueries {

// A model (or track style) with what it uses: its meshes as the model names
// them, and the texture and light IDs of those meshes (each once, ascending).
struct ModelUse {
    QString model;  // relative to the resource folder, with "\", as stored
    QStringList meshes;
    QList<qint64> textures;
    QList<qint64> lights;
};

// Whether `path` matches `pattern`, in which "*" stands for any text and "?"
// for one character; every other character stands for itself, compared
// without case as Windows compares file names ("/" counts as "\").
bool pathMatches(const QString& pattern, const QString& path);

// The models that use the mesh `name`: a path relative to the "Modelle"
// folder when it holds a folder, else the file name in any folder; ".mod2"
// may be left out. Nullopt when the database cannot be read.
std::optional<QList<ModelUse>> modelsUsingMesh(clsADO& database, const QString& name);
// The models whose path matches `pattern` (pathMatches).
std::optional<QList<ModelUse>> modelsAtPath(clsADO& database, const QString& pattern);
// The models that use any of the texture IDs `ids`.
std::optional<QList<ModelUse>> modelsUsingTextures(clsADO& database, const QList<qint64>& ids);

// The texture IDs of the lines of "Texturen.txt" below `resourceFolder` whose
// text holds `text` (without case), each once, in the order of the file.
QList<qint64> textureIdsNamed(const QString& resourceFolder, const QString& text);

struct Statistics {
    qint64 models = 0;
    qint64 meshes = 0;
    qint64 trackStyles = 0;
    qint64 textures = 0;       // distinct texture IDs
    qint64 lights = 0;         // distinct light IDs
    QStringList unusedMeshes;  // relative to the "Modelle" folder, in German order
};
std::optional<Statistics> statistics(clsADO& database);

}  // namespace ModelQueries
