#pragma once

#include <QString>

// One model of a catalogue run.
struct CatalogueModel {
    QString ModelFolder;     // native path of the folder of the model file
    QString ModelFile;       // file name with extension
    QString BaseName;        // ModelFile without its last four characters
    qint64 ModelId = 0;      // the model's ID in the model database
    QString CategoryPath;    // the category's display path (category catalogue only)
    QString relativeFolder;  // the folder below the resource folder, with a leading "\"
};
