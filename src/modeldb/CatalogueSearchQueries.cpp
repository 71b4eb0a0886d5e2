#include "modeldb/CatalogueSearchQueries.h"

#include "modeldb/clsADO.h"

namespace CatalogueSearchQueries {

namespace {

// The IDs of a mesh table (Beleuchtung or Textur, column `column`) by the models whose meshes name them.
std::optional<IdsByModel> idsByModel(clsADO& db, const QString& table, const QString& column)
{
    const QString value = table + QLatin1Char('.') + column;
    if (!db.execute(
            QStringLiteral("SELECT gsb.gsbfile_ID, %1 FROM %2, mod2files, gsb WHERE %2.mod2file_ID=mod2files.ID "
                           "AND mod2files.mod2file_key=gsb.mod2file_key GROUP BY gsb.gsbfile_ID, %1 ORDER BY "
                           "gsb.gsbfile_ID, %1")
                .arg(value, table)))
        return std::nullopt;
    IdsByModel ids;
    const QList<QVariantList> columns = db.GetRows();
    if (columns.size() < 2)
        return ids;
    for (qsizetype row = 0; row < columns[0].size(); ++row)
        ids[columns[0][row].toLongLong()].append(columns[1][row].toLongLong());
    return ids;
}

}  // namespace

std::optional<IdsByModel> lightIdsByModel(clsADO& db)
{
    return idsByModel(db, QStringLiteral("Beleuchtung"), QStringLiteral("beleuchtung"));
}

std::optional<IdsByModel> textureIdsByModel(clsADO& db)
{
    return idsByModel(db, QStringLiteral("Textur"), QStringLiteral("textur"));
}

}  // namespace CatalogueSearchQueries
