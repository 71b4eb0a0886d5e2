#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

class CataloguePageFiles;
struct CatalogueModel;

// The pages of one catalogue ("Kata1" by folder, "Kata2" by EEP category)
// and its navigation page: a page for each folder or category, two models a
// row, a new row where the folder changes.
class CataloguePages {
public:
    // `target` is the target folder, `kata` the catalogue's folder in it.
    CataloguePages(CataloguePageFiles& files, const QString& target, const QString& kata, bool byFolder);

    // Adds a model to the page of its folder or category, which is begun
    // when it is not there yet. False when a file cannot be written
    // (files.failure() tells why).
    bool add(const CatalogueModel& model, const QString& description, bool pictures);
    // The page a model goes onto: its path below the target folder
    // ("Kata1/Immobilien_Haeuser.html") and the text of its navigation link.
    std::pair<QString, QString> pageOf(const CatalogueModel& model);
    // Ends every page and writes the navigation page `navigationFile` of the
    // target folder that links them. `keepGoing` is asked every few pages;
    // false from it stops the writing. False when stopped or when a file
    // cannot be written.
    bool finish(const QString& navigationFile, const QString& homePage, const std::function<bool()>& keepGoing);

private:
    struct Page {
        QString file;   // native path
        QString path;   // "Kata1\" or "Kata2\" and the page's file name
        QString label;  // the text of its navigation link
    };
    QString pageFile(const CatalogueModel& model);

    CataloguePageFiles& m_files;
    QString m_target;
    QString m_kata;
    bool m_byFolder;
    QList<Page> m_pages;
    QHash<QString, QString> m_pageNames;  // relative folder or category path -> page file name
    int m_cell = 0;
    QString m_previousFolder;  // null before the first model
};
