/*
 * Runs the database check in the calling thread and shows its result in the label.
 */
#include "shell/ui/DatabaseCheckGui.h"

#include "shell/DatabaseCheck.h"

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

void runDatabaseCheck(QAbstractButton* command, QLabel* info, const QString& databaseFolder)
{
    command->setEnabled(false);
    info->setText(QStringLiteral("Datenbank wird auf Konsistenz geprüft"));
    // Paints the new text at once, as no events are handled here before the check returns.
    if (QWidget* window = info->window())
        window->repaint();
    const QString result = DatabaseCheck::check(databaseFolder);
    info->setText(result);
    // A result text leaves the button disabled.
    if (result.isEmpty())
        command->setEnabled(true);
}
