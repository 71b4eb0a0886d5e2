/*
 * Builds the landscape tab's controls by hand and drives the cycle of opening a layout, generating
 * terrain on its height map and saving the map. Opening fills the paths and the map that the later
 * steps share; a run changes that map in place and saving writes it back. The run is called
 * directly from the button's slot, so slider moves and the cancel click reach the tab only while
 * the generator yields, and a running flag gives the same button its second meaning. A second flag
 * records whether a run was started since the last opening, and saving depends on it.
 */
#include "landscape/ui/LandscapeTab.h"

#include "landscape/HeightMapPreview.h"
#include "landscape/TerrainGenerator.h"
#include "landscape/ui/TerrainJobGui.h"
#include "shell/AppState.h"
#include "shell/EepInstallation.h"
#include "shell/Twips.h"
#include "shell/ui/StartButtonGuard.h"
#include "shell/ui/TextFit.h"
#include "support/UserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

namespace {

// The three buttons share left edge, width and height, so only the top differs. The parent owns
// the button and deletes it.
QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, int top)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(twipRect(120, top, 1095, 375));
    return button;
}

// The path is shown with the platform's separators, so on Windows C:/a/b appears as C:\a\b.
QString unchangedText(const QString& heightMap)
{
    return QStringLiteral("Die Höhenkarte „%1“ wurde seit dem Öffnen nicht verändert. Es wurde nichts gespeichert.")
        .arg(QDir::toNativeSeparators(heightMap));
}

QString number(int value)
{
    return QString::number(value);
}

}  // namespace

// The slots are connected after the sliders have their start values, so no signal fires during the
// build and the captions passed to addSlider stand until a slider is first moved or released.
LandscapeTab::LandscapeTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Landschaft"), QStringLiteral("Landschaft generieren"), parent),
      m_state(state)
{
    m_open = addButton(this, QStringLiteral("Command_Landschaft_Oeffnen"), QStringLiteral("Öffnen"), 240);
    m_change = addButton(this, QStringLiteral("Command_Landschaft_Aendern"), QStringLiteral("Ändern"), 720);
    m_save =
        addButton(this, QStringLiteral("Command_Landschaft_Speichern"), QStringLiteral("Speichern"), 1200);
    // Without a map there is nothing to change or save: openLayout enables the first button, the
    // end of a run the second.
    m_change->setEnabled(false);
    m_save->setEnabled(false);
    connect(m_open, &QPushButton::clicked, this, &LandscapeTab::open);
    connect(m_change, &QPushButton::clicked, this, &LandscapeTab::change);
    StartButtonGuard::install(m_change);
    connect(m_save, &QPushButton::clicked, this, &LandscapeTab::save);

    // The height map and the work picture are data; their hidden controls
    // only carry the map's size, as the pictures did.
    m_heightMapPicture = new QWidget(this);
    m_heightMapPicture->setObjectName(QStringLiteral("Picture_Landschaft1"));
    m_heightMapPicture->hide();
    m_workPicture = new QWidget(this);
    m_workPicture->setObjectName(QStringLiteral("Picture_Landschaft2"));
    m_workPicture->hide();

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Picture_Landschaft3"));
    m_preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // This size holds only until a layout is opened; openLayout then fits the label to the map.
    m_preview->setGeometry(QRect(QPoint(twips(3840), twips(360)), QSize(265, 190)));

    using namespace TerrainRanges;
    // A default-constructed set holds the start values, so the sliders and the struct cannot
    // disagree about them.
    const TerrainParameters start;
    m_min = addSlider(QStringLiteral("Slider_Landschaft_min"), QStringLiteral("Label_Landschaft_min"),
                      twipRect(2040, 360, 1575, 375), twipRect(1080, 480, 855, 255), kMin, start.min, 5,
                      QStringLiteral("Min: -1"));
    m_max = addSlider(QStringLiteral("Slider_Landschaft_max"), QStringLiteral("Label_Landschaft_max"),
                      twipRect(2040, 960, 1575, 375), twipRect(1080, 1080, 855, 255), kMax, start.max, 5,
                      QStringLiteral("Max: 10"));
    m_mountains =
        addSlider(QStringLiteral("Slider_Landschaft_Bergzahl"), QStringLiteral("Label_Landschaft_Bergzahl"),
                  twipRect(2040, 1560, 1575, 375), twipRect(960, 1560, 975, 255), kMountains, start.mountains,
                  5, QStringLiteral("10 Berge"));
    m_size = addSlider(QStringLiteral("Slider_Landschaft_Berggroesse"),
                       QStringLiteral("Label_Landschaft_Berggroesse"), twipRect(2040, 2160, 1575, 375),
                       twipRect(360, 2160, 1575, 255), kMountainSize, start.mountainSize, 5,
                       QStringLiteral("Berggroesse bis: ") + number(start.mountainSize));
    m_smoothing =
        addSlider(QStringLiteral("Slider_Landschaft_glaettung"), QStringLiteral("Label_Landschaft_glaettung"),
                  twipRect(2040, 2760, 1575, 495), twipRect(720, 2880, 1215, 255), kSmoothing,
                  start.smoothing, 5, QStringLiteral("Glättung: 1x"));
    m_unevenness = addSlider(QStringLiteral("Slider_Landschaft_unebenheiten"),
                             QStringLiteral("Label_Landschaft_unebenheiten"), twipRect(2040, 3480, 1575, 495),
                             twipRect(120, 3600, 1815, 255), kUnevenness, start.unevenness, 10,
                             QStringLiteral("Unebenheiten: 10%"));

    connectLabel(m_min, [](int v) { return QStringLiteral("Min: ") + number(v); });
    connectLabel(m_max, [](int v) { return QStringLiteral("Max: ") + number(v); });
    connectLabel(m_mountains, [](int v) { return number(v) + QStringLiteral(" Berge"); });
    connectLabel(m_size, [](int v) { return QStringLiteral("Berggroesse bis: ") + number(v); });
    connectLabel(m_smoothing,
                 [](int v) { return QStringLiteral("Glätten: ") + number(v) + QStringLiteral("x"); });
    connectLabel(m_unevenness,
                 [](int v) { return QStringLiteral("Unebenheiten ") + number(v) + QStringLiteral("%"); });
    // min stays below max.
    connect(m_min.slider, &QSlider::valueChanged, this, [this](int v) { m_max.slider->setMinimum(v + 1); });
    // The start ranges already fit this rule: min at -1 needs a lowest max of 0, and max at 10
    // needs a highest min of 9. Moving min to 5 raises the lowest max to 6. Since min can never
    // pass max - 1, the new limit never pushes the other slider's value, and the two slots do not
    // set each other off.
    connect(m_max.slider, &QSlider::valueChanged, this, [this](int v) { m_min.slider->setMaximum(v - 1); });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label_Landschaft_Status"));
    m_status->setGeometry(twipRect(3840, 3240, 3975, 375));
    m_status->setAlignment(Qt::AlignCenter);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar_Landschaft"));
    m_progress->setGeometry(twipRect(3840, 3840, 3975, 735));
    m_progress->setRange(0, TerrainJobGui::kBarSteps);
    m_progress->setValue(0);
}

LandscapeTab::SliderRow LandscapeTab::addSlider(const QString& name, const QString& labelName,
                                                const QRect& sliderRect, const QRect& labelRect,
                                                TerrainParameterRange range, int value, int pageStep,
                                                const QString& startText)
{
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(name);
    slider->setGeometry(sliderRect);
    // The range has to come before the value: a new slider runs from 0 to 99 and would clamp a
    // start value of -1 to 0.
    slider->setRange(range.low, range.high);
    slider->setValue(value);
    slider->setSingleStep(1);
    slider->setPageStep(pageStep);
    slider->setTickPosition(QSlider::TicksBelow);
    // A tick stands at every page step, so with a step of 10 a click beside the handle moves by
    // one tick distance.
    slider->setTickInterval(pageStep);
    auto* label = new QLabel(startText, this);
    label->setObjectName(labelName);
    label->setGeometry(labelRect);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return {slider, label};
}

// Every change of a slider, by mouse or keyboard, relabels it (and keeps
// min below max), so label and run always agree with what the slider shows;
// a click that leaves the value as it was relabels it too.
void LandscapeTab::connectLabel(const SliderRow& row, const std::function<QString(int)>& text)
{
    // A longer number must not cut the caption.
    const auto relabel = [label = row.label, text](int v) {
        label->setText(text(v));
        TextFit::fit(label);
    };
    // The label is the context object, so the connection ends with it and the lambda never writes
    // to a deleted label.
    connect(row.slider, &QSlider::valueChanged, row.label, relabel);
    // The release signal carries no value, so it is read from the slider.
    connect(row.slider, &QSlider::sliderReleased, row.label,
            [slider = row.slider, relabel] { relabel(slider->value()); });
}

// The generator calls this repeatedly during a run, so it reads the sliders afresh and keeps no
// copy. The slider limits keep min below max in every set it returns.
TerrainParameters LandscapeTab::parameters() const
{
    TerrainParameters p;
    p.min = m_min.slider->value();
    p.max = m_max.slider->value();
    p.mountains = m_mountains.slider->value();
    p.mountainSize = m_size.slider->value();
    p.smoothing = m_smoothing.slider->value();
    p.unevenness = m_unevenness.slider->value();
    return p;
}

void LandscapeTab::open()
{
    // The dialog starts beside the layout that is open now, or in the installation's layout folder
    // as long as none is.
    const QString folder =
        m_paths ? QFileInfo(m_paths->layout).absolutePath() : EepInstallation::layoutFolder(m_state.respfad);
    const QString layout = m_state.dialogs.openFile(QStringLiteral("EEP-Anlage wählen"), folder,
                                                    QStringLiteral("EEP-Anlagen (*.anl3)"));
    // An empty name means the dialog was cancelled; the current map then stays.
    if (!layout.isEmpty())
        openLayout(layout);
}

// Only the part after the last dot counts, in either case: "Tal.neu.ANL3" is accepted.
bool LandscapeTab::takesFile(const QString& path) const
{
    return QFileInfo(path).suffix().compare(QLatin1String("anl3"), Qt::CaseInsensitive) == 0;
}

// The open button's state doubles as the lock: it is disabled during a run, so a file handed in
// then is ignored and cannot replace the map the generator is working on.
void LandscapeTab::openFile(const QString& path)
{
    if (m_open->isEnabled())
        openLayout(path);
}

void LandscapeTab::openLayout(const QString& layout)
{
    // Paths and map are read into locals first, so a failed opening leaves the previous layout,
    // its map and its run flag as they were.
    HeightMapPaths paths;
    HeightMap map;
    const Failure failure = HeightMapFile::open(layout, paths, map);
    if (failure.failed()) {
        m_state.dialogs.message(failure.german(), UserDialogs::Icon::Error);
        return;
    }
    m_paths = paths;
    m_map = std::move(map);
    // The previous layout's run says nothing about this one.
    m_runSinceOpen = false;
    m_status->clear();
    m_progress->setValue(0);
    m_heightMapPicture->resize(m_map.width, m_map.height);
    m_workPicture->resize(m_map.width, m_map.height);
    // The label takes its new size before showPreview, which measures the label to render the
    // picture.
    m_preview->resize(HeightMapPreview::previewSize(m_map.width, m_map.height));
    showPreview();
    m_change->setEnabled(true);
}

void LandscapeTab::showPreview()
{
    // The area inside the frame is measured, so the picture is not cut by the border.
    const QSize inner = m_preview->contentsRect().size();
    m_preview->setPixmap(QPixmap::fromImage(HeightMapPreview::render(m_map, inner)));
    // Draws at once instead of waiting for the next pass of the event loop.
    m_preview->repaint();
}

// Opening and the tab strip are locked for the run, while the change button stays enabled because
// it now cancels. A window without a tab strip of that name is left as it is.
void LandscapeTab::setRunning(bool running)
{
    m_running = running;
    m_change->setText(running ? QStringLiteral("Abbrechen") : QStringLiteral("Ändern"));
    m_open->setEnabled(!running);
    if (QWidget* tabStrip = window()->findChild<QWidget*>(QStringLiteral("TabStrip1")))
        tabStrip->setEnabled(!running);
}

void LandscapeTab::change()
{
    // A click during a run arrives here while the outer call is still inside generator.run. It
    // only sets the request and returns; the outer call does the tidying up once the generator has
    // stopped.
    if (m_running) {
        m_state.cancelRequested = true;
        return;
    }
    setRunning(true);
    // The source is seeded once and then kept, so a second run continues the number sequence and
    // raises different mountains. The same seed repeats a whole series of runs, not each single
    // run.
    if (!m_random)
        m_random.emplace(m_state.randomSeed);
    TerrainJobGui job(m_state, m_progress, m_status);
    // Passing a function instead of fixed values lets sliders moved during the run take effect.
    TerrainGenerator generator(*m_random, [this] { return parameters(); });
    const TerrainGenerator::Result result = generator.run(m_map, job);
    // Also after a cancel: from the merge on the map has changed, and the
    // preview shows what "Speichern" would write.
    showPreview();
    setRunning(false);
    m_save->setEnabled(true);
    // A cancelled or failed run counts too, because it may already have changed the map.
    m_runSinceOpen = true;
    job.clearCancel();
    // Only a run that went through all its steps may leave its percentage standing.
    if (!result.finished())
        m_progress->setValue(0);
    if (result.failure.failed())
        m_state.dialogs.message(result.failure.german(), UserDialogs::Icon::Error);
}

void LandscapeTab::save()
{
    // No paths means that no layout has been opened yet.
    if (!m_paths || m_map.isEmpty())
        return;
    // "Speichern" stays enabled from an earlier layout's run; this map is as
    // its file holds it, and saving it would only turn the file into its backup.
    if (!m_runSinceOpen) {
        m_state.dialogs.message(unchangedText(m_paths->heightMap), UserDialogs::Icon::Information);
        return;
    }
    const Failure failure = HeightMapFile::save(*m_paths, m_map);
    if (failure.failed()) {
        m_state.dialogs.message(failure.german(), UserDialogs::Icon::Error);
        return;
    }
    m_state.dialogs.message(QStringLiteral("Datei gespeichert"), UserDialogs::Icon::Information);
}
