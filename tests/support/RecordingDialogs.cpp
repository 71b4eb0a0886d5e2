/*
 * Messages, file and folder requests are logged before their reply is taken from the front of a
 * queue the test filled; openDocument replies with a flag.
 */
#include "RecordingDialogs.h"

UserDialogs::Answer RecordingDialogs::message(const QString& text, Icon icon, Buttons buttons)
{
    messages.append(Message{text, icon, buttons});
    if (!answers.isEmpty())
        return answers.dequeue();
    // An unscripted box offering neither Ok nor OkCancel is answered with Yes.
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

QString RecordingDialogs::openFile(const QString& title, const QString& folder, const QString& filter)
{
    fileTitles.append(title);
    fileFolders.append(folder);
    fileFilters.append(filter);
    return files.isEmpty() ? QString() : files.dequeue();
}

QString RecordingDialogs::browseForFolder(const QString& title)
{
    folderTitles.append(title);
    return folders.isEmpty() ? QString() : folders.dequeue();
}

bool RecordingDialogs::openDocument(const QString& target)
{
    documents.append(target);
    return documentsOpen;
}
