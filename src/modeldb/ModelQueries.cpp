/*
 * Answers questions about models, meshes, textures and lights by reading rows into memory and
 * filtering them there. For the model questions, select() lets readContents() put models, meshes
 * and IDs together, then runs one filter on the model and another on its collected IDs. Meshes are
 * matched by their case key, which links a model's list of meshes to the mesh tables. statistics()
 * does not use select() but counts from lists of keys. A failed statement ends a question with
 * nullopt, not with a partial answer.
 */
#include "modeldb/ModelQueries.h"

#include "modeldb/DatabaseQuery.h"
#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"
#include "support/TextCompare.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

namespace ModelQueries {

namespace {

using DatabaseSchema::sql;

const QString kModels =
    sql("SELECT {gsbfiles.ID}, {gsbfiles.gsbfile}, {gsbfiles.gsbfile_key} FROM {gsbfiles} "
        "ORDER BY {gsbfiles.gsbfile} COLLATE GERMAN, {gsbfiles.ID}");
const QString kModelMeshes =
    sql("SELECT {gsb.gsbfile_ID}, {gsb.mod2file}, {gsb.mod2file_key} FROM {gsb} ORDER BY rowid");
// A mesh without textures gives no row in this join and so has no entry in the map; a lookup then
// yields an empty list. The light query below works the same way.
const QString kMeshTextures =
    sql("SELECT {mod2files.mod2file_key}, {Textur.textur} FROM {mod2files}, {Textur} WHERE "
        "{mod2files.ID}={Textur.mod2file_ID}");
const QString kMeshLights =
    sql("SELECT {mod2files.mod2file_key}, {Beleuchtung.beleuchtung} FROM {mod2files}, {Beleuchtung} WHERE "
        "{mod2files.ID}={Beleuchtung.mod2file_ID}");
const QString kModelKeys = sql("SELECT {gsbfiles.gsbfile_key} FROM {gsbfiles}");
const QString kUsedMeshKeys = sql("SELECT {gsb.mod2file_key} FROM {gsb}");
const QString kMeshes =
    sql("SELECT {mod2files.mod2file}, {mod2files.mod2file_key} FROM {mod2files} ORDER BY {mod2files.mod2file} "
        "COLLATE GERMAN");
const QString kTextureCount = sql("SELECT COUNT(DISTINCT {Textur.textur}) FROM {Textur}");
const QString kLightCount = sql("SELECT COUNT(DISTINCT {Beleuchtung.beleuchtung}) FROM {Beleuchtung}");

// Track styles are entered as files of the Gleisstile folder, and as their own mesh.
bool isTrackStyle(const QString& key)
{
    // The comparison is exact, so it suits a case key, not a path as stored.
    return key.startsWith(QLatin1String("GLEISSTILE\\"));
}

qint64 wholeNumber(const QVariant& value)
{
    // Rounding turns 41.9999 into 42 where a plain cast would give 41. Going through double keeps
    // whole numbers exact up to 2 to the power of 53.
    return static_cast<qint64>(std::llround(value.toDouble()));
}

QString slashesAsStored(const QString& text)
{
    QString copy = text;
    copy.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return copy;
}

struct Mesh {
    QString path;
    QString key;
};

struct Model {
    qint64 id = 0;
    QString path;
    QString key;
    QList<Mesh> meshes;
};

// Everything the questions look at, read in four statements; a database
// holds some ten thousand models, which fit in memory many times over.
struct Contents {
    QList<Model> models;                     // in German order of their paths
    QHash<QString, QList<qint64>> textures;  // by mesh key
    QHash<QString, QList<qint64>> lights;    // by mesh key
};

// `query` reads a mesh's key and one of its IDs a row.
bool readIds(clsADO& database, const QString& query, QHash<QString, QList<qint64>>& byMesh)
{
    if (!database.execute(query))
        return false;
    for (const QVariantList& row : database.RecordS().rows)
        byMesh[row[0].toString()].append(wholeNumber(row[1]));
    for (QList<qint64>& ids : byMesh) {
        // std::unique drops only equal neighbours, so the sort has to come first: 7, 3, 7 becomes
        // 3, 7, 7 and then 3, 7.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    return true;
}

std::optional<Contents> readContents(clsADO& database)
{
    Contents contents;
    if (!database.execute(kModels))
        return std::nullopt;
    // Holds positions in contents.models, not pointers, since the list may move its elements as it
    // grows.
    QHash<qint64, qsizetype> byId;
    for (const QVariantList& row : database.RecordS().rows) {
        Model model;
        model.id = row[0].toLongLong();
        model.path = row[1].toString();
        model.key = row[2].toString();
        byId.insert(model.id, contents.models.size());
        contents.models.append(model);
    }
    if (!database.execute(kModelMeshes))
        return std::nullopt;
    for (const QVariantList& row : database.RecordS().rows) {
        const auto found = byId.constFind(row[0].toLongLong());
        // A mesh row whose ID has no model in gsbfiles is passed over.
        if (found == byId.constEnd())
            continue;
        QList<Mesh>& meshes = contents.models[*found].meshes;
        const Mesh mesh{row[1].toString(), row[2].toString()};
        // A model that names a mesh twice uses it once.
        if (std::none_of(meshes.cbegin(), meshes.cend(), [&](const Mesh& known) { return known.key == mesh.key; }))
            meshes.append(mesh);
    }
    if (!readIds(database, kMeshTextures, contents.textures) || !readIds(database, kMeshLights, contents.lights))
        return std::nullopt;
    return contents;
}

// Merges the lists of the model's meshes: 3, 7 and 7, 9 give 3, 7, 9. A mesh that the model names
// but the mesh table lacks adds nothing.
QList<qint64> idsOf(const Model& model, const QHash<QString, QList<qint64>>& byMesh)
{
    QList<qint64> ids;
    for (const Mesh& mesh : model.meshes)
        ids += byMesh.value(mesh.key);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The first filter runs before the IDs are collected, so a model it refuses costs no merging; the
// second needs the finished ModelUse. An empty function lets every model pass. The result keeps
// the German order of kModels.
std::optional<QList<ModelUse>> select(clsADO& database, const std::function<bool(const Model&)>& wanted,
                                      const std::function<bool(const ModelUse&)>& usesWanted = {})
{
    const std::optional<Contents> contents = readContents(database);
    if (!contents)
        return std::nullopt;
    QList<ModelUse> found;
    for (const Model& model : contents->models) {
        if (wanted && !wanted(model))
            continue;
        ModelUse use;
        use.model = model.path;
        for (const Mesh& mesh : model.meshes)
            use.meshes.append(mesh.path);
        use.textures = idsOf(model, contents->textures);
        use.lights = idsOf(model, contents->lights);
        if (usesWanted && !usesWanted(use))
            continue;
        found.append(use);
    }
    return found;
}

// Backtracks only to the last "*" seen, without recursion: no pattern a user
// types can exhaust the stack or take exponential time.
bool globMatches(QStringView pattern, QStringView text)
{
    // p and t walk through pattern and text; star is the place of the last "*", and resume is
    // where the text after its share begins. With "*ab" and "aab", the first "a" matches and "b"
    // then fails against the second "a", so p and t both go back to 1, the star takes one
    // character, and "ab" matches the rest.
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            resume = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which may stand for nothing, can be left over: "haus*"
    // matches "haus", "haus?" does not.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

}  // namespace

bool pathMatches(const QString& pattern, const QString& path)
{
    return globMatches(TextCompare::caseKey(slashesAsStored(pattern)), TextCompare::caseKey(slashesAsStored(path)));
}

std::optional<QList<ModelUse>> modelsUsingMesh(clsADO& database, const QString& name)
{
    // "haus" becomes "haus.mod2", holds no backslash and is compared with the file name alone;
    // "Immobilien/Haus" becomes "Immobilien\Haus.mod2" and must equal the whole key. The slashes
    // are turned first, as the folder test below looks only for a backslash.
    QString wanted = slashesAsStored(name);
    if (!wanted.endsWith(QLatin1String(".mod2"), Qt::CaseInsensitive))
        wanted += QLatin1String(".mod2");
    const QString key = TextCompare::caseKey(wanted);
    const bool withFolder = key.contains(QLatin1Char('\\'));
    return select(database, [&](const Model& model) {
        return std::any_of(model.meshes.cbegin(), model.meshes.cend(), [&](const Mesh& mesh) {
            if (withFolder)
                return mesh.key == key;
            // For a key without a folder lastIndexOf() gives -1, and mid(0) is the whole key.
            return mesh.key.mid(mesh.key.lastIndexOf(QLatin1Char('\\')) + 1) == key;
        });
    });
}

std::optional<QList<ModelUse>> modelsAtPath(clsADO& database, const QString& pattern)
{
    // The pattern is folded once; the stored keys are folded already. It has to cover the whole
    // path, so a fragment from the middle needs a "*" on both sides.
    const QString key = TextCompare::caseKey(slashesAsStored(pattern));
    return select(database, [&](const Model& model) { return globMatches(key, model.key); });
}

std::optional<QList<ModelUse>> modelsUsingTextures(clsADO& database, const QList<qint64>& ids)
{
    // No model can match an empty list, so the database is not read, and the answer is an empty
    // list even if it could not be.
    if (ids.isEmpty())
        return QList<ModelUse>();
    return select(database, {}, [&](const ModelUse& use) {
        return std::any_of(use.textures.cbegin(), use.textures.cend(), [&](qint64 id) { return ids.contains(id); });
    });
}

QList<qint64> textureIdsNamed(const QString& resourceFolder, const QString& text)
{
    const QString key = TextCompare::caseKey(text);
    QList<qint64> ids;
    for (const DatabaseQuery::TextureLine& entry : DatabaseQuery::textureLines(resourceFolder)) {
        // toLongLong() gives 0 for an ID that is no number, and the test below drops such lines.
        const qint64 id = entry.id.toLongLong();
        if (TextCompare::caseKey(entry.line).contains(key) && id != 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

std::optional<Statistics> statistics(clsADO& database)
{
    Statistics statistics;
    // Filled before the meshes are read, because the mesh loop needs it: a style is also entered
    // as its own mesh, which is neither counted as a mesh nor listed as unused.
    QSet<QString> trackStyles;
    if (!database.execute(kModelKeys))
        return std::nullopt;
    for (const QVariantList& row : database.RecordS().rows) {
        const QString key = row[0].toString();
        if (isTrackStyle(key)) {
            ++statistics.trackStyles;
            trackStyles.insert(key);
        } else {
            ++statistics.models;
        }
    }
    QSet<QString> used;
    if (!database.execute(kUsedMeshKeys))
        return std::nullopt;
    for (const QVariantList& row : database.RecordS().rows)
        used.insert(row[0].toString());
    if (!database.execute(kMeshes))
        return std::nullopt;
    for (const QVariantList& row : database.RecordS().rows) {
        const QString key = row[1].toString();
        if (trackStyles.contains(key))
            continue;
        ++statistics.meshes;
        if (!used.contains(key))
            statistics.unusedMeshes.append(row[0].toString());
    }
    const auto count = [&](const QString& query) -> std::optional<qint64> {
        if (!database.execute(query) || database.RecordS().rows.size() != 1)
            return std::nullopt;
        return database.RecordS().rows.first().first().toLongLong();
    };
    const std::optional<qint64> textures = count(kTextureCount);
    const std::optional<qint64> lights = count(kLightCount);
    if (!textures || !lights)
        return std::nullopt;
    statistics.textures = *textures;
    statistics.lights = *lights;
    return statistics;
}

}  // namespace ModelQueries
