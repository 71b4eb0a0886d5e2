/*
 * Drives the signal tab through its real controls: filling its list from a resource folder,
 * previewing a chosen signal, replacing a numbered signal in a layout file and listing a layout's
 * signals. The fixture generates the folder and builds the tab in a small host window; two tests
 * switch the helpers over to the tab of the main window instead. File dialogs are answered from a
 * queue filled beforehand, and the titles, folders and messages they record are checked
 * afterwards. Rows can be chosen after the tab has been shown once, because that is when the list
 * is filled. Results are judged by the controls' state and by comparing layout files byte for
 * byte.
 */
#include "signals/ui/SignalTab.h"

#include "EepTreeGenerator.h"
#include "SignalFixtures.h"
#include "SignalReplacementReference.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "preview/ui/ModelPreviewWidget.h"
#include "shell/Twips.h"
#include "shell/ui/PercentProgressWidget.h"
#include "signals/SignalReplacement.h"
#include "support/EepPath.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using signalfixtures::readFile;
using signalfixtures::writeFile;

namespace {

// The label holds just the first line of this until the first tabShown(), which puts in the whole
// text.
const QString kInstruction =
    QStringLiteral("Signal Nr.\n\nWählen Sie ein neues Signal aus der Liste und klicken den Button");

// The tab on its own beside a strip of one tab, over a generated resource
// folder; a test in the main window (WindowFixture) turns the helpers to the
// window's tab with useTheWindowsTab().
class SignalTabTest : public WindowFixture {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a complete
    // resource folder. The folder and version go into `state` before the tab is built on it.
    void SetUp() override
    {
        ASSERT_TRUE(resources.isValid());
        EepTreeGenerator::Options options;
        // The tests count on five list entries and address rows 0 to 2 directly, so changing this
        // number breaks them.
        options.models = 45;  // five signals
        QString error;
        ASSERT_TRUE(EepTreeGenerator::generate(resources.path(), options, summary, &error)) << error.toStdString();
        state.respfad = resources.path();
        state.eepVersion = EepVersion{6, 0};
        host.resize(700, 500);
        // The tab's constructor is handed the state and the host but not the strip. The strip is
        // therefore a sibling of the tab under the same parent, with an object name to find it by.
        strip = new QTabBar(&host);
        strip->setObjectName(QStringLiteral("TabStrip1"));
        strip->addTab(QStringLiteral("Signaltauscher"));
        tab = new SignalTab(state, &host);
        // Without a shown host no control counts as visible, and the overlap check in
        // ALayoutsSignalsAreListedAndChosenByNumber would skip them all.
        host.show();
    }

    // The helpers below act on the tab of the main window from now on.
    void useTheWindowsTab()
    {
        // The qualification is needed because the template find() below hides the one inherited
        // from WindowFixture. A fatal failure here leaves just this function, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE. `strip` goes on pointing to the strip in `host`.
        tab = WindowFixture::find<SignalTab>(QStringLiteral("Frame_Signal"));
        ASSERT_NE(tab, nullptr);
    }

    // A control of the tab.
    template <typename T>
    T* find(const QString& name)
    {
        T* widget = tab->findChild<T*>(name);
        // A missing control is recorded as a failure, but the test continues and null is returned.
        // A caller that keeps the pointer has to test it before use, as the tests do for
        // Command_Signal_Anlage.
        EXPECT_NE(widget, nullptr) << qPrintable(name);
        return widget;
    }
    QListWidget* list() { return find<QListWidget>(QStringLiteral("List_Signal_Auswahl")); }
    QPushButton* button() { return find<QPushButton>(QStringLiteral("Command_Signal_Tauschen")); }
    QLineEdit* number() { return find<QLineEdit>(QStringLiteral("Text_Signal_Nr")); }
    ModelPreviewWidget* preview() { return find<ModelPreviewWidget>(QStringLiteral("Vorschau_Signal")); }
    QString text(const char* label) { return find<QLabel>(QString::fromLatin1(label))->text(); }
    // Names come in row order, so comparing this with summary.signalNames checks the order as well
    // as the content.
    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i)
            names.append(list()->item(i)->text());
        return names;
    }
    // Takes a path that starts with a backslash at the resource folder, such as
    // \Anlagen\Bahnhof.anl3, and gives the real path under the temporary folder.
    QString native(const QString& eepRelative) const { return EepPath::toNative(resources.path(), eepRelative); }

    // A click on the list entry at `row`, as the user makes it.
    void choose(int row)
    {
        // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget. The row must exist, which means the list was filled before.
        QListWidget* box = list();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(row)).center());
    }

    // Runs a replacement of number `key` in `layout` through the dialogs.
    void replaceIn(const QString& layout, const QString& key)
    {
        // The queued name answers the next file dialog; an empty name stands for a cancelled one.
        // If the button is disabled or the replacement is refused before the dialog, the name
        // stays in the queue and the test has to clear it.
        number()->setText(key);
        dialogs.files.enqueue(layout);
        QTest::mouseClick(button(), Qt::LeftButton);
    }

    // Members are destroyed in reverse order: `host` goes first and takes `strip` and `tab`, its
    // children, with it, and only then is the temporary folder deleted. `state` belongs to the
    // base class and outlives them all.
    QTemporaryDir resources;
    EepTreeGenerator::Summary summary;
    QWidget host;
    QTabBar* strip = nullptr;
    SignalTab* tab = nullptr;
};

}  // namespace

// Checks the state before the first tabShown(): the list is empty, the labels still have their
// initial texts and no replacement can be started.
TEST_F(SignalTabTest, ControlsStartAsDesigned)
{
    EXPECT_EQ(tab->objectName(), QStringLiteral("Frame_Signal"));
    EXPECT_EQ(text("Label_Signal1"), QStringLiteral("Signal Nr."));
    EXPECT_EQ(number()->text(), QStringLiteral("1"));
    EXPECT_EQ(number()->maxLength(), 4);
    EXPECT_EQ(button()->text(), QStringLiteral("Anlage wählen und Signal ersetzen"));
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(text("Label_Signal_Info"), QStringLiteral("Label1"));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("Label_Signal_Info"))->font().bold());
    EXPECT_EQ(text("Label_Signal_Mehrbegriffig"),
              QStringLiteral("Achtung bei mehrbegriffigen Signalen!! Beachten Sie die Hinweise in der Anleitung!"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Signal_Mehrbegriffig"))->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    EXPECT_EQ(list()->count(), 0);
    // With sorting on, rows could move away from the order they were filled in. The other tests
    // use a row number as the index into summary.signalNames and summary.signalFiles too.
    EXPECT_FALSE(list()->isSortingEnabled());

    const struct {
        const char* name;
        QRect place;
    } places[] = {
        {"Label_Signal1", twipRect(120, 360, 1815, 1215)},
        {"Text_Signal_Nr", twipRect(840, 360, 495, 285)},
        {"Command_Signal_Tauschen", twipRect(120, 1680, 1815, 495)},
        {"Label_Signal_Info", twipRect(240, 2280, 1695, 375)},
        {"ProgressBar_Signal", twipRect(120, 2760, 1815, 495)},
        {"Label_Signal_Mehrbegriffig", twipRect(120, 3360, 1815, 1095)},
        {"List_Signal_Auswahl", twipRect(2040, 240, 2415, 4155)},
        {"Vorschau_Signal", twipRect(4560, 240, 3255, 4335)},
    };
    // The checks don't stop at the first mismatch, so one run names every misplaced control.
    for (const auto& place : places)
        EXPECT_EQ(find<QWidget>(QString::fromLatin1(place.name))->geometry(), place.place) << place.name;
}

// The list shows every signal of the generated folder under its display name,
// once, and showing the tab again neither rescans nor changes it.
TEST_F(SignalTabTest, FillsOnceFromTheResourceFolder)
{
    ASSERT_EQ(summary.signalNames.size(), 5);
    tab->tabShown();
    EXPECT_EQ(listed(), summary.signalNames);
    // signalFiles() runs parallel to the list: entry i is the file behind row i. The size is
    // asserted first because the loop indexes up to 4.
    ASSERT_EQ(tab->signalFiles().size(), 5);
    for (qsizetype i = 0; i < 5; ++i)
        EXPECT_EQ(tab->signalFiles()[i].fullPath(), native(summary.signalFiles[i]));
    EXPECT_EQ(text("Label_Signal1"), kInstruction);
    EXPECT_EQ(text("Label_Signal_Info"), QString());
    // Filling the list chooses nothing, so there is no signal yet to replace with.
    EXPECT_FALSE(button()->isEnabled());

    // A sixth signal file makes a rescan visible: if the second tabShown() searched the folder
    // again, the list would no longer equal the five names.
    ASSERT_TRUE(QFile::copy(native(summary.signalFiles[0]), native(QStringLiteral("\\Signale\\Signale\\Neu.gsb"))));
    tab->tabShown();
    EXPECT_EQ(listed(), summary.signalNames);
}

// The scan lets events run; a tab switch among them starts no second fill.
TEST_F(SignalTabTest, ANestedStartDuringTheScanFillsNothingTwice)
{
    bool nested = false;
    // A zero timer fires as soon as events are processed, which here happens inside the tabShown()
    // call that follows. Had the scan let no events run, `nested` would stay false and the test
    // would fail instead of passing without having tried anything.
    QTimer::singleShot(0, tab, [&] {
        nested = true;
        tab->tabShown();
    });
    tab->tabShown();
    EXPECT_TRUE(nested);
    EXPECT_EQ(listed(), summary.signalNames);
    EXPECT_EQ(tab->signalFiles().size(), 5);
}

TEST_F(SignalTabTest, AChosenSignalIsShownOnlyWithAllItsMeshes)
{
    // The list is filled before the mesh is deleted, so the damaged signal keeps its row and the
    // lack is noticed when that row is chosen.
    tab->tabShown();
    // The second signal loses its arm.
    const QString armMesh =
        native(QStringLiteral("\\Modelle") + summary.signalFiles[1].chopped(4) + QStringLiteral("_Teil1.mod2"));
    ASSERT_TRUE(QFile::remove(armMesh)) << armMesh.toStdString();

    // Chosen first, it shows nothing and enables nothing.
    choose(1);
    EXPECT_EQ(preview()->previewFile(), QString());
    EXPECT_FALSE(button()->isEnabled());

    // The first signal has no INI file and is listed under its file name.
    ASSERT_EQ(listed().first(), QStringLiteral("Signal_0009"));
    choose(0);
    EXPECT_EQ(preview()->previewFile(), native(summary.signalFiles[0]));
    EXPECT_TRUE(button()->isEnabled());

    choose(2);
    EXPECT_EQ(preview()->previewFile(), native(summary.signalFiles[2]));
    EXPECT_DOUBLE_EQ(preview()->previewTilt(), 1.5);
    EXPECT_DOUBLE_EQ(preview()->previewRotation(), 3.0);
    EXPECT_DOUBLE_EQ(preview()->previewZoom(), 2.0);
    // An empty problem list together with a picture that isn't null shows that the model was
    // really read and drawn, not just that its file name was noted.
    EXPECT_TRUE(preview()->preview().problems().isEmpty()) << preview()->preview().problems().join('\n').toStdString();
    EXPECT_FALSE(preview()->picture().isNull());

    // A signal without its meshes after a usable one: the preview keeps the
    // usable one and the button stays enabled.
    choose(1);
    // The clicked row and the previewed signal differ from here on: row 1 was clicked, but the
    // preview still holds row 2.
    EXPECT_EQ(preview()->previewFile(), native(summary.signalFiles[2]));
    EXPECT_TRUE(button()->isEnabled());
}

TEST_F(SignalTabTest, ReplacesTheNumberedSignalThroughTheDialogs)
{
    tab->tabShown();
    choose(2);
    const QString layout = native(summary.layoutFiles[0]);
    const QByteArray before = readFile(layout);
    // The layout has to contain number 2, or the replacement below would end in the "not found"
    // message.
    ASSERT_TRUE(before.contains("Key_Id=\"2\""));
    // Leading zeros don't count: the typed 0002 finds Key_Id="2", and the file keeps the number as
    // it was written.
    replaceIn(layout, QStringLiteral("0002"));

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Signal erfolgreich getauscht"));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Information);
    EXPECT_EQ(dialogs.fileTitles, QStringList{QStringLiteral("Bitte Anlage wählen:")});
    EXPECT_EQ(dialogs.fileFilters, QStringList{QStringLiteral("EEP Anlagen (*.anl3)")});
    EXPECT_EQ(dialogs.fileFolders, QStringList{native(QStringLiteral("\\Anlagen"))});
    // The layout gets the display name in capitals, as Latin-1 bytes, directly before the
    // unchanged number.
    const QString capitals = SignalReplacement::capitals(summary.signalNames[2]);
    EXPECT_TRUE(readFile(layout).contains("name=\"" + capitals.toLatin1() + "\" Key_Id=\"2\""))
        << readFile(layout).toStdString();
    EXPECT_EQ(readFile(layout + QStringLiteral(".bak")), before);
    EXPECT_EQ(text("Label_Signal_Info"), QString());
    EXPECT_EQ(find<PercentProgressWidget>(QStringLiteral("ProgressBar_Signal"))->value(), 100);
    // After a finished run the button and the strip are usable, so another replacement can follow
    // without choosing the signal anew.
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_TRUE(strip->isEnabled());

    // The next dialog starts beside the layout chosen last.
    dialogs.messages.clear();
    // The empty name cancels this dialog. Messages were cleared before, so the empty list below
    // proves that cancelling says nothing.
    replaceIn(QString(), QStringLiteral("2"));
    EXPECT_EQ(dialogs.fileFolders.last(), QFileInfo(layout).absolutePath());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SignalTabTest, EachRefusalSaysWhyAndChangesNothing)
{
    // The messages are not cleared between the cases, so the expected count grows from 1 to 3 and
    // each case looks at the newest entry.
    tab->tabShown();
    const QString layout = native(summary.layoutFiles[0]);
    const QByteArray before = readFile(layout);

    // Nothing chosen: nothing happens, not even the dialog.
    replaceIn(layout, QStringLiteral("2"));
    EXPECT_TRUE(dialogs.fileTitles.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The disabled button opened no dialog, so the layout is still queued and would answer a later
    // one.
    dialogs.files.clear();

    choose(0);
    // The tab was built with version 6.0; changing the state afterwards is enough, as the version
    // is looked at when the button is clicked. Version 0.0 is refused before the dialog, which
    // again leaves the layout in the queue.
    state.eepVersion = EepVersion{0, 0};
    replaceIn(layout, QStringLiteral("2"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, EepInstallation::refusalMessage());
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_TRUE(dialogs.fileTitles.isEmpty());
    dialogs.files.clear();

    // Version 5.8 is accepted, so this case gets past the version check and the dialog and fails
    // on the number, which the layout doesn't have.
    state.eepVersion = EepVersion{5, 8};
    replaceIn(layout, QStringLiteral("9"));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Signal konnte nicht gefunden werden"));
    EXPECT_EQ(dialogs.messages[1].icon, UserDialogs::Icon::Error);

    // A folder with something in it now stands where the temporary file would go. It can't be
    // opened for writing or removed like a file, so the replacement fails while writing and must
    // leave the layout alone.
    ASSERT_TRUE(QDir().mkpath(layout + QStringLiteral(".tmp/darin")));
    replaceIn(layout, QStringLiteral("2"));
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages[2].text.startsWith(QStringLiteral("Das Signal in der Anlage „%1“").arg(layout)))
        << dialogs.messages[2].text.toStdString();
    EXPECT_EQ(dialogs.messages[2].icon, UserDialogs::Icon::Error);

    // A cancelled dialog.
    replaceIn(QString(), QStringLiteral("2"));
    EXPECT_EQ(dialogs.messages.size(), 3);
    // Checked once after all the cases: none of them touched the layout, left a backup or left
    // text in the info label.
    EXPECT_EQ(readFile(layout), before);
    EXPECT_FALSE(QFileInfo::exists(layout + QStringLiteral(".bak")));
    EXPECT_EQ(text("Label_Signal_Info"), QString());
}

// As a user goes about it in the main window, on a layout as EEP writes it:
// from another tab to this one, a signal chosen, a switch's number typed
// (not found, the layout as it was), then a signal's (replaced).
TEST_F(SignalTabTest, OnAnEepLayoutASwitchsNumberIsNotFoundAndASignalsIsReplaced)
{
    // Stored settings would otherwise decide how the window starts, for example on which tab.
    settings.SettingsDeleteAll();
    ASSERT_NO_FATAL_FAILURE(startActive());
    // The empty registry names no EEP; this one is EEP 6.
    state.eepVersion = EepVersion{6, 0};
    // Arriving from another tab is what fills the list, so starting on index 4 would test a
    // different path.
    ASSERT_NE(tabStrip()->currentIndex(), 4);
    ASSERT_NO_FATAL_FAILURE(comeToTab(4));
    ASSERT_NO_FATAL_FAILURE(useTheWindowsTab());
    QListWidget* box = list();
    // Kept as numberBox because the loop below names its variable `number`, which hides the helper
    // of that name.
    QLineEdit* numberBox = number();
    QPushButton* start = button();
    auto* bar = find<QProgressBar>(QStringLiteral("ProgressBar_Signal"));
    ASSERT_EQ(box->count(), 5);
    click(box->viewport(), box->visualItemRect(box->item(2)).center());
    ASSERT_TRUE(start->isEnabled());

    const signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    const QString station = native(QStringLiteral("\\Anlagen\\Bahnhof.anl3"));
    const QByteArray before = eep.bytes();
    ASSERT_TRUE(writeFile(station, before));
    const auto typeAndReplace = [&](const QString& typed) {
        click(numberBox);
        // Select all, so that the keys replace the old content. Typed behind a remaining "1", the
        // number 0103 would become 1010, as the box takes four characters.
        QTest::keyClick(numberBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(numberBox, typed);
        EXPECT_EQ(numberBox->text(), typed);
        dialogs.files.enqueue(station);
        click(start);
    };
    // Switches carry numbers in the layout too, but they aren't signals. For each of them the file
    // must stay the same to the byte and no backup may appear.
    for (const QString& number : eep.switchNumbers) {
        dialogs.messages.clear();
        typeAndReplace(number);
        ASSERT_EQ(dialogs.messages.size(), 1) << number.toStdString();
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Signal konnte nicht gefunden werden"));
        EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
        EXPECT_EQ(readFile(station), before) << number.toStdString();
        EXPECT_FALSE(QFileInfo::exists(station + QStringLiteral(".bak")));
        // Nothing was replaced: the bar does not read as done.
        EXPECT_EQ(bar->value(), 0) << number.toStdString();
    }

    dialogs.messages.clear();
    typeAndReplace(QStringLiteral("0103"));
    EXPECT_EQ(bar->value(), 100);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Signal erfolgreich getauscht"));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Information);
    // The expected file comes from the separate reference routine, called with 103 because the
    // typed zero doesn't count. Comparing the whole content also catches a change outside the
    // replaced signal.
    EXPECT_EQ(readFile(station),
              SignalReplacementReference::copy(before, QStringLiteral("103"), summary.signalNames[2]).output);
    EXPECT_EQ(readFile(station + QStringLiteral(".bak")), before);
}

// In the main window the tab's start-up work fills the list once.
TEST_F(SignalTabTest, TheMainWindowFillsTheListWhenTheTabIsShown)
{
    settings.SettingsDeleteAll();
    ASSERT_NO_FATAL_FAILURE(startActive());
    ASSERT_NO_FATAL_FAILURE(useTheWindowsTab());
    QListWidget* box = list();
    // The window is running, but its signal tab hasn't been shown yet, so nothing has been
    // scanned.
    EXPECT_EQ(box->count(), 0);

    clock.advance(2.0);
    clickTab(4);
    EXPECT_TRUE(tab->isVisible());
    EXPECT_EQ(box->count(), 5);

    // As above, a sixth file would give a rescan away when the tab is left and shown again.
    ASSERT_TRUE(QFile::copy(native(summary.signalFiles[0]), native(QStringLiteral("\\Signale\\Signale\\Neu.gsb"))));
    clock.advance(2.0);
    clickTab(0);
    clock.advance(2.0);
    clickTab(4);
    EXPECT_EQ(box->count(), 5);
    // The setting counts tabs from one: index 4 is stored as 5.
    EXPECT_EQ(settings.SettingRead(QStringLiteral("Settings"), QStringLiteral("Tab"), QString()), QStringLiteral("5"));
}

// A layout's signals, listed in a window beside the tab: a click on one puts
// its number into the number box, and the replacement takes it from there.
TEST_F(SignalTabTest, ALayoutsSignalsAreListedAndChosenByNumber)
{
    tab->tabShown();
    const signalfixtures::EepLayout eep = signalfixtures::eepLayout();
    const QString station = native(QStringLiteral("\\Anlagen\\Bahnhof.anl3"));
    const QByteArray before = eep.bytes();
    ASSERT_TRUE(writeFile(station, before));
    auto* show = find<QPushButton>(QStringLiteral("Command_Signal_Anlage"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), QStringLiteral("Signale einer Anlage anzeigen..."));
    // Beside the other controls, within the frame.
    for (QWidget* other : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden controls may share the place; only visible ones can collide with the button.
        if (other != show && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(show->geometry())) << other->objectName().toStdString();
        }
    }
    EXPECT_TRUE(tab->rect().contains(show->geometry()));

    number()->setFocus();
    dialogs.files.enqueue(station);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(dialogs.fileTitles, QStringList{QStringLiteral("Bitte Anlage wählen:")});
    EXPECT_EQ(dialogs.fileFilters, QStringList{QStringLiteral("EEP Anlagen (*.anl3)")});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The list has its own window but is still found from the tab, since that window is a
    // descendant of it in the object tree.
    auto* signalList = tab->findChild<QTreeWidget*>(QStringLiteral("List_Signal_Anlage"));
    ASSERT_NE(signalList, nullptr);
    // Row rectangles and clicks need a window that is really on screen, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(signalList->window()));
    QStringList rows;
    for (int i = 0; i < signalList->topLevelItemCount(); ++i)
        rows.append(signalList->topLevelItem(i)->text(0) + QLatin1Char(' ') + signalList->topLevelItem(i)->text(1));
    // The rows are sorted neither by number, which would put 13 first, nor by text, which would
    // put 13 before 130. Names keep their mixed case and umlauts.
    EXPECT_EQ(rows, QStringList({"103 3erNormalAuslegerFG_JS2", "104 Ausfahrsignal Hp2 rechts",
                                 QStringLiteral("130 Blocksignal älter"), "13 Zwergsignal"}));
    // Opening the window leaves the number box alone; it changes with a click on a row.
    EXPECT_EQ(number()->text(), QStringLiteral("1"));

    QTreeWidgetItem* chosen = signalList->topLevelItem(2);
    QTest::mouseClick(signalList->viewport(), Qt::LeftButton, {}, signalList->visualItemRect(chosen).center());
    EXPECT_EQ(number()->text(), QStringLiteral("130"));
    // A number by itself isn't enough to start: the replacement signal must also be chosen in the
    // tab's own list.
    EXPECT_FALSE(button()->isEnabled());

    // With a signal chosen in the tab's list the replacement changes that one.
    choose(2);
    dialogs.files.enqueue(station);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Signal erfolgreich getauscht"));
    EXPECT_EQ(readFile(station), SignalReplacementReference::copy(before, QStringLiteral("130"), listed()[2]).output);
}

// What the layout's list cannot show is told: no signals, a file that cannot
// be read, a number longer than the box.
TEST_F(SignalTabTest, ALayoutsSignalsThatCannotBeShownAreTold)
{
    tab->tabShown();
    auto* show = find<QPushButton>(QStringLiteral("Command_Signal_Anlage"));
    ASSERT_NE(show, nullptr);
    const QString empty = native(QStringLiteral("\\Anlagen\\Leer.anl3"));
    // This layout has a Gleis element with a Key_Id but no Meldung, so a number alone doesn't make
    // an entry a signal.
    ASSERT_TRUE(writeFile(empty,
                          "<?xml version=\"1.0\"?>\r\n<sutrackp>\r\n\t<Gleis GleisID=\"1\" Key_Id=\"4\"/>\r\n"
                          "</sutrackp>\r\n"));
    list()->setFocus();
    dialogs.files.enqueue(empty);
    QTest::mouseClick(show, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Die Anlage „%1“ enthält keine Signale.").arg(empty));
    // With nothing to list, the message comes instead of a window, not in addition to one.
    EXPECT_EQ(tab->findChild<QTreeWidget*>(QStringLiteral("List_Signal_Anlage")), nullptr);

    dialogs.files.enqueue(empty + QStringLiteral(".fehlt.anl3"));
    QTest::mouseClick(show, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].icon, UserDialogs::Icon::Error);
    EXPECT_TRUE(dialogs.messages[1].text.contains(empty + QStringLiteral(".fehlt.anl3")))
        << dialogs.messages[1].text.toStdString();

    const QString large = native(QStringLiteral("\\Anlagen\\Gross.anl3"));
    // One number of five digits, which the box of four characters can't hold, and one that fits.
    ASSERT_TRUE(writeFile(large,
                          "<?xml version=\"1.0\"?>\r\n<sutrackp>\r\n"
                          "\t<Meldung name=\"Hp\" Key_Id=\"12345\"/>\r\n\t<Meldung name=\"Vr\" Key_Id=\"77\"/>\r\n"
                          "</sutrackp>\r\n"));
    dialogs.files.enqueue(large);
    QTest::mouseClick(show, Qt::LeftButton);
    auto* signalList = tab->findChild<QTreeWidget*>(QStringLiteral("List_Signal_Anlage"));
    ASSERT_NE(signalList, nullptr);
    ASSERT_EQ(signalList->topLevelItemCount(), 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(signalList->window()));
    QTest::mouseClick(signalList->viewport(), Qt::LeftButton, {},
                      signalList->visualItemRect(signalList->topLevelItem(0)).center());
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[2].text,
              QStringLiteral("Die Signalnummer 12345 ist zu lang für das Feld „Signal Nr.“."));
    // The long number is refused as a whole. Setting it as text would have cut it to 1234, which
    // could be the number of another signal.
    EXPECT_EQ(number()->text(), QStringLiteral("1"));
    QTest::mouseClick(signalList->viewport(), Qt::LeftButton, {},
                      signalList->visualItemRect(signalList->topLevelItem(1)).center());
    // The window still works after the refusal, and the next fitting number is taken over.
    EXPECT_EQ(number()->text(), QStringLiteral("77"));
}
