/*
 * Collects the models shown on the catalogue's pages and turns them into the text of a script
 * file. add() makes one entry for each model ID, with plainLines() reducing the description's
 * markup to text, and adds a link for each further page. data() joins the entries with the IDs
 * given to setIds() and passes every text through scriptString(). setIds() has to come before
 * data(), or the ID lists come out empty. Nothing is written to disk here; the caller gets bytes.
 */
#include "catalogue/CatalogueSearch.h"

#include "catalogue/CatalogueHtml.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueTemplates.h"

#include <QRegularExpression>

namespace {

const QString kPage = QStringLiteral("suche.html");
const QString kData = QStringLiteral("suche-daten.js");
// Kept without its line end, which data() appends. The target folder's check looks for this text
// and "\r\n" at the start of an existing file, so a changed text leaves older data files
// unrecognised by their content.
const QByteArray kDataHead = "// Suchdaten des Trassomat-Modellkatalogs (suche.html)";

// The entities the catalogue's markup uses, and those a reader may meet in a text an earlier version stored.
QString entity(const QString& name)
{
    // Looked up with regard to case, since "auml" and "Auml" are different letters.
    static const QHash<QString, QString> kEntities = {
        {QStringLiteral("amp"), QStringLiteral("&")},        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},         {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},       {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("auml"), QStringLiteral("\u00E4")},  {QStringLiteral("Auml"), QStringLiteral("\u00C4")},
        {QStringLiteral("ouml"), QStringLiteral("\u00F6")},  {QStringLiteral("Ouml"), QStringLiteral("\u00D6")},
        {QStringLiteral("uuml"), QStringLiteral("\u00FC")},  {QStringLiteral("Uuml"), QStringLiteral("\u00DC")},
        {QStringLiteral("szlig"), QStringLiteral("\u00DF")},
    };
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "#xE4" is read from "E4" in base 16 and "#228" from "228" in base 10; both give 228, the
        // letter "ä".
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                    : name.mid(1).toUInt(&ok, 10);
        // Zero, the surrogate range and numbers above the last Unicode code point are no
        // characters; they give a null string, as an unknown name does.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t character = code;
            // A code above 0xFFFF becomes two UTF-16 units, which a single QChar could not hold.
            return QString::fromUcs4(&character, 1);
        }
        return QString();
    }
    return kEntities.value(name);
}

QString decoded(const QString& text)
{
    // The digit limits keep each number within a uint: at most 9999999 in decimal or FFFFFF in
    // hexadecimal.
    static const QRegularExpression kEntity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,6});"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = kEntity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString character = entity(match.captured(1));
        // `from` stays where it is, so an unknown entity is copied as it stands with the next
        // piece. "A &amp; B &foo; C" becomes "A & B &foo; C". The result is not scanned again:
        // "&amp;lt;" gives "&lt;".
        if (character.isNull())
            continue;
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += character;
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QByteArray numbers(const QList<qint64>& ids)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < ids.size(); ++i)
        out += (i ? "," : "") + QByteArray::number(ids[i]);
    return out + "]";
}

QByteArray strings(const QStringList& texts)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + CatalogueSearch::scriptString(texts[i]);
    return out + "]";
}

}  // namespace

const QString& CatalogueSearch::pageName()
{
    return kPage;
}

const QString& CatalogueSearch::dataName()
{
    return kData;
}

const QByteArray& CatalogueSearch::dataHead()
{
    return kDataHead;
}

// hasIds() then answers true even when both tables are empty: it tells that they were given, not
// that they hold anything.
void CatalogueSearch::setIds(QHash<qint64, QList<qint64>> lights, QHash<qint64, QList<qint64>> textures)
{
    m_lights = std::move(lights);
    m_textures = std::move(textures);
    m_hasIds = true;
}

QStringList CatalogueSearch::plainLines(const QString& description)
{
    static const QRegularExpression kBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kTag(QStringLiteral("<[^>]*>"));
    QStringList lines;
    // The order matters. Line breaks are split off before the other tags go, and entities are
    // decoded last, so that "&lt;b&gt;" stays readable as "<b>" and is not removed as a tag. "Haus
    // &amp; Hof<br/><b>rot</b>" gives the lines "Haus & Hof" and "rot".
    for (QString line : description.split(kBreak)) {
        line.remove(kTag);
        line = decoded(line).simplified();
        // Blank lines are dropped, so a description of tags alone gives an empty list.
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QByteArray CatalogueSearch::scriptString(const QString& text)
{
    QByteArray out = "\"";
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Quotes and backslashes would end the string; "<" and ">" could end
        // or begin an element around it, "&" an entity.
        if (u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\' && u != u'<' && u != u'>' && u != u'&')
            out += char(u);
        else
            out += "\\u" + QByteArray::number(uint(u), 16).rightJustified(4, '0');
    }
    return out + "\"";
}

void CatalogueSearch::add(int catalogue, const CatalogueModel& model, const QString& description,
                          const QString& pagePath, const QString& pageLabel)
{
    // The first description given for a model ID stays; a later call for the same ID only adds its
    // link.
    auto known = m_byId.constFind(model.ModelId);
    if (known == m_byId.constEnd()) {
        Entry entry;
        entry.lines = plainLines(description);
        // data() takes the first line without asking, so every entry needs at least one.
        if (entry.lines.isEmpty())
            entry.lines.append(model.BaseName);
        entry.file = model.ModelFile;
        entry.folder =
            model.relativeFolder.startsWith(QLatin1Char('\\')) ? model.relativeFolder.mid(1) : model.relativeFolder;
        entry.id = model.ModelId;
        // Stores the index the entry is about to get, so this must come before the append. An
        // index stays valid when the list grows and moves its entries, which a pointer would not.
        known = m_byId.insert(model.ModelId, m_entries.size());
        m_entries.append(entry);
    }
    Entry& entry = m_entries[*known];
    const QString href =
        CatalogueHtml::EscapeHtml(QString(pagePath).replace(QLatin1Char('\\'), QLatin1Char('/')), true);
    // A category that lists a model twice shows it twice on one page.
    for (const Link& link : std::as_const(entry.links)) {
        // Compared in the escaped form that is stored. The label plays no part, so a page keeps
        // the first label it was given.
        if (link.href == href)
            return;
    }
    entry.links.append({catalogue, pageLabel, href});
}

QByteArray CatalogueSearch::page(bool byFolder, bool byCategory)
{
    QByteArray links;
    if (byFolder)
        links += "\t\t<li><a href=\"kata1.html\">Katalog nach Verzeichnisstruktur</a></li>\r\n";
    if (byCategory)
        links += "\t\t<li><a href=\"kata2.html\">Katalog nach EEP-Kategorien</a></li>\r\n";
    QByteArray text = CatalogueTemplates::searchPage();
    // The placeholder goes together with its line end, and each link brings its own, so that no
    // blank line remains when no catalogue was written.
    text.replace("{kataloge}\r\n", links);
    return text;
}

QByteArray CatalogueSearch::data() const
{
    // One model a line: n its name, z the further lines of its description,
    // d its file, o its folder, l and t its light and texture IDs, s the
    // pages that show it (catalogue 1 or 2, the page's title, its address).
    QByteArray out = kDataHead + "\r\nwindow.trassomatSuche = [\r\n";
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        QByteArray pages = "[";
        for (qsizetype p = 0; p < entry.links.size(); ++p) {
            const Link& link = entry.links[p];
            pages += (p ? "," : "") + ("[" + QByteArray::number(link.catalogue) + "," + scriptString(link.label) + "," +
                                       scriptString(link.href) + "]");
        }
        pages += "]";
        // An ID without lights or textures gives "[]", as does a description of one line for "z".
        // The comma is left out after the last model.
        out += "{\"n\":" + scriptString(entry.lines.first()) + ",\"z\":" + strings(entry.lines.mid(1)) +
               ",\"d\":" + scriptString(entry.file) + ",\"o\":" + scriptString(entry.folder) +
               ",\"l\":" + numbers(m_lights.value(entry.id)) + ",\"t\":" + numbers(m_textures.value(entry.id)) +
               ",\"s\":" + pages + "}" + (i + 1 < m_entries.size() ? "," : "") + "\r\n";
    }
    return out + "];\r\n";
}
