#include "catalogue/EEP_Kategorien.h"

#include "support/EepPath.h"
#include "support/FolderListing.h"
#include "support/FolderWalk.h"
#include "support/INI_Dateien.h"
#include "support/JobContext.h"
#include "support/clsIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kTreeOrder = QStringLiteral("TreeOrder");
const QString kName = QStringLiteral("Name_GER");
const QString kFilter = QStringLiteral("FilterSection");

// The trimmed value of the first key of that name in a section; "" when missing.
QString value(const clsIniFile::Section& section, const QString& key)
{
    for (const clsIniFile::Profile& profile : section.Profiles) {
        if (profile.Key.compare(key, Qt::CaseInsensitive) == 0) {
            QString text = profile.Value;
            return TrimIniValue(text);
        }
    }
    return QString(QLatin1String(""));
}

}  // namespace

QString EEP_Kategorien::ItemPath(qint32 Index) const
{
    return Index >= 1 && Index <= count() ? m_items[Index - 1].ItemPath : QString();
}

QString EEP_Kategorien::ItemName(qint32 Index) const
{
    return Index >= 1 && Index <= count() ? m_items[Index - 1].ItemName : QString();
}

QString EEP_Kategorien::heading(const QString& folderName)
{
    static const std::pair<const char*, const char*> kHeadings[] = {
        {"goods", "Güter:"},
        {"landscape_elements", "Landschaftselemente:"},
        {"rolling_stock", "Rollmaterial:"},
        {"signals", "Signale:"},
        {"static_structures", "Immobilien:"},
        {"track_objects_street", "Gleisobjekte Straße:"},
        {"track_objects_track", "Gleisobjekte Schiene:"},
        {"track_objects_tram", "Gleisobjekte Straßenbahn:"},
        {"track_objects_waterway", "Gleisobjekte Wasserweg:"},
        {"filters", "Eigene Kategorien:"},
    };
    for (const auto& [name, text] : kHeadings) {
        if (folderName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(text);
    }
    return QString();
}

void EEP_Kategorien::Lesen(const QString& ResBase, JobContext* job)
{
    // Like the items, the folders are appended to those of an earlier call.
    const QString root = EepPath::toNative(ResBase, QStringLiteral("\\Categories"));
    if (!ResBase.isEmpty() && QFileInfo(root).isDir()) {
        FolderWalk walk(root);
        findFolders(root, job, walk);
    }
    // A folder whose name has no heading continues the path the folder
    // before it left.
    QString path;
    for (const QString& folder : std::as_const(m_folders))
        readFolder(folder, path);
}

void EEP_Kategorien::findFolders(const QString& folder, JobContext* job, FolderWalk& walk)
{
    if (job)
        job->yield();
    const FolderListing listing = FolderListing::of(folder);
    for (const QString& sub : listing.folders) {
        // Links may lead back up the tree or into the system's own trees: the resource scans' rule.
        const QString path = QDir(folder).filePath(sub);
        if (walk.enter(path))
            findFolders(path, job, walk);
    }
    for (const QString& file : listing.files) {
        if (job)
            job->yield();
        if (file.compare(QLatin1String("index.ini"), Qt::CaseInsensitive) == 0) {
            m_folders.append(folder);
            break;
        }
    }
}

void EEP_Kategorien::readFolder(const QString& folder, QString& path)
{
    const FolderListing listing = FolderListing::of(folder);
    QString indexName = QStringLiteral("index.ini");
    for (const QString& file : listing.files) {
        if (file.compare(indexName, Qt::CaseInsensitive) == 0) {
            indexName = file;
            break;
        }
    }
    clsIniFile index;
    qint32 errorNumber = 0;
    QString errorText;
    index.IniFileRead(QDir(folder).filePath(indexName), errorNumber, errorText);

    const QString folderHeading = heading(QFileInfo(folder).fileName());
    if (!folderHeading.isNull())
        path = folderHeading;
    QString node;
    // The values of the first "TreeOrder" section in file order; the keys'
    // names do not matter, so two keys of the same name are two entries.
    QStringList entries;
    for (const clsIniFile::Section& section : index.sections()) {
        if (section.Name.compare(kTreeOrder, Qt::CaseInsensitive) != 0)
            continue;
        for (const clsIniFile::Profile& profile : section.Profiles) {
            QString entry = profile.Value;
            entries.append(TrimIniValue(entry));
        }
        break;
    }
    for (const QString& entry : std::as_const(entries)) {
        const bool in = entry.compare(QLatin1String("cdin"), Qt::CaseInsensitive) == 0;
        const bool out = entry.compare(QLatin1String("cdout"), Qt::CaseInsensitive) == 0;
        if (in) {
            path = node;
        } else if (out) {
            // Above the heading there is nothing to go up to: the path stays.
            const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
            if (cut >= 0)
                path.truncate(cut);
        }
        node = path;
        if (in || out)
            continue;

        clsIniFile categoryFile;
        if (!entry.isEmpty())
            categoryFile.IniFileRead(EepPath::toNative(folder, entry), errorNumber, errorText);
        const QList<clsIniFile::Section>& sections = categoryFile.sections();
        if (sections.isEmpty()) {
            node += QLatin1Char('\\');
            continue;
        }
        // Sections by position: two sections of one name would otherwise
        // both read the first.
        node += QLatin1Char('\\') + value(sections.first(), kName);
        for (qsizetype s = 1; s < sections.size(); ++s)
            m_items.append({value(sections[s], kFilter), node + QLatin1Char('\\') + value(sections[s], kName)});
    }
}

void EEP_Kategorien::Clear()
{
    m_items.clear();
    m_folders.clear();
}

QString EEP_Kategorien::sortKey(const QString& path)
{
    QString key = path.toLower();
    key.replace(QChar(0xFC), QLatin1Char('u'));  // ü
    key.replace(QChar(0xE4), QLatin1Char('a'));  // ä
    key.replace(QChar(0xDF), QLatin1Char('s'));  // ß
    key.replace(QChar(0xF6), QLatin1Char('o'));  // ö
    return key;
}

void EEP_Kategorien::Sort()
{
    if (m_items.size() < 3)
        return;
    // A stable sort by the key gives the order of repeated neighbour swaps
    // of a greater key before a smaller one, without their n² cost.
    QList<std::pair<QString, Item>> keyed;
    keyed.reserve(m_items.size());
    for (const Item& item : std::as_const(m_items))
        keyed.append({sortKey(item.ItemPath), item});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        m_items[i] = keyed[i].second;
}
