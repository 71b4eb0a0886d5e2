#pragma once

#include "support/Failure.h"

#include <QString>

class clsADO;

namespace DatabaseCheck {

// The model database file in a database folder.
QString databaseFile(const QString& databaseFolder);

QString missingText();     // "Datenbank existiert nicht"
QString cannotOpenText();  // "Datenbank lässt sich nicht öffnen"
QString unreadableText();  // "Datenbank nicht lesbar"
QString faultyText();      // "Datenbank ist fehlerhaft"

// Opens the database at `database.file` and proves it complete by its six
// status rows and of the current layout (DatabaseSchema). No failure for a
// sound database; otherwise the message above as the German text, and in
// English what exactly is wrong. The database stays open, except after
// cannotOpenText().
Failure examine(clsADO& database, const QString& password);
// db_pruefen: the German text of examine, "" for a sound database.
QString db_pruefen(clsADO& database, const QString& password);

// The check a database tab runs when it comes into view: missingText() when
// there is no file, else the result of examine. The database is closed again.
Failure examineFolder(const QString& databaseFolder, const QString& password);
// The German text of examineFolder, "" for a sound database.
QString check(const QString& databaseFolder, const QString& password);

}  // namespace DatabaseCheck
