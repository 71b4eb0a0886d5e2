/*
 * Runs the database check within the call and leaves its text in the label; an empty text is the
 * good result and enables the button again.
 */
#include "modeldb/ui/DatabaseCheckGui.h"

#include "modeldb/DatabaseCheck.h"

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

void runDatabaseCheck(QAbstractButton* command, QLabel* info, const QString& databaseFolder, const QString& password)
{
    command->setEnabled(false);
    info->setText(QStringLiteral("Datenbank wird auf Konsistenz geprüft"));
    // Painted now, since the check starts before control returns to the event loop.
    if (QWidget* window = info->window())
        window->repaint();
    const QString result = DatabaseCheck::check(databaseFolder, password);
    info->setText(result);
    if (result.isEmpty())
        command->setEnabled(true);
}
