/*
 * Holds the catalogue's SQL as constants and runs one of them per function on the caller's
 * connection. Each function executes its statement, gives nullopt or false if that fails, and
 * otherwise copies the current result into plain Qt lists through firstColumn(), modelRows() or a
 * loop of its own. An empty list therefore means that nothing matched, not that the query failed.
 * pictureNames() differs: it opens and closes a connection of its own and gives an empty set on
 * failure.
 */
#include "modeldb/CatalogueQueries.h"

#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"

#include <QFileInfo>

namespace CatalogueQueries {

namespace {

using DatabaseSchema::sql;

const QString kModelFiles = sql("SELECT {gsbfiles.gsbfile} FROM {gsbfiles}");
const QString kFolderModels =
    sql("SELECT {gsbfiles.gsbfile}, {gsbfiles.ID} FROM {gsbfiles} WHERE NOT ({gsbfiles.gsbfile} LIKE '%.def') "
        "ORDER BY {gsbfiles.gsbfile} COLLATE GERMAN ASC");
const QString kModelByKey =
    sql("SELECT {gsbfiles.gsbfile}, {gsbfiles.ID} FROM {gsbfiles} WHERE {gsbfiles.gsbfile_key}=?");
const QString kStoredDescription = sql("SELECT {gsbinfo.Info} FROM {gsbinfo} WHERE {gsbinfo.gsbfile_ID}=?");
const QString kDeleteDescription = sql("DELETE FROM {gsbinfo} WHERE {gsbinfo.gsbfile_ID}=?");
// gsbfile_ID and Info, in the table's order.
const QString kStoreDescription = DatabaseSchema::insertStatement(DatabaseSchema::Table::GsbInfo);
// Grouped by the case key, so that spellings of one mesh that differ only in case give one row.
const QString kMeshNames =
    sql("SELECT {gsb.mod2file} FROM {gsb} WHERE {gsb.gsbfile_ID}=? GROUP BY {gsb.mod2file_key} "
        "ORDER BY {gsb.mod2file} COLLATE GERMAN");
// A model's rows in gsb reach the mesh files by case key, not by ID, so a mesh the model names but
// mod2files does not hold adds nothing. The grouping gives an ID once even when several meshes
// carry it.
const QString kLightIds =
    sql("SELECT {Beleuchtung.beleuchtung} FROM {Beleuchtung}, {mod2files}, {gsb} WHERE "
        "{Beleuchtung.mod2file_ID}={mod2files.ID} AND {mod2files.mod2file_key}={gsb.mod2file_key} "
        "AND {gsb.gsbfile_ID}=? GROUP BY {Beleuchtung.beleuchtung}");
const QString kTextureIds =
    sql("SELECT {Textur.textur} FROM {Textur}, {mod2files}, {gsb} WHERE "
        "{Textur.mod2file_ID}={mod2files.ID} AND {mod2files.mod2file_key}={gsb.mod2file_key} AND "
        "{gsb.gsbfile_ID}=? GROUP BY {Textur.textur}");
const QString kAxes =
    sql("SELECT {Achsen.Achse} FROM {Achsen} WHERE {Achsen.gsbfile_ID}=? GROUP BY "
        "{Achsen.Achse} COLLATE GERMAN ORDER BY {Achsen.Achse} COLLATE GERMAN");

// The first column of the current result as text, one entry a row.
QStringList firstColumn(const clsADO& db)
{
    QStringList values;
    values.reserve(db.RowsCount());
    // GetField counts rows and columns from 1, unlike the lists GetRows gives.
    for (qint32 row = 1; row <= db.RowsCount(); ++row)
        values.append(db.GetField(row, 1));
    return values;
}

QList<ModelRow> modelRows(const clsADO& db)
{
    const QList<QVariantList> columns = db.GetRows();
    QList<ModelRow> rows;
    // GetRows is indexed by column first, then by row. Without both columns there is nothing to
    // pair, and columns[0] below would be out of range.
    if (columns.size() < 2)
        return rows;
    rows.reserve(columns[0].size());
    for (qsizetype i = 0; i < columns[0].size(); ++i)
        rows.append({columns[0][i].toString(), columns[1][i].toLongLong()});
    return rows;
}

}  // namespace

std::optional<QStringList> modelFiles(clsADO& db)
{
    if (!db.execute(kModelFiles))
        return std::nullopt;
    return firstColumn(db);
}

QSet<QString> pictureNames(const QString& databaseFile, const QString& password)
{
    QSet<QString> names;
    clsADO db;
    db.file = databaseFile;
    // The file check comes first, so a missing database ends here without an attempt to open it.
    if (!QFileInfo(db.file).isFile() || !db.openDB(password))
        return names;
    if (const std::optional<QStringList> files = modelFiles(db)) {
        for (QString name : *files) {
            // Cuts the dot and a three-letter extension: "Immobilien\Haus.gsb" becomes
            // "immobilien/haus". Whoever looks a name up in the set must fold and separate it the
            // same way.
            name.chop(4);
            name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            names.insert(name.toCaseFolded());
        }
    }
    db.closeDB();
    return names;
}

std::optional<QList<ModelRow>> folderModels(clsADO& db)
{
    if (!db.execute(kFolderModels))
        return std::nullopt;
    return modelRows(db);
}

std::optional<QList<ModelRow>> modelByKey(clsADO& db, const QString& key)
{
    if (!db.execute(kModelByKey, {key}))
        return std::nullopt;
    return modelRows(db);
}

std::optional<StoredDescription> storedDescription(clsADO& db, qint64 modelId)
{
    if (!db.execute(kStoredDescription, {modelId}))
        return std::nullopt;
    // Three outcomes are kept apart: nullopt for a failed query, stored = false for a model
    // without a row, and stored = true even if the text in the row is empty.
    if (db.RowsCount() == 0)
        return StoredDescription{};
    return StoredDescription{true, db.GetField(1, 1)};
}

bool deleteDescription(clsADO& db, qint64 modelId)
{
    return db.execute(kDeleteDescription, {modelId});
}

bool storeDescription(clsADO& db, qint64 modelId, const QString& description)
{
    return db.execute(kStoreDescription, {modelId, description});
}

std::optional<QStringList> meshNames(clsADO& db, qint64 modelId)
{
    if (!db.execute(kMeshNames, {modelId}))
        return std::nullopt;
    QStringList names;
    // value(0) gives an empty column when the result has none, where [0] would be out of range.
    for (const QVariant& value : db.GetRows().value(0))
        names.append(value.toString());
    return names;
}

std::optional<QList<qint32>> lightIds(clsADO& db, qint64 modelId)
{
    if (!db.execute(kLightIds, {modelId}))
        return std::nullopt;
    QList<qint32> ids;
    // Read as 64 bits and narrowed to the 32 bits the list holds.
    for (const QVariant& value : db.GetRows().value(0))
        ids.append(qint32(value.toLongLong()));
    return ids;
}

std::optional<QStringList> textureIds(clsADO& db, qint64 modelId)
{
    if (!db.execute(kTextureIds, {modelId}))
        return std::nullopt;
    return firstColumn(db);
}

std::optional<QStringList> axes(clsADO& db, qint64 modelId)
{
    if (!db.execute(kAxes, {modelId}))
        return std::nullopt;
    return firstColumn(db);
}

}  // namespace CatalogueQueries
