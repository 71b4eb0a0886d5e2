#pragma once

#include <QString>
#include <QStringList>

// A deterministic synthetic EEP resource folder: models in the category
// folders with element trees and meshes, meshes below "Modelle" that the
// preview can draw, track styles, model and signal INI files, EEP's category
// index, "Parallels\Texturen.txt" and layouts with height maps. At a chosen
// rate it adds the damaged files EEP installations are known to carry.
namespace EepTreeGenerator {

struct Options {
    int models = 100;
    quint64 seed = 1;
    double brokenRate = 0.0;  // 0 to 1: share of models that come with a fault
    // Two model folders get names with umlauts, blanks and "&" ("Immobilien\Gebäude am Markt",
    // "LSElemente\Bäume & Sträucher"), as installations have them.
    bool awkwardNames = false;
    // The models of "Rollmaterial\Wagen" carry markup and script that push a
    // word onto `top.hostile` in a browser, as a hostile third-party model
    // could: in their folder's name, their file names, Name_GER, an axis and
    // the name of their category. Folder and file names with "<", ">" and '"'
    // exist only on file systems that allow them (not on Windows).
    bool hostileTexts = false;
};

// What was written, so that readers and scans can be checked against it.
struct Summary {
    int models = 0;           // ".gsb" files in the model category folders
    int signalModels = 0;     // of these, below "Signale\Signale"
    // The signals in the order a scan lists them (EEP-relative), and the name
    // each is listed under: its INI's Name_GER, else its file name.
    QStringList signalFiles;
    QStringList signalNames;
    int readableModels = 0;   // those ReadGSB reads
    int truncatedModels = 0;  // end inside a record
    int wrongTagModels = 0;   // begin with "basis"
    int modelsWithMissingMesh = 0;
    int modelsWithMod2Suffix = 0;  // a mesh name that ends in ".mod2"
    int modelsWithUnreadableMesh = 0;
    int ignoredModels = 0;    // ".gsb" files outside the category folders
    int axes = 0;             // stored axes of the readable models
    int meshNamesListed = 0;  // GetMod2Names entries of the readable models
    int meshes = 0;           // ".mod2" files below "Modelle"
    int readableMeshes = 0;
    int trackStyles = 0;  // ".def" files below "Gleisstile"
    int trackStylesWithoutTexture = 0;
    int modelInis = 0;        // INI files beside models (signals included)
    int categoryFolders = 0;  // folders below "Categories" with an index.ini
    int categoryLeaves = 0;   // leaf sections of the category files
    int textureLines = 0;     // "id(" lines of Texturen.txt
    int layouts = 0;
    QStringList layoutFiles;  // EEP-relative, e.g. "\Anlagen\Anlage_1.anl3"
    int folders = 0;          // folders a category scan of the root enters

    // "key: value" lines, as the command-line tool prints them.
    QString text() const;
};

// Writes the tree into `root` (created when missing; files of an earlier run
// are overwritten). False, with `error` set, when a file cannot be written.
bool generate(const QString& root, const Options& options, Summary& summary, QString* error = nullptr);

}  // namespace EepTreeGenerator
