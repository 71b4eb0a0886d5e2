#pragma once

#include <QString>

class clsADO;

namespace DatabaseCheck {

// The model database file in a database folder.
QString databaseFile(const QString& databaseFolder);

QString missingText();     // "Datenbank existiert nicht"
QString cannotOpenText();  // "Datenbank lässt sich nicht öffnen"
QString unreadableText();  // "Datenbank nicht lesbar"
QString faultyText();      // "Datenbank ist fehlerhaft"

// db_pruefen: opens the database at `database.file` and proves it complete
// by its six status rows and of the current layout (DatabaseSchema). "" for
// a sound database, otherwise the message.
// The database stays open, except after cannotOpenText().
QString db_pruefen(clsADO& database, const QString& password);

// The check a database tab runs when it comes into view: missingText() when
// there is no file, else the result of db_pruefen. The database is closed again.
QString check(const QString& databaseFolder, const QString& password);

}  // namespace DatabaseCheck
