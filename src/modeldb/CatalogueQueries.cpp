#include "modeldb/CatalogueQueries.h"

#include "modeldb/clsADO.h"

#include <QFileInfo>

namespace CatalogueQueries {

namespace {

// The first column of the current result as text, one entry a row.
QStringList firstColumn(const clsADO& db)
{
    QStringList values;
    values.reserve(db.RowsCount());
    for (qint32 row = 1; row <= db.RowsCount(); ++row)
        values.append(db.GetField(row, 1));
    return values;
}

QList<ModelRow> modelRows(const clsADO& db)
{
    const QList<QVariantList> columns = db.GetRows();
    QList<ModelRow> rows;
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
    if (!db.execute(QStringLiteral("SELECT gsbfile FROM gsbfiles")))
        return std::nullopt;
    return firstColumn(db);
}

QSet<QString> pictureNames(const QString& databaseFile, const QString& password)
{
    QSet<QString> names;
    clsADO db;
    db.file = databaseFile;
    if (!QFileInfo(db.file).isFile() || !db.openDB(password))
        return names;
    if (const std::optional<QStringList> files = modelFiles(db)) {
        for (QString name : *files) {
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
    if (!db.execute(QStringLiteral("SELECT gsbfile, ID FROM gsbfiles WHERE NOT (gsbfile LIKE '%.def') "
                                   "ORDER BY gsbfile COLLATE GERMAN ASC")))
        return std::nullopt;
    return modelRows(db);
}

std::optional<QList<ModelRow>> modelByKey(clsADO& db, const QString& key)
{
    if (!db.execute(QStringLiteral("SELECT gsbfile, ID FROM gsbfiles WHERE gsbfile_key=?"), {key}))
        return std::nullopt;
    return modelRows(db);
}

std::optional<StoredDescription> storedDescription(clsADO& db, qint64 modelId)
{
    if (!db.execute(QStringLiteral("SELECT Info FROM gsbinfo WHERE gsbfile_ID=?"), {modelId}))
        return std::nullopt;
    if (db.RowsCount() == 0)
        return StoredDescription{};
    return StoredDescription{true, db.GetField(1, 1)};
}

bool deleteDescription(clsADO& db, qint64 modelId)
{
    return db.execute(QStringLiteral("DELETE FROM gsbinfo WHERE gsbfile_ID=?"), {modelId});
}

bool storeDescription(clsADO& db, qint64 modelId, const QString& description)
{
    return db.execute(QStringLiteral("INSERT INTO gsbinfo (gsbfile_ID, Info) VALUES (?, ?)"), {modelId, description});
}

std::optional<QStringList> meshNames(clsADO& db, qint64 modelId)
{
    if (!db.execute(QStringLiteral("SELECT gsb.mod2file FROM gsb WHERE gsb.gsbfile_id=? GROUP BY gsb.mod2file_key "
                                   "ORDER BY gsb.mod2file COLLATE GERMAN"),
                    {modelId}))
        return std::nullopt;
    QStringList names;
    for (const QVariant& value : db.GetRows().value(0))
        names.append(value.toString());
    return names;
}

std::optional<QList<qint32>> lightIds(clsADO& db, qint64 modelId)
{
    if (!db.execute(QStringLiteral("SELECT Beleuchtung.beleuchtung FROM Beleuchtung, mod2files, gsb WHERE "
                                   "Beleuchtung.mod2file_ID=mod2files.ID AND mod2files.mod2file_key=gsb.mod2file_key "
                                   "AND gsb.gsbfile_ID=? GROUP BY Beleuchtung.beleuchtung"),
                    {modelId}))
        return std::nullopt;
    QList<qint32> ids;
    for (const QVariant& value : db.GetRows().value(0))
        ids.append(qint32(value.toLongLong()));
    return ids;
}

std::optional<QStringList> textureIds(clsADO& db, qint64 modelId)
{
    if (!db.execute(QStringLiteral("SELECT Textur.textur FROM Textur, mod2files, gsb WHERE "
                                   "Textur.mod2file_ID=mod2files.ID AND mod2files.mod2file_key=gsb.mod2file_key AND "
                                   "gsb.gsbfile_ID=? GROUP BY Textur.textur"),
                    {modelId}))
        return std::nullopt;
    return firstColumn(db);
}

std::optional<QStringList> axes(clsADO& db, qint64 modelId)
{
    if (!db.execute(QStringLiteral("SELECT Achsen.Achse FROM Achsen WHERE Achsen.gsbfile_ID=? GROUP BY "
                                   "Achsen.Achse COLLATE GERMAN ORDER BY Achsen.Achse COLLATE GERMAN"),
                    {modelId}))
        return std::nullopt;
    return firstColumn(db);
}

}  // namespace CatalogueQueries
