#pragma once

#include <QString>

namespace DatabaseCheck {

// The model database file in a database folder.
QString databaseFile(const QString& databaseFolder);

// "" when the database in the folder can be used, otherwise the text the tab
// shows in its info label.
QString check(const QString& databaseFolder);

QString missingText();
QString cannotOpenText();

}  // namespace DatabaseCheck
