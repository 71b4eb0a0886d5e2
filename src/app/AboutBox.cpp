/*
 * Builds the about dialog and lets the user open the folders it names. The constructor fills a
 * two-column grid from top to bottom, with m_rows as the next free row, so the order of the calls
 * is the order on screen. addPlace adds each path and, where the folder exists, ties its link to
 * openFolder, which reports a failure through the dialogs of the application state.
 */
#include "app/AboutBox.h"

#include "Version.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "shell/Documents.h"
#include "shell/EepInstallation.h"
#include "shell/SettingKeys.h"
#include "support/SettingsStore.h"
#include "support/UserDialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// The cast holds because the constructor installs a QGridLayout before the first addPlace call;
// earlier than that, layout() would be null.
QGridLayout* grid(QDialog* dialog)
{
    return static_cast<QGridLayout*>(dialog->layout());
}

}  // namespace

AboutBox::AboutBox(AppState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("Form_Ueber"));
    setWindowTitle(QStringLiteral("Über Trassomat"));
    auto* layout = new QGridLayout(this);
    layout->setColumnStretch(1, 1);

    auto* title = new QLabel(Form1::caption(), this);
    title->setObjectName(QStringLiteral("Label_Ueber_Titel"));
    QFont bold = title->font();
    bold.setBold(true);
    // A 10 point font becomes 13 point.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    layout->addWidget(title, m_rows++, 0, 1, 2);

    auto* version = new QLabel(QStringLiteral("Version %1").arg(QString::fromLatin1(trassomat::kVersionFull)), this);
    version->setObjectName(QStringLiteral("Label_Ueber_Version"));
    layout->addWidget(version, m_rows++, 0, 1, 2);
    auto* purpose = new QLabel(QStringLiteral("Werkzeuge für den Bau von Anlagen für EEP."), this);
    purpose->setObjectName(QStringLiteral("Label_Ueber_Zweck"));
    layout->addWidget(purpose, m_rows++, 0, 1, 2);
    auto* licence = new QLabel(QStringLiteral("Lizenz: ") + licenceText(), this);
    licence->setObjectName(QStringLiteral("Label_Ueber_Lizenz"));
    layout->addWidget(licence, m_rows++, 0, 1, 2);
    // An empty row serves as the gap, and it has to use up a row number so that the next widget
    // lands below it.
    layout->setRowMinimumHeight(m_rows++, 8);

    const QString settings = QDir::toNativeSeparators(state.settings.location());
#ifdef Q_OS_WIN
    // A registry key, which no file manager shows.
    const QString settingsFolder;
#else
    // The label shows the location itself, but the link opens the folder that contains it.
    const QString settingsFolder = QFileInfo(state.settings.location()).absolutePath();
#endif
    addPlace(QStringLiteral("Label_Ueber_Einstellungen"), QStringLiteral("Einstellungen:"), settings, settingsFolder);
    const QString data = EepInstallation::programDataFolder(state.commonAppData);
    addPlace(QStringLiteral("Label_Ueber_Daten"), QStringLiteral("Datenordner:"), data, data);
    const QString database = QDir::toNativeSeparators(SettingKeys::databaseFolder(state.settings, state.commonAppData));
    addPlace(QStringLiteral("Label_Ueber_Datenbank"), QStringLiteral("Datenbankordner:"), database, database);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("Command_Ueber_OK"));
    ok->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->setRowMinimumHeight(m_rows++, 8);
    layout->addWidget(buttons, m_rows++, 0, 1, 2);
    // The dialog deletes itself once closed, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // As wide as the longest path, which reads badly when broken.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutBox::licenceText()
{
    return QStringLiteral("GNU General Public License, Version 3 oder neuer");
}

// Shows one of three forms: a link if the folder exists, the bare path if no folder is given, and
// the path with a note if the folder is missing. The check is made once, so a folder created later
// stays unlinked until the dialog is built again.
QLabel* AboutBox::addPlace(const QString& name, const QString& caption, const QString& path, const QString& folder)
{
    auto* captionLabel = new QLabel(caption, this);
    // m_rows stays as it is here so that the path goes beside its caption; it moves on only when
    // the path is added.
    grid(this)->addWidget(captionLabel, m_rows, 0, Qt::AlignTop);
    auto* place = new QLabel(this);
    place->setObjectName(name);
    place->setTextInteractionFlags(Qt::TextBrowserInteraction);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        // Both values go in with one arg call, so a "%2" inside a folder name is not taken for a
        // marker. Escaping keeps characters such as & from being read as markup.
        place->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(QUrl::fromLocalFile(folder).toString().toHtmlEscaped(), path.toHtmlEscaped()));
        place->setToolTip(QStringLiteral("Öffnet den Ordner im Dateimanager"));
        // The folder is captured by value because the click comes long after this call has
        // returned.
        connect(place, &QLabel::linkActivated, this, [this, folder] { openFolder(folder); });
    } else {
        // Without this, QLabel would guess the format and might render a path as rich text.
        place->setTextFormat(Qt::PlainText);
        place->setText(folder.isEmpty() ? path : path + QStringLiteral(" (noch nicht angelegt)"));
    }
    grid(this)->addWidget(place, m_rows++, 1);
    return place;
}

void AboutBox::openFolder(const QString& folder)
{
    if (!m_state.dialogs.openDocument(folder))
        m_state.dialogs.message(documentNotOpenedMessage(folder), UserDialogs::Icon::Error);
}
