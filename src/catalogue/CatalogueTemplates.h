#pragma once

#include <QByteArray>
#include <QString>

// The fixed texts and pictures the catalogue writes, built into the program
// (catalogue.qrc) and written out byte for byte: the templates in
// Windows-1252 with tabs and CR LF, the GIF pictures as they are.
namespace CatalogueTemplates {

enum class Template { Kopf, Body, Tab1, Tab2, Ende, Frameset, Start1, Start2, Startseite1, Startseite2 };
enum class Picture { Kat1, Kat2, Logo };

// The template's bytes; "Start2" with the maker's address `homePage` in its link.
QByteArray bytes(Template which, const QString& homePage = QString());
QByteArray bytes(Picture which);

// "Frameset" with the frames "navi2.html" and "startseite2.html": the "1" of
// each frame's source (bytes 376 and 435, counted from 1) becomes "2".
QByteArray categoryFrameset();

// The search page (CatalogueSearch), in UTF-8, with "{kataloge}" where the links to the catalogues go.
QByteArray searchPage();

}  // namespace CatalogueTemplates
