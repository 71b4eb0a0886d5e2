/*
 * Supplies the German texts for the start of a catalogue run and tests whether the database lies
 * in the target by comparing both paths as text, after bringing them to one form.
 */
#include "catalogue/CatalogueStart.h"

#include <QDir>
#include <QFileInfo>

namespace CatalogueStart {

namespace {

// An absolute, clean path with "/", the real one where the folder exists.
QString comparable(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    // Resolves links, so that a detour through one does not hide the database; it is empty for a
    // path that does not exist.
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical).toCaseFolded();
}

}  // namespace

QString noCatalogueText()
{
    return QStringLiteral("Wenn ich keinen der beiden Kataloge erstellen soll, was soll ich denn dann erstellen?");
}

QString chooseTargetText()
{
    return QStringLiteral("Bitte wählen Sie den Zielordner");
}

QString databaseInsideText()
{
    return QStringLiteral("Die Datenbank darf nicht im Katalogpfad sein");
}

bool databaseInside(const QString& databaseFolder, const QString& target)
{
    if (databaseFolder.isEmpty() || target.isEmpty())
        return false;
    const QString database = comparable(databaseFolder);
    QString folder = comparable(target);
    if (database == folder)
        return true;
    // With the slash "c:/daten" does not match "c:/daten2"; a root such as "c:/" already ends with
    // one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return database.startsWith(folder);
}

}  // namespace CatalogueStart
