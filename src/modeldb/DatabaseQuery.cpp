#include "modeldb/DatabaseQuery.h"

#include "modeldb/clsADO.h"
#include "support/Cp1252.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"
#include "support/NumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace DatabaseQuery {

namespace {

// Meshes are joined by the case keys of their paths, so that a model's
// "GEBÄUDE\x" finds the mesh "Gebäude\x" as Windows finds the file.
const QString kJoin = QStringLiteral(
    "FROM gsb, mod2files, gsbfiles, %1 WHERE gsbfiles.ID=gsb.gsbfile_ID AND gsb.mod2file_key=mod2files.mod2file_key "
    "AND mod2files.ID=%1.mod2file_ID AND ");
// One row per model and ID, the models in German order.
const QString kGroups = QStringLiteral(" GROUP BY gsbfiles.ID, %1 ORDER BY gsbfiles.gsbfile COLLATE GERMAN, %1");

QString wholeNumberText(double value)
{
    return QString::number(std::nearbyint(value), 'f', 0);
}

}  // namespace

const QList<LightEntry>& lightEntries()
{
    static const QList<LightEntry> entries = {
        {QStringLiteral("Rollm. Vorwärts(1)"), 1},  {QStringLiteral("Rollm. Rückwärts(2)"), 2},
        {QStringLiteral("Rollm immer an(3)"), 3},   {QStringLiteral("Immobilien(31)"), 31},
        {QStringLiteral("Blinklicht(32)"), 32},     {QStringLiteral("Blinker links(42)"), 42},
        {QStringLiteral("Blinker rechts(43)"), 43}, {QStringLiteral("Bremslicht(44)"), 44},
    };
    return entries;
}

QString blinkLightEntry()
{
    return QStringLiteral("Blinklicht(32)");
}

QStringList textureIds(const QString& resourceFolder)
{
    QStringList ids;
    for (const TextureLine& entry : textureLines(resourceFolder))
        ids.append(entry.id);
    return ids;
}

QStringList textureIdsFromBytes(const QByteArray& bytes)
{
    QStringList ids;
    for (const TextureLine& entry : textureLinesFromBytes(bytes))
        ids.append(entry.id);
    return ids;
}

QList<TextureLine> textureLines(const QString& resourceFolder)
{
    if (resourceFolder.isEmpty())
        return {};
    QByteArray bytes;
    if (FileBytes::read(EepPath::toNative(resourceFolder, QStringLiteral("Parallels\\Texturen.txt")), bytes).failed())
        return {};
    return textureLinesFromBytes(bytes);
}

QList<TextureLine> textureLinesFromBytes(const QByteArray& bytes)
{
    QList<TextureLine> entries;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : Cp1252::decode(bytes).split(lineEnd)) {
        const qsizetype start = line.indexOf(QLatin1String("id("));
        if (start < 0)
            continue;
        const qsizetype from = start + 3;
        const qsizetype end = line.indexOf(QLatin1Char(')'), from);
        const QString inside = end < 0 ? line.mid(from) : line.mid(from, end - from);
        entries.append({wholeNumberText(NumberText::readLeading(inside).value_or(0.0)), line});
    }
    return entries;
}

double typedId(const QString& text)
{
    QString copy = text;
    return ToDouble(copy).value_or(0.0);
}

Query lightQuery(const QString& text)
{
    Query query;
    query.light = true;
    if (text == blinkLightEntry()) {
        query.id = 32;
        query.blinkLights = true;
        return query;
    }
    for (const LightEntry& entry : lightEntries()) {
        if (entry.text == text) {
            query.id = entry.id;
            return query;
        }
    }
    query.id = typedId(text);
    return query;
}

Query textureQuery(const QString& text)
{
    Query query;
    query.id = typedId(text);
    return query;
}

QStringList run(clsADO& database, const Query& query)
{
    QString sql;
    QVariantList parameters;
    if (!query.light) {
        sql = QStringLiteral("SELECT gsbfiles.gsbfile, Textur.textur ") + kJoin.arg(QStringLiteral("Textur")) +
              QStringLiteral("Textur.textur=?") + kGroups.arg(QStringLiteral("Textur.textur"));
        parameters = {query.id};
    } else if (query.blinkLights) {
        sql = QStringLiteral("SELECT gsbfiles.gsbfile, Beleuchtung.beleuchtung ") +
              kJoin.arg(QStringLiteral("Beleuchtung")) +
              QStringLiteral("Beleuchtung.beleuchtung>=32 AND Beleuchtung.beleuchtung<=41") +
              kGroups.arg(QStringLiteral("Beleuchtung.beleuchtung"));
    } else {
        sql = QStringLiteral("SELECT gsbfiles.gsbfile, Beleuchtung.beleuchtung ") +
              kJoin.arg(QStringLiteral("Beleuchtung")) + QStringLiteral("Beleuchtung.beleuchtung=?") +
              kGroups.arg(QStringLiteral("Beleuchtung.beleuchtung"));
        parameters = {query.id};
    }
    QStringList models;
    if (!database.execute(sql, parameters))
        return models;
    for (const QVariantList& row : database.RecordS().rows)
        models.append(row[0].toString());
    return models;
}

}  // namespace DatabaseQuery
