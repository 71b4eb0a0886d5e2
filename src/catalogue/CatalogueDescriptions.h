#pragma once

#include "support/Failure.h"

#include <QString>

class ModelFiles;
class clsADO;
struct CatalogueModel;

// The descriptions of a run's models. The model database keeps each one it
// can hold, so that a later run finds it there instead of reading the
// model's files and the database's tables again.
class CatalogueDescriptions {
public:
    // `dataFolder` is the program's data folder, where "trassomat.txt" keeps
    // a description the database would not take.
    CatalogueDescriptions(ModelFiles& files, const QString& dataFolder) : m_files(files), m_dataFolder(dataFolder) {}

    // The description of `model`, listing light and texture IDs or axes
    // where asked: the stored one, else one made now (and stored).
    Failure describe(clsADO& db, const CatalogueModel& model, bool lights, bool axes, QString& description);

private:
    Failure make(clsADO& db, const CatalogueModel& model, bool lights, bool axes, QString& description);
    Failure store(clsADO& db, const CatalogueModel& model, const QString& description);
    void writeDiagnostic(const CatalogueModel& model, const QString& description);

    ModelFiles& m_files;
    QString m_dataFolder;
};
