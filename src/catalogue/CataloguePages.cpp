/*
 * Spreads the models over the pages of one catalogue and links these pages in a navigation page.
 * add() is called for each model and begins a page when its file does not exist yet; finish()
 * comes once at the end, because pages stay without their closing markup until then. The cell
 * counter and the previous folder are shared by all pages, so models have to arrive grouped by
 * page and folder.
 */
#include "catalogue/CataloguePages.h"

#include "catalogue/CatalogueHtml.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CataloguePageFiles.h"
#include "catalogue/CataloguePaths.h"
#include "catalogue/CatalogueTemplates.h"
#include "support/Cp1252.h"

#include <QDir>
#include <QFileInfo>

using CatalogueTemplates::Template;

namespace {

const auto native = CataloguePaths::below;

}  // namespace

CataloguePages::CataloguePages(CataloguePageFiles& files, const QString& target, const QString& kata, bool byFolder)
    : m_files(files), m_target(target), m_kata(kata), m_byFolder(byFolder)
{
}

QString CataloguePages::pageFile(const CatalogueModel& model)
{
    // The key also decides the page: models with the same folder or category share one. Its file
    // name is worked out once and then taken from the hash.
    const QString key = m_byFolder ? model.relativeFolder : model.CategoryPath;
    auto name = m_pageNames.constFind(key);
    if (name == m_pageNames.constEnd())
        name = m_pageNames.insert(
            key, m_byFolder ? CatalogueHtml::folderPageName(key) : CatalogueHtml::categoryPageName(key));
    return *name;
}

std::pair<QString, QString> CataloguePages::pageOf(const CatalogueModel& model)
{
    return {m_kata + QLatin1Char('/') + pageFile(model), m_byFolder ? model.relativeFolder.mid(1) : model.CategoryPath};
}

bool CataloguePages::add(const CatalogueModel& model, const QString& description, bool pictures)
{
    const QString name = pageFile(model);
    const QString file = native(native(m_target, m_kata), name);
    // A page that was closed in favour of another is known by its file on disk. A file left from
    // an earlier run would be continued without a new head or navigation link, so old pages must
    // be gone before the first add().
    if (!m_files.isOpen(file) && !QFileInfo::exists(file)) {
        const QString title = m_byFolder ? model.relativeFolder.mid(1) : model.CategoryPath;
        const QByteArray shownTitle = Cp1252::encode(CatalogueHtml::escapeText(title));
        const QByteArray head = CatalogueTemplates::bytes(Template::Kopf) + shownTitle +
                                CatalogueTemplates::bytes(Template::Body) + shownTitle +
                                CatalogueTemplates::bytes(Template::Tab1);
        if (!m_files.create(file, head))
            return false;
        m_pages.append({file, m_kata + QLatin1Char('\\') + name, title});
        m_cell = 0;
    }
    // A new folder starts a new row even when the last one has only one cell.
    if (m_previousFolder.isNull() || model.relativeFolder != m_previousFolder)
        m_cell = 0;
    m_previousFolder = model.relativeFolder;

    QString cell;
    if (m_cell == 0)
        cell += CatalogueHtml::rowStart();
    cell += CatalogueHtml::cellStart();
    if (pictures) {
        const QString path = CatalogueHtml::picturePath(model.relativeFolder, model.BaseName);
        cell += CatalogueHtml::firstPicture(path) + CatalogueHtml::secondPicture(path);
    }
    // The description goes in as finished markup and is not escaped here.
    cell += description + CatalogueHtml::cellEnd();
    // After the second cell the row is closed and the counter returns to 0, so the next model
    // begins a new row.
    if (++m_cell == 2) {
        cell += CatalogueHtml::rowEnd();
        m_cell = 0;
    }
    return m_files.append(file, Cp1252::encode(cell));
}

bool CataloguePages::finish(const QString& navigationFile, const QString& homePage,
                            const std::function<bool()>& keepGoing)
{
    const QString navigation = native(m_target, navigationFile);
    m_files.create(navigation,
                   CatalogueTemplates::bytes(Template::Kopf) + Cp1252::encode(CatalogueHtml::navigationHead()));
    const QByteArray pageEnd = CatalogueTemplates::bytes(Template::Tab2) +
                               Cp1252::encode(CatalogueHtml::pageFooter(homePage)) +
                               CatalogueTemplates::bytes(Template::Ende);
    for (qsizetype p = 0; p < m_pages.size(); ++p) {
        const Page& page = m_pages[p];
        // Page and navigation file take turns, and each append() closes the other file and reopens
        // its own. The results need no check one by one, as a failure is kept and tested once per
        // round.
        m_files.append(page.file, pageEnd);
        m_files.append(navigation, Cp1252::encode(CatalogueHtml::navigationLink(page.path, page.label)));
        if (m_files.failure().failed())
            return false;
        // The question comes after the 5th, 10th, 15th page and so on (p = 4, 9, 14). A stop
        // leaves the navigation page and the remaining pages without their end.
        if (p % 5 == 4 && !keepGoing()) {
            m_files.close();
            return false;
        }
    }
    m_files.append(navigation, Cp1252::encode(CatalogueHtml::navigationEnd()));
    return m_files.close();
}
