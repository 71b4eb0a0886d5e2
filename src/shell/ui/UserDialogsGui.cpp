/*
 * Shows message boxes and file and folder pickers over the owner widget, and hands documents to
 * the desktop. The boxes and pickers block until the user answers. openDocument does not wait for
 * the viewer: on Unix other than macOS it starts xdg-open, and a later failure comes back through
 * message() from the event loop. This object may be gone by then, so m_alive guards that call.
 */
#include "shell/ui/UserDialogsGui.h"

#include "shell/Documents.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>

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
    // Without the hint the box could open hidden behind an owner that stays on top, while blocking
    // it.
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
    // Cancelling gives a null string, here and in browseForFolder.
    return QFileDialog::getOpenFileName(m_owner, title, folder, filter);
}

QString UserDialogsGui::browseForFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(m_owner, title, QString(), QFileDialog::ShowDirsOnly);
}

bool UserDialogsGui::openDocument(const QString& target)
{
    // A path such as /home/a/plan#2.pdf has no "://" and goes through fromLocalFile, which keeps
    // the # in the name instead of starting a fragment there.
    const bool isAddress = target.contains(QLatin1String("://"));
    const QUrl url = isAddress ? QUrl(target) : QUrl::fromLocalFile(target);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt hands the document to the desktop's opener and counts its start as
    // success; the opener finds no program for the file only afterwards and
    // says so by its exit code alone. It may also stay until the user closes
    // the viewer it started, so its end is awaited without waiting for it.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // Owned by the application, not by these dialogs, so that the opener can outlast them.
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProgram(opener);
        // As Qt hands it over: a file as its file:// address.
        process->setArguments({QString::fromUtf8(url.toEncoded())});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The callbacks can run after this method has returned, so they hold copies; `this` is
        // used only while m_alive has not expired.
        const std::weak_ptr<int> alive = m_alive;
        const auto failed = [this, alive, target, opener](const QString& why) {
            std::fprintf(stderr, "Trassomat: %s could not open %s: %s\n", qPrintable(opener), qPrintable(target),
                         qPrintable(why));
            if (!alive.expired())
                message(documentNotOpenedMessage(target), Icon::Error, Buttons::Ok);
        };
        // A crash raises both errorOccurred and finished and is told here only; its exit code
        // means nothing, so the status is tested first.
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if (status != QProcess::NormalExit)
                                 failed(QStringLiteral("it crashed"));
                             else if (exitCode != 0)
                                 failed(QStringLiteral("exit code %1").arg(exitCode));
                         });
        // A process that failed to start emits no finished, so it is reported and deleted here.
        QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            process->deleteLater();
            failed(process->errorString());
        });
        process->start();
        // True means only that the start was requested.
        return true;
    }
#endif
    // Reached on the other platforms, or where xdg-open is not found.
    return QDesktopServices::openUrl(url);
}
