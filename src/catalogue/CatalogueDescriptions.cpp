/*
 * Hands out the description of one model, either the text kept in the database or one built from
 * the database's light, texture and axis rows and the model's ini file. describe() drives the
 * work: it looks up the stored text, calls make() when there is none it can use, and passes a
 * short enough result on to store(). When the database refuses a text, store() still leaves a copy
 * in the data folder and reports the failure. describe(), make() and store() return a Failure, and
 * a default-constructed one means success.
 */
#include "catalogue/CatalogueDescriptions.h"

#include "catalogue/CatalogueHtml.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/ModelDescription.h"
#include "catalogue/ModelFiles.h"
#include "modeldb/CatalogueQueries.h"
#include "modeldb/clsADO.h"
#include "support/Cp1252.h"
#include "support/FileBytes.h"

#include <QDir>

namespace {

// The database keeps descriptions of up to this many characters.
constexpr qsizetype kStoredLimit = 255;

// The path is used in messages only. The folder is turned to "/" first because QDir works with
// that form, and the joined path is turned back to native separators at the end.
QString shownFile(const CatalogueModel& model)
{
    return QDir::toNativeSeparators(QDir(QDir::fromNativeSeparators(model.ModelFolder)).filePath(model.ModelFile));
}

Failure readFailure(const clsADO& db, const CatalogueModel& model, const QString& german, const QString& what)
{
    // One arg() call with all three values fills the places in a single pass. With chained calls,
    // a "%3" inside a file name would be taken for a place to fill.
    return Failure(german, QStringLiteral("cannot read the %1 of %2 from the database: %3")
                               .arg(what, shownFile(model), db.failure().english()));
}

}  // namespace

Failure CatalogueDescriptions::describe(clsADO& db, const CatalogueModel& model, bool lights, bool axes,
                                        QString& description)
{
    const std::optional<CatalogueQueries::StoredDescription> stored =
        CatalogueQueries::storedDescription(db, model.ModelId);
    // No value means that the query failed. A model that merely has no description yet comes back
    // with a value whose `stored` is false.
    if (!stored)
        return Failure(QStringLiteral("Fehler beim Holen vorhandener Infos aus DB"),
                       QStringLiteral("cannot read the stored description of %1 from the database: %2")
                           .arg(shownFile(model), db.failure().english()));
    // The stored text holds whatever the options were when it was made; the
    // database build removes it when the model changes. One with markup the
    // catalogue does not write comes from a version that wrote the model's
    // texts as they stood: it is made anew.
    if (stored->stored) {
        description = stored->text;
        if (CatalogueHtml::isOwnMarkup(description))
            return Failure();
        // The old text is deleted before the new one is made: a new text longer than kStoredLimit
        // is not stored, and the old one would then be found again on each later run.
        if (!CatalogueQueries::deleteDescription(db, model.ModelId))
            return Failure(QStringLiteral("Fehler beim Speichern der HTML-Daten in DB"),
                           QStringLiteral("cannot replace the stored description of %1 in the database: %2")
                               .arg(shownFile(model), db.failure().english()));
    }
    // When make() fails, `description` may still hold the rejected text from above, so a caller
    // must check the Failure before using it.
    if (const Failure made = make(db, model, lights, axes, description); made.failed())
        return made;
    // A text of 255 characters is stored, one of 256 is not. The longer one still counts as
    // success: the caller gets it, and it is made again the next time it is asked for.
    if (description.size() > kStoredLimit)
        return Failure();
    return store(db, model, description);
}

Failure CatalogueDescriptions::make(clsADO& db, const CatalogueModel& model, bool lights, bool axes,
                                    QString& description)
{
    ModelDescription::Facts facts;
    facts.baseName = model.BaseName;
    facts.listLights = lights;
    if (lights) {
        const std::optional<QList<qint32>> ids = CatalogueQueries::lightIds(db, model.ModelId);
        // A missing value is a failed query and ends make() before the description is written. An
        // empty list is a valid answer and goes on into the facts.
        if (!ids)
            return readFailure(db, model, QStringLiteral("Fehler beim Holen der Beleuchtung aus DB"),
                               QStringLiteral("light IDs"));
        facts.lights = *ids;
        const std::optional<QStringList> textures = CatalogueQueries::textureIds(db, model.ModelId);
        if (!textures)
            return readFailure(db, model, QStringLiteral("Fehler beim Holen der Texturen aus DB"),
                               QStringLiteral("texture IDs"));
        facts.textures = *textures;
    }
    facts.listAxes = axes;
    if (axes) {
        const std::optional<QStringList> names = CatalogueQueries::axes(db, model.ModelId);
        if (!names)
            return readFailure(db, model, QStringLiteral("Fehler beim Holen der Achsen aus DB"),
                               QStringLiteral("axes"));
        facts.axes = *names;
    }
    // An empty path means there is no ini file to read; facts.ini then keeps its default and the
    // description is made from the other facts.
    if (const QString ini = m_files.iniFile(model); !ini.isEmpty()) {
        QByteArray bytes;
        FileBytes::read(ini, bytes);
        facts.ini = bytes;
    }
    description = ModelDescription::describe(facts);
    return Failure();
}

Failure CatalogueDescriptions::store(clsADO& db, const CatalogueModel& model, const QString& description)
{
    if (CatalogueQueries::storeDescription(db, model.ModelId, description))
        return Failure();
    // The reason is taken before the diagnostic file is written, so that the message tells of the
    // failed store whatever happens in between.
    const QString why = db.failure().english();
    writeDiagnostic(model, description);
    return Failure(QStringLiteral("Fehler beim Speichern der HTML-Daten in DB"),
                   QStringLiteral("cannot store the description of %1 in the database: %2").arg(shownFile(model), why));
}

void CatalogueDescriptions::writeDiagnostic(const CatalogueModel& model, const QString& description)
{
    // In the program's data folder, where the program may write, not in the
    // root of a drive. Whether it can be written does not matter.
    if (m_dataFolder.isEmpty() || !QDir().mkpath(m_dataFolder))
        return;
    FileBytes::write(
        QDir(QDir::fromNativeSeparators(m_dataFolder)).filePath(QStringLiteral("trassomat.txt")),
        Cp1252::encode(QString::number(model.ModelId) + QLatin1Char('\t') + description + QStringLiteral("\r\n")));
}
