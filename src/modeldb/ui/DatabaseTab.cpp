/*
 * Builds the query tab in its constructor and connects its widgets to the query, the build and the
 * preview window. Showing the tab runs the database check, which decides whether m_query is
 * enabled; runQuery() relies on that state and fills m_list, whose clicks become modelClicked
 * signals. createClicked() serves both to start a build and to cancel the running one, told apart
 * by m_building. A new folder or a finished build ends in tabSwitchRequested. The choices for
 * query type, update and folder are kept in m_state.settings.
 */
#include "modeldb/ui/DatabaseTab.h"

#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseQuery.h"
#include "modeldb/clsADO.h"
#include "modeldb/ui/DatabaseCheckGui.h"
#include "modeldb/ui/Form_Modellvorschau.h"
#include "modeldb/ui/mListBoxBar.h"
#include "shell/AppState.h"
#include "shell/Documents.h"
#include "shell/SettingKeys.h"
#include "shell/Twips.h"
#include "shell/ui/JobContextGui.h"
#include "shell/ui/PercentProgressWidget.h"
#include "shell/ui/StartButtonGuard.h"
#include "support/EepPath.h"
#include "support/Folders.h"
#include "support/NumberText.h"
#include "support/SettingValue.h"
#include "support/UserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The three captions of m_create: idle, during a build, and from the moment the build calls its
// closing callback.
const QString kCreate = QStringLiteral("Datenbank erstellen");
const QString kCancel = QStringLiteral("Abbrechen");
const QString kClosing = QStringLiteral("Datenbank abschließen");

// The type is tested first because only a key event may be cast to QKeyEvent. A key held down can
// send repeated releases; leaving those out makes one stroke run one query.
bool isEnterRelease(QEvent* event)
{
    if (event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return !key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

}  // namespace

DatabaseTab::DatabaseTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_DB"), QStringLiteral("Datenbankabfrage"), parent), m_state(state)
{
    // The preview window: a double-click opens it (an open one comes to the
    // front), and while it is open every click on a model shows that model.
    connect(this, &DatabaseTab::previewRequested, this, [this] {
        // The window deletes itself when closed, which sets this QPointer to null; the next
        // double-click then opens a new one.
        if (m_previewWindow) {
            m_previewWindow->show();
            m_previewWindow->raise();
        } else {
            m_previewWindow = Form_Modellvorschau::open(m_state, window());
        }
    });
    connect(this, &DatabaseTab::modelClicked, this, [this](const QString& gsbfile) {
        if (m_previewWindow)
            m_previewWindow->Zeigen(gsbfile);
    });
    const QString captions[2] = {QStringLiteral("Textur-ID"), QStringLiteral("Beleuchtungs-ID")};
    for (int i = 0; i < 2; ++i) {
        m_options[i] = new QRadioButton(captions[i], this);
        m_options[i]->setObjectName(QStringLiteral("Option_DB(%1)").arg(i));
        m_options[i]->setGeometry(twipRect(240, 360 + i * 480, 1695, 255));
        // Switching from one button to the other fires toggled for both. Only the one going on
        // writes the setting: i = 0 stores false, i = 1 stores true, as restoreSettings() reads it
        // back.
        connect(m_options[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                SettingKeys::write(m_state.settings, SettingKeys::Abfrage, SettingValue::fromBool(i == 1));
        });
    }

    m_textureIds = new QComboBox(this);
    m_textureIds->setObjectName(QStringLiteral("Combo_DB_TexturID"));
    m_textureIds->setEditable(true);
    // Typed IDs are used for the query but do not become entries of the list.
    m_textureIds->setInsertPolicy(QComboBox::NoInsert);
    m_textureIds->setGeometry(twipRect(2040, 330, 1935, 315));

    m_lights = new QComboBox(this);
    m_lights->setObjectName(QStringLiteral("Combo_DB_Beleuchtung"));
    m_lights->setEditable(true);
    m_lights->setInsertPolicy(QComboBox::NoInsert);
    m_lights->setGeometry(twipRect(2040, 810, 1935, 315));
    for (const DatabaseQuery::LightEntry& entry : DatabaseQuery::lightEntries())
        m_lights->addItem(entry.text, entry.id);
    m_lights->setCurrentIndex(-1);
    m_lights->setEditText(QStringLiteral("0"));

    // An editable combo box and its line edit are separate objects. Both are watched, and
    // eventFilter() takes an Enter from either as meant for that box.
    for (QComboBox* box : {m_textureIds, m_lights}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }

    m_query = new QPushButton(QStringLiteral("Abfragen"), this);
    m_query->setObjectName(QStringLiteral("Command_DB_Abfrage"));
    m_query->setGeometry(twipRect(4200, 330, 1335, 375));
    // Stays disabled until a check finds nothing wrong with the database.
    m_query->setEnabled(false);
    connect(m_query, &QPushButton::clicked, this, &DatabaseTab::runQuery);

    m_folder = new QPushButton(QStringLiteral("Speicherort..."), this);
    m_folder->setObjectName(QStringLiteral("Command_DB_Speicherort"));
    m_folder->setGeometry(twipRect(5760, 330, 1935, 375));
    connect(m_folder, &QPushButton::clicked, this, &DatabaseTab::chooseFolder);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List_DB"));
    m_list->setGeometry(twipRect(240, 1320, 7455, 1935));
    connect(m_list, &QListWidget::itemClicked, this, [this] { listClicked(); });
    // Keys that move the selection count as clicks, as in a Windows list box.
    m_list->installEventFilter(this);
    // A mouse click changes the row too, but m_keyInList is false then, so that itemClicked alone
    // reports it. The row is -1 when the list loses its selection, for example when it is cleared.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_keyInList)
            listClicked();
    });
    // The order matters: previewRequested creates the window, and only then does modelClicked find
    // one to show the model in.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        emit previewRequested();
        listClicked();
    });

    m_update = new QCheckBox(QStringLiteral("Update"), this);
    m_update->setObjectName(QStringLiteral("Check_DB_Update"));
    m_update->setGeometry(twipRect(5760, 3360, 975, 255));
    connect(m_update, &QCheckBox::toggled, this, [this](bool checked) {
        SettingKeys::write(m_state.settings, SettingKeys::DbUpdate, SettingValue::fromInt(checked ? 1 : 0));
    });

    m_create = new QPushButton(kCreate, this);
    m_create->setObjectName(QStringLiteral("Command_DB_Create"));
    m_create->setGeometry(twipRect(5760, 3720, 1935, 375));
    connect(m_create, &QPushButton::clicked, this, &DatabaseTab::createClicked);
    StartButtonGuard::install(m_create);

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("Label_DB_Info"));
    m_info->setGeometry(twipRect(240, 3360, 5415, 255));
    m_info->setAlignment(Qt::AlignCenter);

    m_progress = new PercentProgressWidget(QStringLiteral("ProgBar_DB"), this);
    m_progress->setGeometry(twipRect(240, 3720, 5415, 375));
}

QString DatabaseTab::databaseFolder() const
{
    return SettingKeys::databaseFolder(m_state.settings, m_state.commonAppData);
}

QString DatabaseTab::password() const
{
    return SettingKeys::read(m_state.settings, SettingKeys::DbPassword);
}

// The old texture IDs go before the check, so they do not stand in the box while it runs. The
// lists are filled whatever the check finds, as the texture IDs are asked for by resource folder
// and not from the database.
void DatabaseTab::tabShown()
{
    m_textureIds->clear();
    runDatabaseCheck(m_query, m_info, databaseFolder(), password());
    fillLists();
}

void DatabaseTab::fillLists()
{
    m_textureIds->addItems(DatabaseQuery::textureIds(m_state.respfad));
    // With no texture IDs the index is -1 and itemText(0) is empty, which leaves the box blank.
    m_textureIds->setCurrentIndex(m_textureIds->count() > 0 ? 0 : -1);
    m_textureIds->setEditText(m_textureIds->itemText(0));
    // Each showing of the tab goes back to the first light entry; the entries themselves were
    // added once, in the constructor.
    m_lights->setCurrentIndex(0);
}

// setChecked() fires toggled when it changes a button, so the handlers from the constructor may
// write the value just read back to the settings.
void DatabaseTab::restoreSettings()
{
    const bool lightIds = SettingKeys::readBool(m_state.settings, SettingKeys::Abfrage);
    m_options[lightIds ? 1 : 0]->setChecked(true);
    m_update->setChecked(SettingKeys::readInt(m_state.settings, SettingKeys::DbUpdate, 0, 1) == 1);
}

bool DatabaseTab::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees a key before the list does, so the flag is already set when the key moves
    // the selection and currentRowChanged fires. The event is not consumed here; the list still
    // handles it.
    if (watched == m_list && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        m_keyInList = event->type() == QEvent::KeyPress;
    if (isEnterRelease(event)) {
        const bool texture = watched == m_textureIds || watched == m_textureIds->lineEdit();
        const bool light = watched == m_lights || watched == m_lights->lineEdit();
        if (texture || light) {
            // Set before the query, because runQuery() looks at m_options[0] to decide which box
            // to read. Enter in the light box thus asks for the light ID even if the texture
            // option was on.
            m_options[texture ? 0 : 1]->setChecked(true);
            runQuery();
            return true;
        }
    }
    return ToolFrameWidget::eventFilter(watched, event);
}

void DatabaseTab::runQuery()
{
    // The Enter keys call the query directly; a disabled button stops them too.
    if (!m_query->isEnabled())
        return;
    // Disabled for the length of the query, which also makes the test above turn away a second
    // call in the meantime.
    m_query->setEnabled(false);
    // Each override needs one restoreOverrideCursor(), so no path may return between here and the
    // end of the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_info->setText(QStringLiteral("Datenbankabfrage läuft"));
    m_info->repaint();

    const QString file = DatabaseCheck::databaseFile(databaseFolder());
    clsADO database;
    database.file = file;
    // A database deleted since the check is not made anew by the query.
    if (!QFileInfo(file).isFile() || !database.openDB(password())) {
        // The general text serves when the object holds no failure of its own, as openDB() is not
        // called for a missing file.
        m_info->setText(database.failure().failed() ? database.failure().german() : DatabaseCheck::cannotOpenText());
    } else {
        const bool texture = m_options[0]->isChecked();
        const DatabaseQuery::Query query = texture ? DatabaseQuery::textureQuery(m_textureIds->currentText())
                                                   : DatabaseQuery::lightQuery(m_lights->currentText());
        // The box shows the texture ID as it was read ("abc" was 0, "12abc" 12).
        if (texture)
            m_textureIds->setEditText(NumberText::format(query.id, QLocale()));
        if (query.id == 0) {
            // Nothing to ask. The list is emptied all the same, so that the
            // answer to an earlier question does not stand there as this
            // one's; the label does not go on saying that a query runs.
            m_list->clear();
            m_info->clear();
        } else {
            // The old entries stay in the list until the new answer has been fetched.
            const QStringList models = DatabaseQuery::run(database, query);
            m_list->clear();
            m_info->clear();
            if (models.isEmpty()) {
                m_info->setText(QStringLiteral("Kein Modell gefunden"));
            } else {
                m_list->addItems(models);
                SetHorizontalExtent(m_list);
            }
        }
        // Reached with and without an ID to ask for; only a database that was not opened skips it.
        database.closeDB();
    }
    // Enabled again after a failed opening too, so the query can be repeated without a new check.
    m_query->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// A click while build.run() is still working enters this method a second time. It only sets
// cancelRequested and returns; the first call goes on, sees the build end and restores the button.
void DatabaseTab::createClicked()
{
    m_query->setEnabled(false);
    if (m_building) {
        m_state.cancelRequested = true;
        return;
    }
    m_building = true;
    m_create->setText(kCancel);

    JobContextGui job(m_state, m_progress, m_info);
    DatabaseBuildSettings settings;
    settings.resourceFolder = m_state.respfad;
    settings.databaseFolder = databaseFolder();
    settings.password = password();
    settings.update = m_update->isChecked();
    DatabaseBuild build(settings, job);
    // Set before run(), so that it is in place when the build reaches its closing step. The
    // caption changes, but m_building stays true until run() has returned.
    build.closing = [this] {
        m_create->setText(kClosing);
        m_create->repaint();
    };
    const DatabaseBuildResult result = build.run();
    if (!result.errorLog.isEmpty())
        OpenDocument(m_state.dialogs, result.errorLog);
    // Caption and flag are reset before the message and the signals below. Whatever these set off
    // then finds building() false, and a click starts a build instead of cancelling one.
    m_create->setText(kCreate);
    m_building = false;
    // Only a build that ran to its end may leave its percentage standing.
    if (result.cancelled || result.failed())
        m_progress->setValue(0);
    if (result.failed()) {
        // "Fehler" stands in the label; the message says why.
        m_state.dialogs.message(result.failure.german(), UserDialogs::Icon::Error);
        // A refused build changed nothing: the tab shows the database as it is.
        if (result.refused)
            emit tabSwitchRequested();
        // The query button was disabled at the top and is not enabled on this path: after a
        // failure it takes a new check to do that.
        return;
    }
    // A build that was cancelled without failing comes here as well.
    m_query->setEnabled(true);
    emit tabSwitchRequested();
}

// An empty answer from the folder dialog is not ignored: it deletes the stored path, and
// databaseFolder() has to do without it. The tab switch follows in both cases, as the folder may
// now be another one.
void DatabaseTab::chooseFolder()
{
    const QString folder = BrowseForFolder(m_state.dialogs, QStringLiteral("Speicherort für die Datenbank wählen"));
    if (!folder.isEmpty())
        SettingKeys::write(m_state.settings, SettingKeys::DbPath, folder);
    else
        m_state.settings.SettingDelete(SettingKeys::DbPath.section, SettingKeys::DbPath.key);
    emit tabSwitchRequested();
}

void DatabaseTab::listClicked()
{
    // There is no current item in an empty list or before a first selection.
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString entry = item->text();
    // Track styles have no preview.
    if (entry.left(10).toLower() == QLatin1String("gleisstile"))
        return;
    // List entries are relative to the resource folder; the preview needs the whole path.
    emit modelClicked(EepPath::toNative(m_state.respfad, entry));
}
