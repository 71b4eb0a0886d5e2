/*
 * Fetches the light or texture IDs of all models with one query instead of one per model. Both
 * public functions pass their SQL to idsByModel(), which turns the pairs of model ID and mesh ID
 * into a hash of lists. It neither sorts nor removes duplicates itself: the GROUP BY and ORDER BY
 * of the statements do that.
 */
#include "modeldb/CatalogueSearchQueries.h"

#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"

namespace CatalogueSearchQueries {

namespace {

using DatabaseSchema::sql;

// The IDs of a mesh table (Beleuchtung, Textur) by the models whose meshes name them.
const QString kLightIdsByModel =
    sql("SELECT {gsb.gsbfile_ID}, {Beleuchtung.beleuchtung} FROM {Beleuchtung}, {mod2files}, {gsb} WHERE "
        "{Beleuchtung.mod2file_ID}={mod2files.ID} AND {mod2files.mod2file_key}={gsb.mod2file_key} GROUP BY "
        "{gsb.gsbfile_ID}, {Beleuchtung.beleuchtung} ORDER BY {gsb.gsbfile_ID}, {Beleuchtung.beleuchtung}");
const QString kTextureIdsByModel =
    sql("SELECT {gsb.gsbfile_ID}, {Textur.textur} FROM {Textur}, {mod2files}, {gsb} WHERE "
        "{Textur.mod2file_ID}={mod2files.ID} AND {mod2files.mod2file_key}={gsb.mod2file_key} GROUP BY "
        "{gsb.gsbfile_ID}, {Textur.textur} ORDER BY {gsb.gsbfile_ID}, {Textur.textur}");

std::optional<IdsByModel> idsByModel(clsADO& db, const QString& query)
{
    if (!db.execute(query))
        return std::nullopt;
    IdsByModel ids;
    const QList<QVariantList> columns = db.GetRows();
    if (columns.size() < 2)
        return ids;
    // Rows (7, 3), (7, 9), (8, 3) become 7 -> {3, 9} and 8 -> {3}. The first row of a model
    // creates its list, so a model without IDs has no entry.
    for (qsizetype row = 0; row < columns[0].size(); ++row)
        ids[columns[0][row].toLongLong()].append(columns[1][row].toLongLong());
    return ids;
}

}  // namespace

std::optional<IdsByModel> lightIdsByModel(clsADO& db)
{
    return idsByModel(db, kLightIdsByModel);
}

std::optional<IdsByModel> textureIdsByModel(clsADO& db)
{
    return idsByModel(db, kTextureIdsByModel);
}

}  // namespace CatalogueSearchQueries
