#include "shell/Documents.h"

#include "support/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString AppFolderOf(const QString& executablePath)
{
    QString folder = QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString AppFolder()
{
    return AppFolderOf(QCoreApplication::applicationFilePath());
}

void OpenDocument(UserDialogs& dialogs, const QString& target)
{
    dialogs.openDocument(target);
}

QString helpDocumentPath()
{
    return AppFolder() + QStringLiteral("trassomat.pdf");
}
