#pragma once

#include <QString>

// The checks and texts of the catalogue's start, which the tab and the
// command line share.
namespace CatalogueStart {

// Neither catalogue is checked.
QString noCatalogueText();
// The title of the folder choice.
QString chooseTargetText();
// The database folder is the chosen folder or lies below it.
QString databaseInsideText();

// Whether the database folder is `target` or lies below it, compared
// without regard to case (as Windows compares paths), so that a run without
// "Update" cannot clear the folder that holds the database.
bool databaseInside(const QString& databaseFolder, const QString& target);

}  // namespace CatalogueStart
