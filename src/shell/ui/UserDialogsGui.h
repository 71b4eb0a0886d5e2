#pragma once

#include "support/UserDialogs.h"

#include <memory>

class QWidget;

// The real dialogs: Qt message boxes, file and folder dialogs, and the
// desktop's handler for documents and web addresses. Where the desktop's
// opener finds out only after its start that no program takes a document
// (xdg-open), the message comes when it has ended.
class UserDialogsGui : public UserDialogs {
public:
    explicit UserDialogsGui(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    Answer message(const QString& text, Icon icon, Buttons buttons) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString browseForFolder(const QString& title) override;
    bool openDocument(const QString& target) override;

private:
    QWidget* m_owner;
    // Lets an opener that ends later know whether these dialogs still exist.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
