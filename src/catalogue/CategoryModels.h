#pragma once

#include "support/clsIniFile.h"

#include <QString>
#include <QStringList>

// The models EEP lists under its categories: "Categories\Models.ini" below
// the resource folder, a section for each category with the keys File0000,
// File0001 and so on, each a model file below the resource folder with a
// leading "\".
class CategoryModels {
public:
    explicit CategoryModels(const QString& resourceFolder);

    // The files listed for the category `name` (compared without case),
    // without their leading "\": one for every key of its section, found as
    // GetProfile finds them (the first section of that name, its first key of
    // that name); none when the file has no such section.
    QStringList files(const QString& name) const;

private:
    clsIniFile m_file;
};
