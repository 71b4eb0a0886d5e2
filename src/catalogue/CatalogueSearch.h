#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct CatalogueModel;

// The catalogue's search: a page of its own ("suche.html") and the data it
// searches ("suche-daten.js"), written beside the start page. The data is a
// script that assigns one variable, so that the page finds it from a
// `file://` address, where browsers refuse to fetch a file. It holds every
// model the run wrote into a page of either catalogue, with the pages that
// show it.
class CatalogueSearch {
public:
    static const QString& pageName();  // "suche.html"
    static const QString& dataName();  // "suche-daten.js"
    // The first line of the data file, by which a later run knows it as the catalogue's.
    static const QByteArray& dataHead();

    // The light and texture IDs of the database's models, by model ID.
    void setIds(QHash<qint64, QList<qint64>> lights, QHash<qint64, QList<qint64>> textures);
    bool hasIds() const { return m_hasIds; }

    // A model written into a page: `catalogue` is 1 (by folder) or 2 (by
    // category), `pagePath` the page's path below the target folder
    // ("Kata1/Immobilien_Haeuser.html"), `pageLabel` its link's text in the
    // navigation, `description` the markup the page shows for the model.
    void add(int catalogue, const CatalogueModel& model, const QString& description, const QString& pagePath,
             const QString& pageLabel);
    qsizetype size() const { return m_entries.size(); }

    // The search page, linking the catalogues written.
    static QByteArray page(bool byFolder, bool byCategory);
    // The data file: ASCII only, every other character as a "\u" escape.
    QByteArray data() const;

    // A description's markup as the lines of text a reader sees.
    static QStringList plainLines(const QString& description);
    // `text` as a quoted JavaScript string that also stays one inside a
    // page's <script> element.
    static QByteArray scriptString(const QString& text);

private:
    struct Link {
        int catalogue = 0;
        QString label;
        QString href;  // URL form, relative to the target folder
    };
    struct Entry {
        QStringList lines;  // of the description; the first is the model's name
        QString file;       // the model file's name
        QString folder;     // the relative folder without its leading "\"
        qint64 id = 0;
        QList<Link> links;
    };

    QList<Entry> m_entries;
    QHash<qint64, qsizetype> m_byId;
    QHash<qint64, QList<qint64>> m_lights;
    QHash<qint64, QList<qint64>> m_textures;
    bool m_hasIds = false;
};
