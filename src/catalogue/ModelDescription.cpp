/*
 * Builds one model's description as HTML from the Facts alone, reading no files. The name and
 * effect marks come first, then the light, texture and axis parts as their flags ask; each step
 * appends to the same string, so the order of the steps is the order on the page.
 */
#include "catalogue/ModelDescription.h"

#include "catalogue/CatalogueHtml.h"
#include "support/INI_Dateien.h"
#include "support/clsLliste.h"

namespace ModelDescription {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString nameAndEffects(const Facts& facts)
{
    // Without an INI file there are no effects to read, and the escaped base name is returned with
    // no line break after it.
    if (!facts.ini)
        return CatalogueHtml::escapeText(facts.baseName);
    const QByteArray& bytes = *facts.ini;
    QString text = CatalogueHtml::EscapeHtml(
                       ReadIniValueFromBytes(bytes, QStringLiteral("FileInfo"), QStringLiteral("Name_GER")), false) +
                   QStringLiteral("<br/>");
    if (!ReadIniValueFromBytes(bytes, QStringLiteral("SMOKE1"), QStringLiteral("ID")).isEmpty())
        text += QStringLiteral("<b><i>Rauch&nbsp;</i></b>");
    if (!ReadIniValueFromBytes(bytes, QStringLiteral("FIRE1"), QStringLiteral("ID")).isEmpty())
        text += QStringLiteral("<b><i>Feuer</i></b>");
    return text;
}

}  // namespace

QString describe(const Facts& facts)
{
    QString description = nameAndEffects(facts);
    if (facts.listLights) {
        clsLliste lights;
        for (const qint32 id : facts.lights)
            lights.add(id);
        if (lights.count() > 0) {
            description += QStringLiteral("<br/><b>Licht:</b>") + kCrLf + CatalogueHtml::lightTexts(lights);
            // Takes the last two characters, the length of a line break, off the text so that the
            // closing tag follows directly.
            description.chop(2);
            description += QStringLiteral("<br/>");
        }
        const QString textures = facts.textures.join(QLatin1Char(','));
        if (!textures.isEmpty())
            description += QStringLiteral("<br/><b>Textur-IDs:</b> ") + textures + kCrLf;
        // Added even when both lists are empty: "Haus" without an INI file becomes "Haus<br/>".
        description += QStringLiteral("<br/>");
    }
    if (facts.listAxes) {
        const QString axes = facts.axes.join(QLatin1Char(','));
        if (!axes.isEmpty())
            description += QStringLiteral("<br/><b>Achsen:</b>") + CatalogueHtml::escapeText(axes);
    }
    return description;
}

}  // namespace ModelDescription
