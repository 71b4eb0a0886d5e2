#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

// The catalogue's main pages in its target folder: the start page
// "index.html" with the run's facts and links to the catalogues written,
// each catalogue's frameset and start page, and their pictures.
namespace CatalogueMainPages {

struct Facts {
    QDateTime now;
    QString computer;  // this computer's name; none when empty
    int modelCount = 0;
    int errorCount = 0;  // of the models that could not be catalogued
    QString homePage;    // the maker's address in the pages' links
    bool byFolder = false;
    bool byCategory = false;
};

inline const QString kIndexPage = QStringLiteral("index.html");

// The files by name, in the order they are written, the start page first.
QList<std::pair<QString, QByteArray>> files(const Facts& facts);

}  // namespace CatalogueMainPages
