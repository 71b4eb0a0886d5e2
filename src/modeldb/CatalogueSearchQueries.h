#pragma once

#include <QHash>
#include <QList>
#include <optional>

class clsADO;

// What the catalogue's search asks the model database: the light and texture
// IDs of every model at once, which a search finds whether or not the
// descriptions list them. A question that fails gives no value; the
// connection's failure() tells why.
namespace CatalogueSearchQueries {

using IdsByModel = QHash<qint64, QList<qint64>>;

// Model ID -> its light IDs, distinct and ascending.
std::optional<IdsByModel> lightIdsByModel(clsADO& db);
// Model ID -> its texture IDs, distinct and ascending.
std::optional<IdsByModel> textureIdsByModel(clsADO& db);

}  // namespace CatalogueSearchQueries
