#pragma once

#include <QByteArray>
#include <QString>

class clsLliste;

// The markup the catalogue writes around its templates, the escaping of
// texts and the names of its pages. Texts are QString here; the pages are
// written in Windows-1252 (CataloguePageWriter).
namespace CatalogueHtml {

// EscapeHtml in entity form (`urlForm` false): "&" becomes "&amp;", then
// "<", ">" and '"' become "&lt;", "&gt;" and "&quot;" (texts of models come
// from third parties and must not bring markup or script into a page), and
// "ü", "Ü", "ö", "Ö", "ä", "Ä" and "ß" become their entities. In URL form, every character outside the ASCII letters
// and digits and "-._~/" becomes the percent-encoded bytes of its UTF-8 form
// ("ä" gives "%C3%A4", a blank "%20"), which is how current browsers read
// a link to a file whose name has such characters.
QString EscapeHtml(const QString& text, bool urlForm);

// A text from EEP's files (a folder or category name, an axis, a file
// name) as it is written into a page where the catalogue writes it without
// entities for the umlauts: only "&", "<", ">" and '"' become "&amp;",
// "&lt;", "&gt;" and "&quot;", so that a name without them keeps its bytes.
QString escapeText(const QString& text);

// Whether a stored description holds no markup but the catalogue's own
// ("<br/>", "<b>", "</b>", "<i>", "</i>"): one stored by an earlier version,
// which wrote a model's texts as they stood, may carry a model's markup.
bool isOwnMarkup(const QString& description);

// The picture path P of a model: its relative folder (with a leading "\")
// and "\" and its file's base name, "\" turned into "/", in URL form.
QString picturePath(const QString& relativeFolder, const QString& baseName);

// A page's file name ("Immobilien_Haeuser.html"): for a folder page its
// display name with "\" as "_", for a category page its path with "\" as
// "_" and ":" removed. Characters no file name can hold on Windows, those
// that end a link's path ("#", "%", and "?" already), control characters
// and those the page's code page lacks become "_", and a name that Windows
// reserves for a device gets a "_", so that the page lies in its folder
// and its link finds it.
QString folderPageName(const QString& relativeFolder);
QString categoryPageName(const QString& categoryPath);

// The texts of a model's light IDs in ascending order, each followed by
// ", ": "Rollm. Vorw&auml;rts, " for 1, one "Blinklicht, " for all of 32 to
// 41, one "Rollm. Blinker, " for 42 and 43, "ID:50, " for an ID without a
// text of its own.
QString lightTexts(const clsLliste& ids);

// The markup pieces; `homePage` is the maker's address.
QString rowStart();
QString cellStart();
QString firstPicture(const QString& picturePath);
QString secondPicture(const QString& picturePath);
QString cellEnd();
QString rowEnd();
QString pageFooter(const QString& homePage);
QString navigationHead();
QString navigationLink(const QString& pagePath, const QString& pageLabel);
QString navigationEnd();
QString folderCatalogueLink();
QString categoryCatalogueLink();

}  // namespace CatalogueHtml
