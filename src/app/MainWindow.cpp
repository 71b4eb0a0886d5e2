#include "app/MainWindow.h"

#include "Version.h"
#include "app/AboutBox.h"
#include "app/ToolTabs.h"
#include "app/ToolTips.h"
#include "app/WindowPlacement.h"
#include "eep/Automation.h"
#include "shell/AppState.h"
#include "shell/Documents.h"
#include "shell/EepInstallation.h"
#include "shell/SettingKeys.h"
#include "shell/Twips.h"
#include "shell/ui/EnterClicksButtonGui.h"
#include "shell/ui/InputPauseGui.h"
#include "shell/ui/OnTopGui.h"
#include "shell/ui/TextFit.h"
#include "shell/ui/ToolFrameWidget.h"
#include "support/SettingValue.h"
#include "support/SettingsStore.h"
#include "support/UserDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

// The maker's logo: a short piece of track under the maker's name.
QPixmap drawLogo(const QSize& size)
{
    QPixmap logo(size);
    logo.fill(QColor(0x1f, 0x4d, 0x2b));
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8a, 0x5a, 0x2b));
    for (int x = 3; x < size.width(); x += 7)
        painter.drawRect(x, size.height() - 7, 3, 6);
    painter.setBrush(QColor(0xc8, 0xc8, 0xc8));
    painter.drawRect(0, size.height() - 6, size.width(), 1);
    painter.drawRect(0, size.height() - 3, size.width(), 1);
    QFont font = painter.font();
    font.setPixelSize(size.height() - 8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size.width(), size.height() - 7), Qt::AlignCenter, QStringLiteral("Tannwald"));
    return logo;
}

// Tabs as narrow as their captions allow, so that all of them fit the strip's
// width as they do with Windows' dialog font.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

Form1::Form1(AppState& state, const Clock& clock, Automation* automation, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state),
      m_guard(clock),
      m_automation(automation)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    // EEP's users work on Windows, where Enter clicks the focused button.
    enterClicksFocusedButtons(QCoreApplication::instance());
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("TabStrip1_panel"));
    panel->setFrameShape(QFrame::StyledPanel);

    m_tabStrip = new QTabBar(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->setDrawBase(false);
    m_tabStrip->setExpanding(false);
    m_tabStrip->setFocusPolicy(Qt::StrongFocus);
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(m_tabStrip);
    m_tabStrip->setStyle(tabStyle);

    buildFrames(automation);
    for (const ToolFrameWidget* frame : m_frames)
        m_tabStrip->addTab(frame->caption());
    // The strip keeps its designed width unless the captions need more in this
    // system's font; then all tabs stay visible rather than scrolling.
    const int stripWidth = std::max(twips(8175), m_tabStrip->sizeHint().width() + twips(120));
    m_tabStrip->setGeometry(twips(120), twips(120), stripWidth, m_tabStrip->sizeHint().height());
    panel->setGeometry(twips(120), twips(120), stripWidth, twips(5175));
    // The window is as wide as the tab strip plus its margins and as high as
    // the tab strip plus the row of controls below it.
    setFixedSize(stripWidth + twips(345), twips(5175 + 900));
    m_tabStrip->installEventFilter(this);

    buildFixedRow();
    // Whatever still cuts its text in this system's font gets a smaller one.
    TextFit::fitAll(this);
    ToolTips::apply(this);
    if (!homePage(m_state).isEmpty())
        m_logo->setToolTip(homePage(m_state));
    // A layout dragged from the file manager opens on its tool's tab.
    setAcceptDrops(true);
    restorePosition();

    connect(m_tabStrip, &QTabBar::currentChanged, this, [this](int) { tabSwitch(); });
    addShortcuts();

    m_state.topmost.set = [this](bool on) { SetOnTop(this, on); };
    m_state.topmost.checked = [this] { return m_onTop->isChecked(); };
    m_state.topmost.activate = [this] {
        raise();
        activateWindow();
    };
    // The user opens a dialog in EEP while a command waits up to 20 seconds
    // for it; the window must not freeze meanwhile.
    if (m_automation)
        m_automation->setWhileWaiting(keepPaintingWithoutInput);
}

Form1::~Form1()
{
    // The state outlives the window; its hooks must not reach a destroyed one.
    m_state.topmost = Topmost{};
    if (m_automation)
        m_automation->setWhileWaiting({});
}

void Form1::addShortcuts()
{
    // Ctrl+Tab and Ctrl+Shift+Tab select the next and the previous tab, wherever
    // the focus is; the switch then runs as for a click.
    auto* nextTab = new QShortcut(QKeySequence::NextChild, this);
    connect(nextTab, &QShortcut::activated, this, [this] { stepTab(1); });
    auto* previousTab = new QShortcut(QKeySequence::PreviousChild, this);
    connect(previousTab, &QShortcut::activated, this, [this] { stepTab(-1); });
    // Qt's binding of "previous" is Ctrl+Shift+Backtab; X11 delivers
    // Ctrl+Shift+Tab as that key or as Tab with Shift.
    auto* previousTabShift = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    connect(previousTabShift, &QShortcut::activated, this, [this] { stepTab(-1); });
    // F1 is help on every desktop: the manual, as "Hilfe" opens it. The box
    // about the program sits beside it on Shift+F1.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { OpenDocument(m_state.dialogs, m_helpDocument); });
    auto* about = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this, &Form1::showAbout);
}

QString Form1::caption()
{
    return QStringLiteral("Trassomat ") + captionVersion(QString::fromLatin1(trassomat::kVersionFull));
}

QString Form1::captionVersion(const QString& version)
{
    // Major, minor and the fourth number, which counts the builds; a version
    // of three numbers is shown as it is.
    const QStringList numbers = version.split(QLatin1Char('.'));
    if (numbers.size() == 4)
        return QStringList{numbers[0], numbers[1], numbers[3]}.join(QLatin1Char('.'));
    return version;
}

QString Form1::homePage(const AppState& state)
{
    return SettingKeys::read(state.settings, SettingKeys::HomePage);
}

void Form1::buildFrames(Automation* automation)
{
    const ToolTabs tabs = makeToolTabs(m_state, automation, this);
    m_frames = tabs.frames;
    m_restoreOrder = tabs.restoreOrder;
    for (ToolFrameWidget* frame : m_frames) {
        frame->hide();
        // Past the one-second guard, which is for the click and the focus
        // that one tab click brings.
        connect(frame, &ToolFrameWidget::tabSwitchRequested, this, &Form1::runTabSwitch);
    }
}

void Form1::buildFixedRow()
{
    m_end = new QPushButton(QStringLiteral("Beenden"), this);
    m_end->setObjectName(QStringLiteral("Command_End"));
    m_end->setGeometry(twipRect(120, 5400, 855, 375));
    connect(m_end, &QPushButton::clicked, this, [this] {
        m_quitting = true;
        emit quitRequested();
    });

    m_help = new QPushButton(QStringLiteral("Hilfe"), this);
    m_help->setObjectName(QStringLiteral("Command_Help"));
    m_help->setGeometry(twipRect(1080, 5400, 615, 375));
    connect(m_help, &QPushButton::clicked, this, [this] { OpenDocument(m_state.dialogs, m_helpDocument); });

    auto* versionLabel = new QLabel(QStringLiteral("EEP-Version:"), this);
    versionLabel->setObjectName(QStringLiteral("Label_EEPversion"));
    versionLabel->setGeometry(twipRect(1800, 5520, 975, 255));
    versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_version = new QComboBox(this);
    m_version->setObjectName(QStringLiteral("Combo_EEPversion"));
    m_version->setGeometry(twipRect(2880, 5470, 1455, 315));
    for (const EepVersionEntry& entry : EepInstallation::versionEntries())
        m_version->addItem(entry.text);
    // No entry until start-up restores the stored choice, which therefore
    // always runs the version determination.
    m_version->setCurrentIndex(-1);
    connect(m_version, &QComboBox::activated, this, &Form1::versionChosen);

    m_onTop = new QCheckBox(QStringLiteral("Immer im Vordergrund"), this);
    m_onTop->setObjectName(QStringLiteral("Check_OnTop"));
    m_onTop->setGeometry(twipRect(4680, 5520, 1935, 195));
    connect(m_onTop, &QCheckBox::toggled, this, &Form1::onTopClicked);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("picIcon"));
    const QRect logoRect = twipRect(6720, 5400, 1560, 300);
    m_logo->setGeometry(logoRect);
    m_logo->setPixmap(drawLogo(logoRect.size()));
    m_logo->installEventFilter(this);
    // Without a home page the logo is only a picture.
    if (!homePage(m_state).isEmpty())
        m_logo->setCursor(Qt::UpArrowCursor);

    m_homePage = new QLabel(QUrl(homePage(m_state)).host(), this);
    m_homePage->setObjectName(QStringLiteral("Label_tannwald"));
    QRect homePageRect = twipRect(6720, 5760, 1575, 255);
    homePageRect.setWidth(std::max(homePageRect.width(), m_homePage->sizeHint().width()));
    m_homePage->setGeometry(homePageRect);

    flowFixedRow({m_end, m_help, versionLabel, m_version, m_onTop, m_logo}, {m_homePage});
}

void Form1::flowFixedRow(const QList<QWidget*>& row, const QList<QWidget*>& underLast)
{
    // With a font wider than the one the row was designed for, a control
    // takes the width its text needs, and those to its right move on by as
    // much, keeping the designed gaps, as far as the window reaches; what
    // still does not fit gets a smaller font afterwards.
    QList<QRect> places;
    int shift = 0;
    for (int i = 0; i < row.size(); ++i) {
        QWidget* control = row[i];
        const QRect designed = control->geometry();
        QRect place = designed.translated(shift, 0);
        const auto* label = qobject_cast<QLabel*>(control);
        const bool hasText = label ? !label->text().isEmpty() : qobject_cast<QAbstractButton*>(control) != nullptr;
        const QSize hint = control->sizeHint();
        const int needed = hasText ? TextFit::neededWidth(control) : 0;
        if (needed > place.width()) {
            int grow = needed - place.width();
            if (label && i > 0) {
                // A right-aligned caption grows to the left first, into the gap after its neighbour.
                const int roomLeft = place.left() - (places[i - 1].right() + twips(60));
                const int left = std::clamp(roomLeft, 0, grow);
                place.setLeft(place.left() - left);
                grow -= left;
            }
            place.setRight(place.right() + grow);
        }
        if (qobject_cast<QCheckBox*>(control) && hint.height() > place.height())
            place = QRect(place.left(), place.center().y() - hint.height() / 2, place.width(), hint.height());
        places.append(place);
        shift = place.right() - designed.right();
    }
    if (places.last().right() > width() - twips(120))
        return;
    for (int i = 0; i < row.size(); ++i)
        row[i]->setGeometry(places[i]);
    for (QWidget* control : underLast)
        control->move(row.last()->x(), control->y());
}

void Form1::restoreSettings()
{
    SettingsStore& settings = m_state.settings;
    m_tabStrip->setCurrentIndex(SettingKeys::readInt(settings, SettingKeys::Tab, 1, int(m_frames.size())) - 1);
    m_onTop->setChecked(SettingKeys::readInt(settings, SettingKeys::OnTop, 0, 1) == 1);

    const EepVersionEntry* given = EepInstallation::findEntry(m_commandLineVersion);
    const EepVersionEntry* entry =
        given ? given : EepInstallation::findEntry(SettingKeys::read(settings, SettingKeys::EepVersion));
    const int versionIndex = entry ? m_version->findText(entry->text) : 0;
    m_version->setCurrentIndex(versionIndex);
    if (given)
        m_state.eepVersion = EepInstallation::forChoice(given->text, m_state.registry);
    else
        versionChosen(versionIndex);

    for (ToolFrameWidget* frame : m_restoreOrder)
        frame->restoreSettings();

    // The tab strip gets the focus when the window first shows; with the first
    // tab stored, no tab change has shown a frame yet.
    if (m_guard.maySwitch())
        tabSwitch();
}

void Form1::tabSwitch()
{
    if (!m_guard.maySwitch())
        return;
    runTabSwitch();
}

void Form1::runTabSwitch()
{
    for (ToolFrameWidget* frame : m_frames)
        frame->hide();
    const int index = m_tabStrip->currentIndex();
    if (index < 0 || index >= m_frames.size())
        return;
    ToolFrameWidget* frame = m_frames[index];
    frame->move(twips(240), twips(480));
    frame->show();
    frame->raise();
    frame->tabShown();
    SettingKeys::write(m_state.settings, SettingKeys::Tab, SettingValue::fromInt(index + 1));
    m_guard.switched();
}

void Form1::stepTab(int step)
{
    const int count = m_tabStrip->count();
    m_tabStrip->setCurrentIndex((m_tabStrip->currentIndex() + step + count) % count);
}

void Form1::versionChosen(int index)
{
    const QList<EepVersionEntry>& entries = EepInstallation::versionEntries();
    if (index < 0 || index >= entries.size())
        return;
    SettingKeys::write(m_state.settings, SettingKeys::EepVersion, entries[index].text);
    m_state.eepVersion = EepInstallation::forChoice(entries[index].text, m_state.registry);
}

void Form1::onTopClicked(bool on)
{
    SetOnTop(this, on);
    SettingKeys::write(m_state.settings, SettingKeys::OnTop, SettingValue::fromInt(on ? 1 : 0));
}

void Form1::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    std::fprintf(stderr, "Trassomat: a second start brought this window to the front\n");
}

QString Form1::closeRefusedHint()
{
    return QStringLiteral("Das Fenster bleibt offen: Trassomat wird mit „Beenden“ beendet.");
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Only "Beenden" ends the program; the close box and Alt+F4 do nothing
    // but say so where the user finds the button.
    if (m_quitting) {
        event->accept();
        return;
    }
    event->ignore();
    QToolTip::showText(m_end->mapToGlobal(m_end->rect().center()), closeRefusedHint(), m_end);
}

void Form1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // As every setting, written the moment it changes.
    if (isVisible() && !isMinimized())
        WindowPlacement::store(m_state.settings, pos());
}

void Form1::restorePosition()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    if (const std::optional<QPoint> position = WindowPlacement::stored(m_state.settings, size(), screens))
        move(*position);
}

void Form1::showAbout()
{
    if (!m_about) {
        m_about = new AboutBox(m_state, this);
        m_about->open();
    }
    m_about->raise();
    m_about->activateWindow();
}

AboutBox* Form1::aboutBox() const
{
    return m_about.data();
}

bool Form1::openFile(const QString& path)
{
    for (int index = 0; index < m_frames.size(); ++index) {
        ToolFrameWidget* frame = m_frames[index];
        if (!frame->takesFile(path))
            continue;
        m_tabStrip->setCurrentIndex(index);
        // Within the second after the last switch the guard keeps the old
        // frame; the file is opened where the user sees it.
        if (!frame->isVisible())
            runTabSwitch();
        frame->openFile(path);
        return true;
    }
    m_state.dialogs.message(
        QStringLiteral("„%1“ ist keine EEP-Anlage. Auf das Fenster gezogen, öffnet Trassomat Anlagen (*.anl3) "
                       "unter „Landschaft generieren“.")
            .arg(QDir::toNativeSeparators(path)),
        UserDialogs::Icon::Information);
    return false;
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    // One file at a time, and not while a tool's run holds the tabs.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (m_tabStrip->isEnabled() && urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!m_tabStrip->isEnabled() || urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    openFile(urls.first().toLocalFile());
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabStrip && event->type() == QEvent::MouseButtonRelease) {
        // A click on the tab already shown runs its start-up work again; a
        // click on another tab has switched on the press.
        tabSwitch();
    } else if (watched == m_tabStrip && event->type() == QEvent::FocusIn) {
        // Only the keyboard bringing the focus to the strip asks for a switch.
        // A click gives the strip the focus before the press selects the new
        // tab, and the window coming back or a message box closing must not
        // repeat the tab's start-up work.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason: tabSwitch(); break;
        default: break;
        }
    } else if (watched == m_logo && event->type() == QEvent::MouseButtonRelease) {
        const QString address = homePage(m_state);
        if (!address.isEmpty())
            OpenDocument(m_state.dialogs, address);
        else
            showAbout();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
