/*
 * Lays out the catalogue tab, keeps its controls in step with the stored settings, and starts or
 * cancels a catalogue run. Changing a check box or the slider writes its setting at once, and
 * restoreSettings goes the other way. A click goes through commandClicked's checks and the folder
 * choice to runCatalogue, which blocks until the run has ended. Events still get through
 * meanwhile, so the button's caption and m_run tell the other methods that a run is active.
 */
#include "catalogue/ui/CatalogueTab.h"

#include "catalogue/CatalogueStart.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/ui/DatabaseCheckGui.h"
#include "shell/AppState.h"
#include "shell/Documents.h"
#include "shell/EepInstallation.h"
#include "shell/SettingKeys.h"
#include "shell/Twips.h"
#include "shell/ui/JobContextGui.h"
#include "shell/ui/PercentProgressWidget.h"
#include "shell/ui/StartButtonGuard.h"
#include "shell/ui/TextFit.h"
#include "support/Folders.h"
#include "support/SettingValue.h"
#include "support/UserDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <climits>

namespace {

const QString kCreate = QStringLiteral("Katalog erstellen");
// More than a caption: commandClicked compares the button's text with it to tell a cancel click
// from a start.
const QString kCancel = QStringLiteral("Abbrechen");

QString qualityText(int value)
{
    return QStringLiteral("Bildqualität: ") + QString::number(value);
}

}  // namespace

CatalogueTab::CatalogueTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Modellkatalog"), QStringLiteral("Modellkatalog"), parent), m_state(state)
{
    m_axes = addCheck(QStringLiteral("Check_Modellkatalog_Achsen"), QStringLiteral("Achsen auflisten"), 240, 1575,
                      SettingKeys::Achsen);
    m_update = addCheck(QStringLiteral("Check_Modellkatalog_Update"), QStringLiteral("Update"), 440, 855,
                        SettingKeys::KatalogUpdate);
    m_lights = addCheck(QStringLiteral("Check_Modellkatalog_Licht_IDs"), QStringLiteral("Licht/Texturen auflisten"),
                        640, 2055, SettingKeys::Licht);
    m_pictures = addCheck(QStringLiteral("Check_Modellkatalog_Bilder"), QStringLiteral("Bilder"), 840, 2055,
                          SettingKeys::Bilder);
    m_byFolder = addCheck(QStringLiteral("Check_Modellkatalog_Katalog1"),
                          QStringLiteral("Katalog nach Verzeichnissen"), 1040, 2415, SettingKeys::Katalog1);
    m_byCategory = addCheck(QStringLiteral("Check_Modellkatalog_Katalog2"),
                            QStringLiteral("Katalog nach EEP-Kategorien"), 1240, 2655, SettingKeys::Katalog2);

    m_qualityLabel = new QLabel(qualityText(0), this);
    m_qualityLabel->setObjectName(QStringLiteral("Label_Modellkatalog_Qualitaet"));
    m_qualityLabel->setGeometry(twipRect(600, 1800, 2415, 255));
    m_qualityLabel->setAlignment(Qt::AlignCenter);

    m_quality = new QSlider(Qt::Horizontal, this);
    m_quality->setObjectName(QStringLiteral("Slider_Modellkatalog_Qualitaet"));
    m_quality->setGeometry(twipRect(480, 2160, 2775, 495));
    m_quality->setRange(0, 255);
    m_quality->setSingleStep(1);
    m_quality->setPageStep(5);
    m_quality->setTickInterval(10);
    m_quality->setTickPosition(QSlider::TicksBelow);
    // Runs on a change of value only, whether by the user or by restoreSettings, which then writes
    // back the value it has just read.
    connect(m_quality, &QSlider::valueChanged, this, [this](int value) {
        m_qualityLabel->setText(qualityText(value));
        TextFit::fit(m_qualityLabel);
        SettingKeys::write(m_state.settings, SettingKeys::Qualitaet, SettingValue::fromInt(value));
    });

    auto* low = new QLabel(QStringLiteral("0/schlechte Qualität, kleine Datei"), this);
    low->setObjectName(QStringLiteral("Label_Modellkatalog_0"));
    low->setGeometry(twipRect(120, 2640, 1575, 375));
    low->setWordWrap(true);
    auto* high = new QLabel(QStringLiteral("255/gute Qualität, große Datei"), this);
    high->setObjectName(QStringLiteral("Label_Modellkatalog_255"));
    high->setGeometry(twipRect(2520, 2640, 1335, 495));
    high->setWordWrap(true);
    // Has to come after the check boxes and these four controls have their geometry, because it
    // measures them and may move them.
    stackChecks({m_qualityLabel, m_quality, low, high});

    m_command = new QPushButton(kCreate, this);
    m_command->setObjectName(QStringLiteral("Command_Modellkatalog"));
    m_command->setGeometry(twipRect(4560, 360, 1335, 495));
    // Starts disabled; tabShown hands the button to the database check.
    m_command->setEnabled(false);
    connect(m_command, &QPushButton::clicked, this, &CatalogueTab::commandClicked);
    StartButtonGuard::install(m_command);

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("Label_Modellkatalog_Info"));
    m_info->setGeometry(twipRect(240, 3360, 7455, 255));
    m_info->setAlignment(Qt::AlignCenter);
    // The status names categories from EEP's files: shown as they stand, never as rich text.
    m_info->setTextFormat(Qt::PlainText);

    m_progress = new PercentProgressWidget(QStringLiteral("ProgBar_Modellkatalog"), this);
    m_progress->setGeometry(twipRect(120, 3720, 7695, 615));
}

// Creates a box that stores 1 or 0 under its key at every toggle. The top and height set here are
// provisional, since stackChecks places the whole column anew; the left edge stays, and the width
// serves as a minimum.
QCheckBox* CatalogueTab::addCheck(const QString& name, const QString& caption, int top, int width,
                                  const SettingKey& key)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setGeometry(twipRect(240, top, width, 195));
    // The key is held by reference long after this call returns, so it must outlive the box. The
    // constructor passes objects from SettingKeys, not temporaries.
    connect(box, &QCheckBox::toggled, this, [this, &key](bool checked) {
        SettingKeys::write(m_state.settings, key, SettingValue::fromInt(checked ? 1 : 0));
    });
    return box;
}

void CatalogueTab::stackChecks(const QList<QWidget*>& below)
{
    // Designed 200 twips apart, as high as the dialog font's check box; a
    // wider font's boxes need more, so they stand as far apart as they are
    // high. The quality controls below make room down to the status line;
    // where that is not enough, the boxes' font gets smaller.
    const QList<QCheckBox*> column{m_axes, m_update, m_lights, m_pictures, m_byFolder, m_byCategory};
    // The same top as the first box has in the constructor; the others are counted from here by
    // pitch.
    const int top = twips(240);
    int belowTop = INT_MAX;
    int belowBottom = 0;
    for (const QWidget* control : below) {
        belowTop = std::min(belowTop, control->y());
        belowBottom = std::max(belowBottom, control->geometry().bottom());
    }
    // QRect::bottom() is the last row inside a rectangle, hence the 1 taken off: this is the last
    // row above the status line, whose top is 3360 twips.
    const int lowest = twips(3360) - 1;
    // The space down to the topmost quality control, plus what those controls can give up by
    // moving down. In twips and before rounding: 1800 - 240 = 1560, and 3360 - 3135 = 225 more, so
    // 1785 for six boxes, or about 297 each.
    const int room = belowTop - top + std::max(0, lowest - belowBottom);
    QFont font = m_axes->font();
    int pitch = 0;
    // Each pass measures all boxes in the current font and takes the tallest as the common pitch,
    // starting again from 200 twips because a smaller font may need less. It ends when the column
    // fits or the font has reached the smallest size, so the column can still be too tall
    // afterwards.
    for (;;) {
        pitch = twips(200);
        for (QCheckBox* box : column) {
            box->setFont(font);
            pitch = std::max(pitch, box->sizeHint().height());
        }
        if (pitch * int(column.size()) <= room || font.pointSizeF() <= TextFit::kSmallestPoints)
            break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    for (int i = 0; i < column.size(); ++i) {
        QCheckBox* box = column[i];
        box->setGeometry(box->x(), top + i * pitch, std::max(box->width(), box->sizeHint().width()), pitch);
    }
    // How far the column reaches past the topmost quality control. With a pitch of 280 twips that
    // is 240 + 1680 - 1800 = 120, and all the controls move down by that same amount, which keeps
    // their distances to one another. Zero or less leaves them in place.
    const int overflow = top + pitch * int(column.size()) - belowTop;
    if (overflow > 0) {
        for (QWidget* control : below)
            control->move(control->x(), control->y() + overflow);
    }
}

void CatalogueTab::tabShown()
{
    // The check is given the same button and status label that a run is using, so coming back to
    // the tab during a run must not start it.
    if (m_run)
        return;
    runDatabaseCheck(m_command, m_info, SettingKeys::databaseFolder(m_state.settings, m_state.commonAppData),
                     SettingKeys::read(m_state.settings, SettingKeys::DbPassword));
}

void CatalogueTab::restoreSettings()
{
    m_quality->setValue(SettingKeys::readInt(m_state.settings, SettingKeys::Qualitaet, 0, 255));
    // Set directly as well, because setValue sends no valueChanged when the stored value equals
    // the slider's present one.
    m_qualityLabel->setText(qualityText(m_quality->value()));
    const std::pair<QCheckBox*, const SettingKey*> checks[] = {
        {m_axes, &SettingKeys::Achsen},   {m_update, &SettingKeys::KatalogUpdate}, {m_lights, &SettingKeys::Licht},
        {m_pictures, &SettingKeys::Bilder}, {m_byFolder, &SettingKeys::Katalog1}, {m_byCategory, &SettingKeys::Katalog2},
    };
    // A box whose state changes here fires toggled and so writes its setting back with the same
    // meaning.
    for (const auto& [box, key] : checks)
        box->setChecked(SettingKeys::readInt(m_state.settings, *key, 0, 1) == 1);
}

void CatalogueTab::commandClicked()
{
    UserDialogs& dialogs = m_state.dialogs;
    if (!m_byFolder->isChecked() && !m_byCategory->isChecked()) {
        dialogs.message(CatalogueStart::noCatalogueText(), UserDialogs::Icon::Question);
        return;
    }
    if (!m_state.eepVersion.inRange(4, 6)) {
        dialogs.message(EepInstallation::refusalMessage(), UserDialogs::Icon::Error);
        return;
    }
    // A second click while a run lets pending events through.
    if (m_command->text() == kCancel) {
        if (m_run)
            m_run->Cancel();
        return;
    }
    // An empty path ends the click without a message; the button and the settings are still
    // untouched at this point.
    const QString target = BrowseForFolder(dialogs, CatalogueStart::chooseTargetText());
    if (target.isEmpty())
        return;
    if (CatalogueStart::databaseInside(SettingKeys::databaseFolder(m_state.settings, m_state.commonAppData), target)) {
        dialogs.message(CatalogueStart::databaseInsideText(), UserDialogs::Icon::Error);
        return;
    }
    runCatalogue(target);
}

void CatalogueTab::runCatalogue(const QString& target)
{
    // Set before the run begins, so that a click arriving while it works is taken for a cancel and
    // does not start a second run inside the first.
    m_command->setText(kCancel);
    JobContextGui job(m_state, m_progress, m_info);
    Form_Vorschau run(m_state.dialogs, job, m_state.desktop);
    // Gives the button's rectangle on the screen in device pixels. At a ratio of 1.5, a button at
    // (200, 100) sized 90 by 30 becomes (300, 150) sized 135 by 45. It is worked out at each call,
    // so it follows a window that has been moved.
    run.setMouseArea([this] {
        const qreal ratio = m_command->devicePixelRatioF();
        const QRect area(m_command->mapToGlobal(QPoint(0, 0)), m_command->size());
        return QRect((QPointF(area.topLeft()) * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize());
    });
    // Points to a local object: valid only until this method returns, and what commandClicked uses
    // to reach Cancel.
    m_run = &run;

    CatalogueSettings settings;
    settings.target = target;
    // Fixed at the start; the check boxes below are read whenever the run needs them.
    settings.quality = m_quality->value();
    settings.axes = m_axes->isChecked();
    settings.databaseFolder = SettingKeys::databaseFolder(m_state.settings, m_state.commonAppData);
    settings.password = SettingKeys::read(m_state.settings, SettingKeys::DbPassword);
    settings.homePage = SettingKeys::read(m_state.settings, SettingKeys::HomePage);
    settings.programFolder = AppFolder();
    settings.dataFolder = EepInstallation::programDataFolder(m_state.commonAppData);
    // The fallback reads respfad when the run calls it, not now, so a value set in between is the
    // one used.
    settings.resourceFolder = m_state.readResourceFolder ? m_state.readResourceFolder
                                                         : std::function<QString()>([this] { return m_state.respfad; });
    const auto checked = [](QCheckBox* box) { return [box] { return box->isChecked(); }; };
    // Filled by position, and all five members have the same type: a swapped pair would still
    // compile. The order must stay update, pictures, lights, byFolder, byCategory.
    const CatalogueOptions options{checked(m_update), checked(m_pictures), checked(m_lights), checked(m_byFolder),
                                   checked(m_byCategory)};
    const CatalogueResult result = run.Speichern(settings, options);
    // Only a run that ended with its catalogue may leave its percentage standing.
    if (result.end != CatalogueResult::End::Completed)
        m_progress->setValue(0);

    // Must be cleared before the method ends, as the run is destroyed here; a pointer left behind
    // would make tabShown skip its check and a later cancel click call into a dead object.
    m_run = nullptr;
    m_command->setText(kCreate);
}
