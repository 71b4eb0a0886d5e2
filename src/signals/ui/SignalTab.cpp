/*
 * Lists the signal models found under the resource folder, previews the chosen one and has it put
 * in place of a numbered signal in a layout file picked by dialog. fill() builds m_files and
 * m_names as parallel lists, and showSelected() relies on that to get from a row's text back to
 * its file. Replacing a signal and reading a layout's signals both run a job that reports to the
 * same bar and info label; setRunning() locks the controls meanwhile, and m_replacing turns away
 * slots that still arrive. A number picked in the separate layout window lands in the number box,
 * where replace() reads it.
 */
#include "signals/ui/SignalTab.h"

#include "preview/ui/ModelPreviewWidget.h"
#include "shell/AppState.h"
#include "shell/EepInstallation.h"
#include "shell/Twips.h"
#include "shell/ui/JobContextGui.h"
#include "shell/ui/PercentProgressWidget.h"
#include "shell/ui/TextFit.h"
#include "shell/ui/WrappingButton.h"
#include "signals/SignalInventory.h"
#include "signals/SignalList.h"
#include "signals/SignalReplacement.h"
#include "support/UserDialogs.h"

#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    if (bold) {
        // The font is changed on a copy and handed back, since font() gives only read access to
        // the label's own.
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace

// No layout manager places these widgets, so a changed rectangle has to be checked against its
// neighbours by hand. The list, for instance, runs from 240 down to 4395, and the button below it
// starts at 4410.
SignalTab::SignalTab(AppState& state, QWidget* parent, MeshCache* cache)
    : ToolFrameWidget(QStringLiteral("Frame_Signal"), QStringLiteral("Signaltauscher"), parent), m_state(state)
{
    m_caption = addLabel(this, QStringLiteral("Label_Signal1"), QStringLiteral("Signal Nr."),
                         twipRect(120, 360, 1815, 1215), false);

    // The box lies within the caption's rectangle and is created after it, because a later child
    // widget is stacked above an earlier one.
    m_number = new QLineEdit(QStringLiteral("1"), this);
    m_number->setObjectName(QStringLiteral("Text_Signal_Nr"));
    m_number->setGeometry(twipRect(840, 360, 495, 285));
    m_number->setMaxLength(4);

    m_replace = new WrappingButton(QStringLiteral("Anlage wählen und Signal ersetzen"), this);
    m_replace->setObjectName(QStringLiteral("Command_Signal_Tauschen"));
    m_replace->setGeometry(twipRect(120, 1680, 1815, 495));
    // No signal is selected yet; showSelected() turns the button on.
    m_replace->setEnabled(false);
    connect(m_replace, &QPushButton::clicked, this, &SignalTab::replace);

    m_info = addLabel(this, QStringLiteral("Label_Signal_Info"), QStringLiteral("Label1"),
                      twipRect(240, 2280, 1695, 375), true);

    m_progress = new PercentProgressWidget(QStringLiteral("ProgressBar_Signal"), this);
    m_progress->setGeometry(twipRect(120, 2760, 1815, 495));

    QLabel* warning =
        addLabel(this, QStringLiteral("Label_Signal_Mehrbegriffig"),
                 QStringLiteral("Achtung bei mehrbegriffigen Signalen!! Beachten Sie die Hinweise in der Anleitung!"),
                 twipRect(120, 3360, 1815, 1095), true);
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List_Signal_Auswahl"));
    m_list->setGeometry(twipRect(2040, 240, 2415, 4155));
    m_list->setSortingEnabled(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click or the arrow keys choose a signal; the list merely getting the
    // focus chooses none.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SignalTab::showSelected);

    m_preview = new ModelPreviewWidget(this, cache);
    m_preview->setObjectName(QStringLiteral("Vorschau_Signal"));
    m_preview->setGeometry(twipRect(4560, 240, 3255, 4335));

    // Below the signal list, the one free strip of the frame.
    m_layoutSignals = new QPushButton(QStringLiteral("Signale einer Anlage anzeigen..."), this);
    m_layoutSignals->setObjectName(QStringLiteral("Command_Signal_Anlage"));
    m_layoutSignals->setGeometry(twipRect(2040, 4410, 2415, 270));
    TextFit::fit(m_layoutSignals);
    connect(m_layoutSignals, &QPushButton::clicked, this, &SignalTab::showLayoutSignals);
}

// An empty list counts as not yet filled: a scan that found nothing is repeated when the tab is
// shown again, while a list with rows is kept without a new scan.
void SignalTab::tabShown()
{
    if (m_list->count() == 0)
        fill();
}

void SignalTab::fill()
{
    // The scans let pending events run, and a tab switch among them would
    // start a second fill of the same list and file counter.
    if (m_filling)
        return;
    m_filling = true;
    // The blank line after "Signal Nr." moves the longer text down, clear of the number box that
    // covers part of the caption.
    m_caption->setText(
        QStringLiteral("Signal Nr.\n\nWählen Sie ein neues Signal aus der Liste und klicken den Button"));
    TextFit::fit(m_caption);
    m_info->setText(SignalList::readingStatus());
    // repaint() draws at once, so the new caption and status are visible before the scan occupies
    // this thread.
    window()->repaint();

    JobContextGui job(m_state, m_progress, m_info);
    m_files.fileCounter = 0;
    m_list->clear();
    job.setMaximum(0);
    const QString folder = SignalList::folder(m_state.respfad);
    if (!folder.isEmpty()) {
        CountFolders(folder, job, 0);
        CollectFiles(folder, m_files, QStringLiteral(".gsb"), 0, job);
    }
    // fileCounter says how many entries count. With 120 entries standing and a counter of 87, the
    // first 87 stay; without a folder the counter is still 0 and the list becomes empty.
    m_files.entries.resize(m_files.fileCounter);
    // The names are made after the cut, so that m_names[i] belongs to m_files.entries[i];
    // showSelected() uses an index into one for the other.
    m_names = SignalList::displayNames(m_files.entries);
    m_list->addItems(m_names);

    m_replace->setEnabled(false);
    m_info->clear();
    m_filling = false;
}

void SignalTab::showSelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // The signal also comes when a selection is taken away, and first() must not be called on an
    // empty list.
    if (selected.isEmpty())
        return;
    // The lookup goes by the row's text. Without a match the preview stays as it is and the button
    // is still turned on, as replace() hands on the name and needs no file index.
    const qsizetype first = SignalList::firstNamed(m_names, selected.first()->text());
    if (first >= 0) {
        const QString model = m_files.entries[first].fullPath();
        // A signal whose meshes are not all there is not shown, and the
        // button keeps its state.
        if (!SignalList::meshesPresent(model, m_state.respfad))
            return;
        m_preview->setResourceFolder(m_state.respfad);
        m_preview->setPreviewFile(model);
        m_preview->setPreviewTilt(1.5);
        m_preview->setPreviewRotation(3);
        m_preview->setPreviewZoom(2);
    }
    m_replace->setEnabled(true);
}

// Every call with true needs a matching call with false, or the tab stays locked. The layout
// window is not disabled here, which is why takeLayoutSignal() tests m_replacing itself.
void SignalTab::setRunning(bool running)
{
    m_replacing = running;
    // Unlocking turns the button on whether or not a signal is selected; a caller that may run
    // without a selection has to restore the earlier state.
    m_replace->setEnabled(!running);
    m_list->setEnabled(!running);
    m_number->setEnabled(!running);
    m_layoutSignals->setEnabled(!running);
    // The tab strip lies outside this widget, so it is looked up by object name from the window; a
    // window without one is accepted.
    if (QWidget* tabStrip = window()->findChild<QWidget*>(QStringLiteral("TabStrip1")))
        tabStrip->setEnabled(!running);
}

// Selection, program version and number are checked before the file dialog opens, so nobody picks
// a layout only to be refused afterwards.
void SignalTab::replace()
{
    if (m_replacing)
        return;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    UserDialogs& dialogs = m_state.dialogs;
    if (!m_state.eepVersion.inRange(4, 6)) {
        dialogs.message(EepInstallation::refusalMessage(), UserDialogs::Icon::Error);
        return;
    }
    // Four characters hold no number too large for a double; a longer text
    // put into the box some other way is refused all the same.
    const std::optional<QString> key = SignalReplacement::keyText(m_number->text(), QLocale());
    if (!key) {
        dialogs.message(QStringLiteral("Die Signalnummer %1 ist zu groß.").arg(m_number->text()),
                        UserDialogs::Icon::Error);
        return;
    }
    // The name is copied out here, so nothing below depends on the list item during the dialog or
    // the job.
    const QString name = selected.first()->text();
    const QString folder = m_lastLayout.isEmpty() ? EepInstallation::layoutFolder(m_state.respfad)
                                                  : QFileInfo(m_lastLayout).absolutePath();
    const QString layout =
        dialogs.openFile(QStringLiteral("Bitte Anlage wählen:"), folder, QStringLiteral("EEP Anlagen (*.anl3)"));
    if (layout.isEmpty())
        return;
    // The path is remembered before the job runs, so the next dialog starts in this folder even if
    // the replacement fails. showLayoutSignals() shares the same memory.
    m_lastLayout = layout;

    setRunning(true);
    // The outcome is declared outside the block because the job must end first: it is destroyed
    // before the controls are unlocked and before a message is shown.
    SignalReplacement::Outcome outcome;
    {
        JobContextGui job(m_state, m_progress, m_info);
        outcome = SignalReplacement::replace(layout, *key, name, job);
    }
    setRunning(false);
    // Only a replacement that was made may leave its percentage standing.
    if (outcome.kind != SignalReplacement::Outcome::Kind::Replaced)
        m_progress->setValue(0);
    switch (outcome.kind) {
        case SignalReplacement::Outcome::Kind::Replaced:
            dialogs.message(SignalReplacement::replacedMessage(), UserDialogs::Icon::Information);
            break;
        case SignalReplacement::Outcome::Kind::NotFound:
            dialogs.message(SignalReplacement::notFoundMessage(), UserDialogs::Icon::Error);
            break;
        case SignalReplacement::Outcome::Kind::Failed:
            dialogs.message(outcome.failure.german(), UserDialogs::Icon::Error);
            break;
    }
    m_info->clear();
}

void SignalTab::showLayoutSignals()
{
    if (m_replacing)
        return;
    UserDialogs& dialogs = m_state.dialogs;
    const QString folder = m_lastLayout.isEmpty() ? EepInstallation::layoutFolder(m_state.respfad)
                                                  : QFileInfo(m_lastLayout).absolutePath();
    const QString layout =
        dialogs.openFile(QStringLiteral("Bitte Anlage wählen:"), folder, QStringLiteral("EEP Anlagen (*.anl3)"));
    if (layout.isEmpty())
        return;
    m_lastLayout = layout;

    // The list is shown only after a complete read. On a failure, or when no signal was found, the
    // layout window is left untouched and may still show an earlier layout.
    QList<SignalInventory::Entry> found;
    const Failure failure = readLayoutSignals(layout, found);
    if (failure.failed()) {
        dialogs.message(failure.german(), UserDialogs::Icon::Error);
        return;
    }
    if (found.isEmpty()) {
        dialogs.message(QStringLiteral("Die Anlage %1 enthält keine Signale.").arg(Failure::quoted(layout)),
                        UserDialogs::Icon::Information);
        return;
    }
    listLayoutSignals(layout, found);
}

Failure SignalTab::readLayoutSignals(const QString& layout, QList<SignalInventory::Entry>& found)
{
    // setRunning(false) would leave the button on even if no signal was chosen. If it was off
    // before, it goes off, on, and then off again by the saved state.
    const bool replaceEnabled = m_replace->isEnabled();
    setRunning(true);
    Failure failure;
    {
        JobContextGui job(m_state, m_progress, m_info);
        failure = SignalInventory::read(
            layout,
            [&](const SignalInventory::Entry& entry) {
                // Switches arrive through the same callback and are left out. Entries are appended
                // without clearing, so the caller must pass an empty list.
                if (!entry.isSwitch)
                    found.append(entry);
            },
            job);
    }
    setRunning(false);
    m_replace->setEnabled(replaceEnabled);
    m_progress->setValue(0);
    m_info->clear();
    return failure;
}

void SignalTab::listLayoutSignals(const QString& layout, const QList<SignalInventory::Entry>& found)
{
    // The window is built once and then reused. Closing it merely hides it, so both pointers stay
    // valid, and as a child of the tab it is deleted together with it.
    if (!m_layoutDialog) {
        m_layoutDialog = new QDialog(this, Qt::Tool);
        m_layoutDialog->setObjectName(QStringLiteral("Dialog_Signal_Anlage"));
        auto* box = new QVBoxLayout(m_layoutDialog);
        m_layoutList = new QTreeWidget(m_layoutDialog);
        m_layoutList->setObjectName(QStringLiteral("List_Signal_Anlage"));
        m_layoutList->setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Signal")});
        m_layoutList->setRootIsDecorated(false);
        m_layoutList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_layoutList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        box->addWidget(m_layoutList);
        // Connected inside this block so that it happens once; connecting at every call would run
        // the slot several times for one click.
        connect(m_layoutList, &QTreeWidget::itemSelectionChanged, this, &SignalTab::takeLayoutSignal);
        m_layoutDialog->resize(twips(4500), twips(5000));
    }
    m_layoutDialog->setWindowTitle(QStringLiteral("Signale der Anlage %1").arg(QFileInfo(layout).fileName()));
    m_layoutList->clear();
    // The items are made without a parent and added in one go; the tree owns them from then on and
    // deletes them at the next clear().
    QList<QTreeWidgetItem*> items;
    items.reserve(found.size());
    for (const SignalInventory::Entry& entry : found)
        items.append(new QTreeWidgetItem(QStringList{entry.number, entry.model}));
    m_layoutList->addTopLevelItems(items);
    m_layoutDialog->show();
    m_layoutDialog->raise();
    m_layoutDialog->activateWindow();
}

void SignalTab::takeLayoutSignal()
{
    const QList<QTreeWidgetItem*> selected = m_layoutList->selectedItems();
    if (selected.isEmpty() || m_replacing)
        return;
    const QString number = selected.first()->text(0);
    // The box holds four characters, and a longer number cut short would
    // name another signal.
    if (number.size() > m_number->maxLength()) {
        m_state.dialogs.message(
            QStringLiteral("Die Signalnummer %1 ist zu lang für das Feld „Signal Nr.“.").arg(number),
            UserDialogs::Icon::Error);
        return;
    }
    // With the limit of four, "1234" gets here and "12345" does not; after a refusal the box keeps
    // its earlier number.
    m_number->setText(number);
}
