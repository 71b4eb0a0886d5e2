/*
 * Builds the pieces of markup the catalogue pages are put together from, escapes texts for them
 * and derives page file names. The functions share no changing state: each one turns its arguments
 * into a new string. Names of folders and categories run through safeFileName(), which gives a
 * name that works both as a Windows file name and in a link. The row, cell, navigation and footer
 * pieces are only fragments, so the caller has to put them out in the right order to get a
 * complete page.
 */
#include "catalogue/CatalogueHtml.h"

#include "support/Cp1252.h"
#include "support/clsLliste.h"

#include <algorithm>

namespace CatalogueHtml {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool unreserved(char32_t c)
{
    // EscapeHtml() passes single UTF-8 bytes. Those of a character beyond ASCII are all 128 or
    // more, match no range here and so get percent-encoded. "/" is let through to keep the folders
    // of a path apart.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

bool representable(QChar c)
{
    // An encoded "?" is taken as the sign that the code page lacks the character. A real "?" would
    // fail the test too, so the caller asks only about characters above 127.
    return !c.isSurrogate() && Cp1252::encode(QStringView(&c, 1)) != "?";
}

QString safeFileName(QString name)
{
    // The loop goes over UTF-16 units, so a character outside the basic plane, being two
    // surrogates, becomes two underscores. Each unit is replaced by exactly one, and the length
    // stays the same.
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || QStringView(u"<>:\"/\\|?*#%").contains(c) || (u > 127 && !representable(c)))
            c = QLatin1Char('_');
    }
    // CON, NUL, COM1 and the like name devices on Windows, whatever follows the point.
    static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                         QStringLiteral("NUL")};
    // Windows looks only at the part before the first point, so "nul.alt" is as reserved as "nul".
    // The digit test takes COM1 to COM9 and LPT1 to LPT9.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    const bool numbered = stem.size() == 4 &&
                          (stem.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ||
                           stem.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive)) &&
                          stem[3] >= QLatin1Char('1') && stem[3] <= QLatin1Char('9');
    // The "_" has to go directly behind the stem: "nul.alt" becomes "nul_.alt", while "nul.alt_"
    // would still name the device. Adding ".html" alone would not help either.
    if (numbered || kDevices.contains(stem, Qt::CaseInsensitive))
        name.insert(stem.size(), QLatin1Char('_'));
    return name + QStringLiteral(".html");
}

}  // namespace

QString EscapeHtml(const QString& text, bool urlForm)
{
    if (urlForm) {
        QString out;
        const QByteArray utf8 = text.toUtf8();
        for (const char byte : utf8) {
            // char may be signed. Without the cast, the byte C3 would become a negative number and
            // print as eight hex digits instead of two.
            const auto c = static_cast<unsigned char>(byte);
            // In the pattern the first percent sign stays and "%1" takes the byte as two hex
            // digits, padded with "0": the byte 9 gives "%09".
            if (unreserved(c))
                out += QLatin1Char(char(c));
            else
                out += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
        }
        return out;
    }
    // The basic escaping must come first. Done after the umlauts, it would turn the "&" of
    // "&uuml;" into "&amp;" and the page would show the entity's name.
    QString out = escapeText(text);
    static const std::pair<char16_t, const char*> kEntities[] = {
        {u'\u00FC', "&uuml;"}, {u'\u00DC', "&Uuml;"}, {u'\u00F6', "&ouml;"},  {u'\u00D6', "&Ouml;"},
        {u'\u00E4', "&auml;"}, {u'\u00C4', "&Auml;"}, {u'\u00DF', "&szlig;"},
    };
    for (const auto& [character, entity] : kEntities)
        out.replace(QChar(character), QLatin1String(entity));
    return out;
}

QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Each character of the input is looked at once and the result is never scanned again, so the
    // "&" of an entity written here is not escaped a second time.
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += QLatin1String("&gt;");
                break;
            case u'"':
                out += QLatin1String("&quot;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool isOwnMarkup(const QString& description)
{
    static const QLatin1String kTags[] = {QLatin1String("<br/>"), QLatin1String("<b>"), QLatin1String("</b>"),
                                          QLatin1String("<i>"), QLatin1String("</i>")};
    // Every "<" has to begin one of the five tags exactly as written. A tag in capitals, with
    // attributes or with a blank before its slash is refused; a text without "<", even an empty
    // one, passes.
    for (qsizetype at = description.indexOf(QLatin1Char('<')); at >= 0;
         at = description.indexOf(QLatin1Char('<'), at + 1)) {
        const QStringView rest = QStringView(description).mid(at);
        if (std::none_of(std::begin(kTags), std::end(kTags),
                         [rest](QLatin1String tag) { return rest.startsWith(tag); }))
            return false;
    }
    return true;
}

QString picturePath(const QString& relativeFolder, const QString& baseName)
{
    QString path = relativeFolder + QLatin1Char('\\') + baseName;
    // This must happen before the encoding, which lets "/" stand but would turn "\" into "%5C".
    // The folder "\Immobilien\Haeuser" and the name "Haus" give "/Immobilien/Haeuser/Haus".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return EscapeHtml(path, true);
}

QString folderPageName(const QString& relativeFolder)
{
    // Without this step the leading "\" would end up as a "_" at the start of the name.
    QString name = relativeFolder.startsWith(QLatin1Char('\\')) ? relativeFolder.mid(1) : relativeFolder;
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return safeFileName(name);
}

QString categoryPageName(const QString& categoryPath)
{
    QString name = categoryPath;
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // The colons have to go before safeFileName() sees them, as it would turn each into "_".
    name.remove(QLatin1Char(':'));
    return safeFileName(name);
}

QString lightTexts(const clsLliste& ids)
{
    QString text;
    bool blink = false;
    bool indicator = false;
    // The list counts from 1. The texts come in the order of the list, so 1, 33, 35, 50 gives
    // "Rollm. Vorw&auml;rts, Blinklicht, ID:50, ". The result already contains entities and must
    // not be escaped again.
    for (qint32 i = 1; i <= ids.count(); ++i) {
        const qint32 id = ids.Item(i);
        if (id == 1) {
            text += QStringLiteral("Rollm. Vorw&auml;rts, ");
        } else if (id == 2) {
            text += QStringLiteral("Rollm. R&uuml;ckw&auml;rts, ");
        } else if (id == 3) {
            text += QStringLiteral("Rollm. Immer an, ");
        } else if (id == 31) {
            text += QStringLiteral("Immo Licht, ");
        } else if (id >= 32 && id <= 41) {
            // The flag lets only the first ID of the range write the text; the later ones are
            // passed over without falling through to the "ID:" form.
            if (!blink)
                text += QStringLiteral("Blinklicht, ");
            blink = true;
        } else if (id == 42 || id == 43) {
            if (!indicator)
                text += QStringLiteral("Rollm. Blinker, ");
            indicator = true;
        } else if (id == 44) {
            text += QStringLiteral("Rollm. Bremslicht, ");
        } else {
            text += QStringLiteral("ID:%1, ").arg(id);
        }
    }
    return text;
}

QString rowStart()
{
    return QStringLiteral("<tr valign=\"top\">") + kCrLf;
}

QString cellStart()
{
    return QStringLiteral("<td align=\"center\">");
}

QString firstPicture(const QString& picturePath)
{
    // The path begins with "/" and ends with the base name, so the "1" and the extension are added
    // directly: "../Bilder/Immobilien/Haeuser/Haus1.jpg". The leading ".." means that the page
    // must lie one folder below the target folder.
    return QStringLiteral("<img src=\"../Bilder") + picturePath + QStringLiteral("1.jpg\" alt=\"\"/>");
}

QString secondPicture(const QString& picturePath)
{
    return QStringLiteral("<img src=\"../Bilder") + picturePath + QStringLiteral("2.jpg\" alt=\"\"/><br/>");
}

QString cellEnd()
{
    return QStringLiteral("</td>") + kCrLf;
}

QString rowEnd()
{
    return QStringLiteral("</tr>") + kCrLf;
}

QString pageFooter(const QString& homePage)
{
    return kCrLf + QStringLiteral("<br/><div align=right>Erzeugt mit Trassomat von <a href=\"") + homePage +
           QStringLiteral(
               "\" target=\"_blank\"><img src=\"../tannwald.gif\" alt=\"\" height=\"20\" width=\"104\" "
               "border=\"0\"/></a></div>");
}

QString navigationHead()
{
    // The text begins inside the page's title and then closes title and head, so whatever is
    // written before it must leave the title open.
    return QStringLiteral(
        "EEP-Modelle - Navigation</title></head><body><a href=\"index.html\" target=\"_top\">Startseite</a>"
        "<br/><br/>");
}

QString navigationLink(const QString& pagePath, const QString& pageLabel)
{
    // Both values arrive unescaped. Entity form is enough for the address, because safeFileName()
    // has already replaced "#", "%" and "?" in the page's name.
    return QStringLiteral("<a href=\"") + EscapeHtml(pagePath, false) + QStringLiteral("\" target=\"Anzeige\">") +
           EscapeHtml(pageLabel, false) + QStringLiteral("</a><br/><br/>") + kCrLf;
}

QString navigationEnd()
{
    return QStringLiteral("</body></html>");
}

QString folderCatalogueLink()
{
    // The address must stay the same as the frameset's file name in CatalogueMainPages::files();
    // the same holds for "kata2.html" below.
    return QStringLiteral("<h1><a href=\"kata1.html\">Katalog nach Verzeichnisstruktur</a></h1>");
}

QString categoryCatalogueLink()
{
    return QStringLiteral("<h1><a href=\"kata2.html\">Katalog nach EEP-Kategorien</a></h1>");
}

}  // namespace CatalogueHtml
