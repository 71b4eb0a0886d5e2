/*
 * Finds the program's folder and its manual, and hands files or web addresses to the desktop to
 * open. The manual's path is built from the program folder, whose trailing separator lets a file
 * name be appended directly. When opening fails, the user has already seen a message by the time
 * false comes back, so a caller need not report it again.
 */
#include "shell/Documents.h"

#include "support/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString AppFolderOf(const QString& executablePath)
{
    QString folder = QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath());
    // A program in a root folder already yields a path that ends in the separator, such as "/"; a
    // second one must not follow.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString AppFolder()
{
    return AppFolderOf(QCoreApplication::applicationFilePath());
}

bool OpenDocument(UserDialogs& dialogs, const QString& target)
{
    // An address is no file on disk, so text with "://" must skip the isFile() test below, which
    // would refuse it.
    const bool isAddress = target.contains(QLatin1String("://"));
    const QString shown = isAddress ? target : QDir::toNativeSeparators(target);
    if (!isAddress && !QFileInfo(target).isFile()) {
        dialogs.message(QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(shown), UserDialogs::Icon::Error);
        return false;
    }
    if (!dialogs.openDocument(target)) {
        dialogs.message(documentNotOpenedMessage(target), UserDialogs::Icon::Error);
        return false;
    }
    return true;
}

QString documentNotOpenedMessage(const QString& target)
{
    const QString shown = target.contains(QLatin1String("://")) ? target : QDir::toNativeSeparators(target);
    return QStringLiteral("„%1“ lässt sich nicht öffnen: Es ist kein Programm dafür eingerichtet.").arg(shown);
}

QString helpDocumentPathIn(const QString& appFolder)
{
    const QString beside = appFolder + QStringLiteral("trassomat.pdf");
#ifdef TRASSOMAT_DOCDIR_FROM_APPDIR
    // An installed tree keeps the manual with the package's other documents;
    // the path from the program's folder holds wherever the tree was put.
    if (!QFileInfo(beside).isFile()) {
        const QString installed =
            QDir::cleanPath(appFolder + QStringLiteral(TRASSOMAT_DOCDIR_FROM_APPDIR "/trassomat.pdf"));
        if (QFileInfo(installed).isFile())
            return QDir::toNativeSeparators(installed);
    }
#endif
    return beside;
}

QString helpDocumentPath()
{
    return helpDocumentPathIn(AppFolder());
}
