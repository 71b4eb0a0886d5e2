#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class clsADO;

// The questions the "Datenbankabfrage" tab asks the model database: which
// models use a texture ID, which use a light ID.
namespace DatabaseQuery {

// An entry of the light list with the light ID it stands for.
struct LightEntry {
    QString text;
    qint32 id;
};
const QList<LightEntry>& lightEntries();
// The entry that asks for every blink light, IDs 32 to 41.
QString blinkLightEntry();

// The texture IDs of EEP's "Parallels\Texturen.txt" below the resource
// folder, in the order of the file, repeats kept: of every line that holds
// "id(", the leading number after it up to the next ")" (or the end of the
// line), rounded to a whole number. A missing file gives none.
QStringList textureIds(const QString& resourceFolder);
QStringList textureIdsFromBytes(const QByteArray& bytes);

// An entry of the texture list with the whole line of "Texturen.txt" that
// gave it, which names the texture ("Schotter id(230) grau").
struct TextureLine {
    QString id;
    QString line;
};
QList<TextureLine> textureLines(const QString& resourceFolder);
QList<TextureLine> textureLinesFromBytes(const QByteArray& bytes);

struct Query {
    bool light = false;  // else a texture ID
    double id = 0;
    bool blinkLights = false;  // light IDs 32 to 41
};

// The ID of a typed text (read by ToDouble); 0, which queries nothing, for
// a text that is no number.
double typedId(const QString& text);
// The query for the text of the light list: the entry's ID, every blink light
// for "Blinklicht(32)", else the typed number.
Query lightQuery(const QString& text);
Query textureQuery(const QString& text);

// The models (paths relative to the resource folder) that the query finds,
// one per model and ID, ordered by path (in German order) and ID. A
// statement that fails finds nothing.
QStringList run(clsADO& database, const Query& query);

}  // namespace DatabaseQuery
