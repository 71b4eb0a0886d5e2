/*
 * Turns an entry of the light list or a typed number into a Query and runs it as one of three
 * fixed SELECT statements that yield model paths. The texture list comes from a text file instead:
 * its bytes are decoded, split into lines and searched for "id(", and the functions that return
 * IDs alone are cut from the same entries. Unreadable files, texts without a number and failing
 * statements raise no error here but give an empty list or the ID 0.
 */
#include "modeldb/DatabaseQuery.h"

#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"
#include "support/Cp1252.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"
#include "support/NumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace DatabaseQuery {

namespace {

using DatabaseSchema::sql;

// Meshes are joined by the case keys of their paths, so that a model's
// "GEBÄUDE\x" finds the mesh "Gebäude\x" as Windows finds the file. One
// row per model and ID, the models in German order.
const QString kTextureQuery =
    sql("SELECT {gsbfiles.gsbfile}, {Textur.textur} FROM {gsb}, {mod2files}, {gsbfiles}, {Textur} WHERE "
        "{gsbfiles.ID}={gsb.gsbfile_ID} AND {gsb.mod2file_key}={mod2files.mod2file_key} AND "
        "{mod2files.ID}={Textur.mod2file_ID} AND {Textur.textur}=? GROUP BY {gsbfiles.ID}, {Textur.textur} "
        "ORDER BY {gsbfiles.gsbfile} COLLATE GERMAN, {Textur.textur}");
// Joins as the texture query does, by way of Beleuchtung. These constants are set up at program
// start, when sql already checks their names; that works because DatabaseSchema::tables builds its
// list on the first call.
const QString kLightQuery =
    sql("SELECT {gsbfiles.gsbfile}, {Beleuchtung.beleuchtung} FROM {gsb}, {mod2files}, {gsbfiles}, {Beleuchtung} WHERE "
        "{gsbfiles.ID}={gsb.gsbfile_ID} AND {gsb.mod2file_key}={mod2files.mod2file_key} AND "
        "{mod2files.ID}={Beleuchtung.mod2file_ID} AND {Beleuchtung.beleuchtung}=? GROUP BY {gsbfiles.ID}, "
        "{Beleuchtung.beleuchtung} ORDER BY {gsbfiles.gsbfile} COLLATE GERMAN, {Beleuchtung.beleuchtung}");
// The range stands in the statement itself, so it takes no parameter. Grouping by model and light
// gives a model with the lights 32 and 35 two rows, and run then returns its path twice.
const QString kBlinkLightQuery =
    sql("SELECT {gsbfiles.gsbfile}, {Beleuchtung.beleuchtung} FROM {gsb}, {mod2files}, {gsbfiles}, {Beleuchtung} WHERE "
        "{gsbfiles.ID}={gsb.gsbfile_ID} AND {gsb.mod2file_key}={mod2files.mod2file_key} AND "
        "{mod2files.ID}={Beleuchtung.mod2file_ID} AND {Beleuchtung.beleuchtung}>=32 AND "
        "{Beleuchtung.beleuchtung}<=41 GROUP BY {gsbfiles.ID}, {Beleuchtung.beleuchtung} ORDER BY "
        "{gsbfiles.gsbfile} COLLATE GERMAN, {Beleuchtung.beleuchtung}");

// In the default rounding mode a half goes to the even neighbour: 2.5 gives "2" and 3.5 gives "4".
// The format 'f' keeps large numbers free of an exponent.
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

// Must stay equal to the text in lightEntries; otherwise lightQuery would find that entry in its
// loop and ask for the ID 32 alone.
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
    // "\r\n" stands first, so that a Windows line end counts as one break and not as two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : Cp1252::decode(bytes).split(lineEnd)) {
        const qsizetype start = line.indexOf(QLatin1String("id("));
        if (start < 0)
            continue;
        // For "Schotter id(230) grau", start is 9, from is 12 and end is 15, so inside becomes
        // "230". Only the first "id(" of a line counts.
        const qsizetype from = start + 3;
        const qsizetype end = line.indexOf(QLatin1Char(')'), from);
        const QString inside = end < 0 ? line.mid(from) : line.mid(from, end - from);
        // A line with "id(" but no number after it stays in the list, with the ID "0".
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
    // This test must come before the loop, since the list holds the same text with the plain ID
    // 32. A typed "32" matches no entry and asks for that one light.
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
    const bool blinkLights = query.light && query.blinkLights;
    const QString& statement = !query.light ? kTextureQuery : blinkLights ? kBlinkLightQuery : kLightQuery;
    // The values must match the placeholders: the texture and light statements have one "?", the
    // blink light statement has none.
    const QVariantList parameters = blinkLights ? QVariantList() : QVariantList{query.id};
    QStringList models;
    if (!database.execute(statement, parameters))
        return models;
    for (const QVariantList& row : database.RecordS().rows)
        models.append(row[0].toString());
    return models;
}

}  // namespace DatabaseQuery
