#include "shell/ui/UserDialogsGui.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

QMessageBox::Icon boxIcon(UserDialogs::Icon icon)
{
    switch (icon) {
    case UserDialogs::Icon::Information: return QMessageBox::Information;
    case UserDialogs::Icon::Warning: return QMessageBox::Warning;
    case UserDialogs::Icon::Error: return QMessageBox::Critical;
    case UserDialogs::Icon::Question: return QMessageBox::Question;
    case UserDialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(UserDialogs::Buttons buttons)
{
    switch (buttons) {
    case UserDialogs::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case UserDialogs::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case UserDialogs::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case UserDialogs::Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

}  // namespace

UserDialogs::Answer UserDialogsGui::message(const QString& text, Icon icon, Buttons buttons)
{
    QMessageBox box(boxIcon(icon), QStringLiteral("Trassomat"), text, boxButtons(buttons), m_owner);
    if (m_owner && (m_owner->windowFlags() & Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

QString UserDialogsGui::openFile(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_owner, title, folder, filter);
}

QString UserDialogsGui::browseForFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(m_owner, title, QString(), QFileDialog::ShowDirsOnly);
}

bool UserDialogsGui::openDocument(const QString& target)
{
    const bool isAddress = target.contains(QLatin1String("://"));
    return QDesktopServices::openUrl(isAddress ? QUrl(target) : QUrl::fromLocalFile(target));
}
