#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class clsADO;

// What the model catalogue asks the model database, each question over the
// columns it names, so that the catalogue knows no table. A question that
// fails gives no value; the connection's failure() tells why.
namespace CatalogueQueries {

// A model file the database knows.
struct ModelRow {
    QString file;  // its path below the resource folder, "\" between folders ("Immobilien\Haus.gsb")
    qint64 id = 0;
};

// The files of every model, in the database's order.
std::optional<QStringList> modelFiles(clsADO& db);
// The names the catalogue's pictures of the database `databaseFile` go by:
// each model's path without its extension, with "/", case-folded. Empty when
// there is no database or it cannot be read.
QSet<QString> pictureNames(const QString& databaseFile, const QString& password);
// Every model but the ".def" files, ordered by path in German order.
std::optional<QList<ModelRow>> folderModels(clsADO& db);
// The model whose file is `key` (its case key, TextCompare::caseKey); an
// empty list when the database does not know it.
std::optional<QList<ModelRow>> modelByKey(clsADO& db, const QString& key);

// The description stored for a model.
struct StoredDescription {
    bool stored = false;
    QString text;
};
std::optional<StoredDescription> storedDescription(clsADO& db, qint64 modelId);
bool deleteDescription(clsADO& db, qint64 modelId);
bool storeDescription(clsADO& db, qint64 modelId, const QString& description);

// The meshes a model names, one of each (compared without case), in German order.
std::optional<QStringList> meshNames(clsADO& db, qint64 modelId);
// The light IDs and the texture IDs of a model's meshes, each once.
std::optional<QList<qint32>> lightIds(clsADO& db, qint64 modelId);
std::optional<QStringList> textureIds(clsADO& db, qint64 modelId);
// A model's axes, each once, in German order.
std::optional<QStringList> axes(clsADO& db, qint64 modelId);

}  // namespace CatalogueQueries
