#pragma once

#include "support/UserDialogs.h"

#include <QList>
#include <QQueue>

// UserDialogs for tests: records every message and document, and answers
// from a script (Ok, or the first listed button, when nothing is scripted).
class RecordingDialogs : public UserDialogs {
public:
    struct Message {
        QString text;
        Icon icon;
        Buttons buttons;
    };

    Answer message(const QString& text, Icon icon, Buttons buttons) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString browseForFolder(const QString& title) override;
    bool openDocument(const QString& target) override;

    QQueue<Answer> answers;
    QQueue<QString> files;    // answers of openFile; "" when empty
    QQueue<QString> folders;  // answers of browseForFolder; "" when empty
    bool documentsOpen = true;  // the answer of openDocument

    QList<Message> messages;
    QStringList fileTitles;
    QStringList fileFolders;  // the folder each file dialog started in
    QStringList fileFilters;
    QStringList folderTitles;
    QStringList documents;
};
