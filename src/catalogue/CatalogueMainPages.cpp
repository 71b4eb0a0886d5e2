/*
 * Puts together the files at the top of the catalogue's target folder and returns them as names
 * with their bytes, without writing anything to disk. files() makes the list, and indexPage()
 * fills the start page from the run's facts between template pieces. The two catalogue flags steer
 * both functions, so the start page links a frameset only when that frameset is in the list as
 * well.
 */
#include "catalogue/CatalogueMainPages.h"

#include "catalogue/CatalogueHtml.h"
#include "catalogue/CatalogueTemplates.h"
#include "support/Cp1252.h"

namespace CatalogueMainPages {

namespace {

using CatalogueTemplates::Picture;
using CatalogueTemplates::Template;

QByteArray indexPage(const Facts& facts)
{
    QString text = facts.now.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                   facts.now.toString(QStringLiteral("HH:mm:ss"));
    // A Windows computer name has at most 15 characters, and one of 15 did
    // not fit the original's buffer beside its closing NUL.
    if (!facts.computer.isEmpty() && facts.computer.size() < 15)
        text += QStringLiteral(" auf Rechner ") + CatalogueHtml::escapeText(facts.computer);
    // The error count is shown as a share of the model count ("davon"), so modelCount has to
    // include the models that failed.
    text += QStringLiteral("<br/>\r\n") + QString::number(facts.modelCount) + QStringLiteral(" Modelle") +
            QStringLiteral("<br/>davon ") + QString::number(facts.errorCount) +
            QStringLiteral(" Modelle, die nicht katalogisiert werden konnten");
    // Template pieces are already bytes, while texts made here are encoded to Windows-1252 before
    // they are joined to them.
    QByteArray index = CatalogueTemplates::bytes(Template::Start1) + Cp1252::encode(text) +
                       CatalogueTemplates::bytes(Template::Start2, facts.homePage);
    if (facts.byFolder)
        index += Cp1252::encode(CatalogueHtml::folderCatalogueLink());
    if (facts.byCategory)
        index += Cp1252::encode(CatalogueHtml::categoryCatalogueLink());
    return index + CatalogueTemplates::bytes(Template::Ende);
}

}  // namespace

QList<std::pair<QString, QByteArray>> files(const Facts& facts)
{
    QList<std::pair<QString, QByteArray>> pages{{kIndexPage, indexPage(facts)}};
    if (facts.byFolder) {
        pages.append({QStringLiteral("kata1.html"), CatalogueTemplates::bytes(Template::Frameset)});
        pages.append({QStringLiteral("startseite1.html"), CatalogueTemplates::bytes(Template::Startseite1)});
        pages.append({QStringLiteral("kat1.gif"), CatalogueTemplates::bytes(Picture::Kat1)});
    }
    if (facts.byCategory) {
        pages.append({QStringLiteral("kata2.html"), CatalogueTemplates::categoryFrameset()});
        pages.append({QStringLiteral("startseite2.html"), CatalogueTemplates::bytes(Template::Startseite2)});
        pages.append({QStringLiteral("kat2.gif"), CatalogueTemplates::bytes(Picture::Kat2)});
    }
    // The logo is added whichever catalogues were chosen, since the footer of the catalogue pages
    // refers to it as "../tannwald.gif".
    pages.append({QStringLiteral("tannwald.gif"), CatalogueTemplates::bytes(Picture::Logo)});
    return pages;
}

}  // namespace CatalogueMainPages
