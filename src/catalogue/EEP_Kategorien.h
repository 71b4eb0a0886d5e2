#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FolderWalk;
class JobContext;

// EEP's category tree, read from the INI files below the resource folder's
// "Categories", as a flat list of its leaves: each with its display path
// (heading, nodes and leaf joined by "\") and the section of
// "Categories\Models.ini" that lists its models.
class EEP_Kategorien {
public:
    struct Item {
        QString ItemName;  // "FilterSection": the section of Models.ini
        QString ItemPath;  // the display path, such as "Rollmaterial:\Loks\Dampf"
    };

    qint32 count() const { return qint32(m_items.size()); }
    // `Index` from 1 to count(); "" outside.
    QString ItemPath(qint32 Index) const;
    QString ItemName(qint32 Index) const;

    // Appends the leaves of the tree below `ResBase` (EEP's resource folder).
    // Missing folders and files yield fewer items, never a failure. `job`
    // (optional) lets pending events run during the folder scan.
    void Lesen(const QString& ResBase, JobContext* job = nullptr);
    void Clear();
    // Sorts by display path, lower case with "ü", "ä", "ß" and "ö" read as
    // "u", "a", "s" and "o"; equal keys keep their order. Fewer than three
    // items stay as they are.
    void Sort();

    // The sort key of a display path.
    static QString sortKey(const QString& path);
    // The heading of a category folder by its name ("rolling_stock" gives
    // "Rollmaterial:"); null for a name that has none.
    static QString heading(const QString& folderName);

    const QList<Item>& items() const { return m_items; }
    // The folders below "Categories" that hold an "index.ini", deeper ones
    // first, as Lesen found them (appended by every call until Clear).
    const QStringList& categoryFolders() const { return m_folders; }

private:
    void findFolders(const QString& folder, JobContext* job, FolderWalk& walk);
    void readFolder(const QString& folder, QString& path);

    QList<Item> m_items;
    QStringList m_folders;
};
