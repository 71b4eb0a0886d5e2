#pragma once

class QAbstractButton;
class QLabel;
class QString;

// The database check a database tab runs when it comes into view: the
// command button is enabled only for a sound database.
void runDatabaseCheck(QAbstractButton* command, QLabel* info, const QString& databaseFolder, const QString& password);
