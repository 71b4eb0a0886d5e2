/*
 * Drives the main window through its own controls and checks what becomes visible, what lands in
 * the settings store and which requests reach the recording dialogs. A test first puts stored
 * values, registry entries or files in place, because the window reads them while it is being
 * shown, and only then builds and operates it. Time comes from a manual clock: tab switches less
 * than a second apart are dropped, so tests move the clock on before the next one. Settings,
 * state, registry and dialogs are shared between the window and the test body, which is how
 * effects are observed without real dialogs or documents. Tests that depend on focus or window
 * activation start with an active window, the others with a merely shown one.
 */
#include "EepVersionNames.h"
#include "ManualClock.h"
#include "RecordingDialogs.h"
#include "Version.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "shell/Documents.h"
#include "shell/EepInstallation.h"
#include "shell/ui/ToolFrameWidget.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

// Adds to the window fixture a data folder of the test's own and short access to the settings
// store.
class MainWindowTest : public WindowFixture {
protected:
    // Runs before a window exists, so the window under test starts without stored settings and
    // looks for its data below the temporary folder, not in the machine's real one.
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        state.commonAppData = commonAppData.path();
    }

    // Call this before the window is shown when the value is meant to be restored; later calls
    // change the store but not the controls.
    void store(const QString& section, const QString& key, const QString& value)
    {
        settings.SettingWrite(section, key, value);
    }
    QString stored(const QString& section, const QString& key)
    {
        return settings.SettingRead(section, key, QStringLiteral("<none>"));
    }

    // A later press and release on the tab strip itself, past the window system.
    void pressTab(int index)
    {
        QTabBar* strip = tabStrip();
        // The centre of the tab's rectangle is in the strip's own coordinates, which is what the
        // mouse events sent straight to the strip expect.
        const QPoint centre = strip->tabRect(index).center();
        QTest::mousePress(strip, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, centre);
    }

    // Also the root of the default database folder, which lies below it in Tannwald/Trassomat. It
    // starts empty, so the database counts as missing until a test creates the file.
    QTemporaryDir commonAppData;
};

}  // namespace

// Covers two things: what the controls show with an empty store, and that the defaults shown are
// then written to it.
TEST_F(MainWindowTest, StartsWithTheDefaultsWhenNothingIsStored)
{
    showWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trassomat ") + QString::fromLatin1(trassomat::kVersionText));
    // As wide as the tab strip (8175 twips, or what its captions need) plus 345 twips.
    EXPECT_EQ(window->height(), 405);
    // At 15 twips to the pixel, 345 twips are 23 pixels and 8175 twips are 545. The strip may grow
    // beyond 545 when the font makes its captions wider, so the window is measured against the
    // strip and not against a fixed width.
    EXPECT_EQ(window->width(), tabStrip()->width() + 23);
    EXPECT_GE(tabStrip()->width(), 545);
    EXPECT_GE(tabStrip()->width(), tabStrip()->sizeHint().width());
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Ueberlandl"));
    EXPECT_EQ(tabStrip()->tabText(0), QStringLiteral("Überlandleitung"));
    EXPECT_EQ(tabStrip()->count(), 7);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("Check_OnTop"))->isChecked());
    EXPECT_EQ(find<QComboBox>(QStringLiteral("Combo_EEPversion"))->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(find<QScrollBar>(QStringLiteral("VScroll_Gleisverb_Radius_winkel"))->value(), 1);
    // With a count of 1 the caption carries the unit (°); with higher counts, such as 3 or 10, it
    // is left out.
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Gleisverb_Radius_winkel"))->text(),
              QStringLiteral("Kurvenwinkel 1x(°):"));
    EXPECT_EQ(find<QSlider>(QStringLiteral("Slider_Modellkatalog_Qualitaet"))->value(), 100);
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Modellkatalog_Qualitaet"))->text(),
              QStringLiteral("Bildqualität: 100"));
    for (const char* name :
         {"Check_Modellkatalog_Bilder", "Check_Modellkatalog_Katalog1", "Check_Modellkatalog_Katalog2"})
        EXPECT_TRUE(find<QCheckBox>(QString::fromLatin1(name))->isChecked()) << name;
    for (const char* name : {"Check_Modellkatalog_Achsen", "Check_Modellkatalog_Update",
                             "Check_Modellkatalog_Licht_IDs", "Check_DB_Update"})
        EXPECT_FALSE(find<QCheckBox>(QString::fromLatin1(name))->isChecked()) << name;
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(1)"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_Obj_kopieren(0)"))->isChecked());
    // "Auto" takes the version from the registry. No version has been put there, so it stays at
    // 0.0.
    EXPECT_EQ(state.eepVersion, (EepVersion{0, 0}));

    // Restoring ran each control's own handling, which stored the values again.
    EXPECT_EQ(stored("Settings", "Tab"), QStringLiteral("1"));
    EXPECT_EQ(stored("Settings", "EEPversion"), QStringLiteral("Auto"));
    EXPECT_EQ(stored("Kopieren", "Obj_Kopieren0"), QStringLiteral("True"));
    EXPECT_EQ(stored("Kopieren", "Obj_Kopieren1"), QStringLiteral("False"));
    EXPECT_EQ(stored("Modellkatalog", "Qualität"), QStringLiteral("100"));
}

TEST_F(MainWindowTest, EveryControlOfTheFixedRowIsThere)
{
    showWindow();
    EXPECT_EQ(find<QPushButton>(QStringLiteral("Command_End"))->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("Command_Help"))->text(), QStringLiteral("Hilfe"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_EEPversion"))->text(), QStringLiteral("EEP-Version:"));
    EXPECT_EQ(find<QCheckBox>(QStringLiteral("Check_OnTop"))->text(), QStringLiteral("Immer im Vordergrund"));
    EXPECT_FALSE(find<QLabel>(QStringLiteral("picIcon"))->pixmap().isNull());
    // No public home page yet: no address is shown that leads nowhere.
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_tannwald"))->text(), QString());
    QStringList entries;
    auto* combo = find<QComboBox>(QStringLiteral("Combo_EEPversion"));
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    // The order matters as well as the texts: another test picks entry 4 by its index and expects
    // "EEP5 Plugin4".
    EXPECT_EQ(entries, (QStringList{"Auto", "EEP4", "EEP5", "EEP5 Plugin3", "EEP5 Plugin4", "EEP5 Plugin5", "EEP6"}));
    EXPECT_FALSE(combo->isEditable());
    for (const char* frame : {"Frame_Ueberlandl", "Frame_Gleisverbindung_Radius", "Frame_Gleis_dup", "Frame_Landschaft",
                              "Frame_Signal", "Frame_Modellkatalog", "Frame_DB"}) {
        auto* widget = find<ToolFrameWidget>(QString::fromLatin1(frame));
        ASSERT_NE(widget, nullptr);
        // The seven frames take turns in the same place, so they must agree in size.
        EXPECT_EQ(widget->size(), QSize(529, 313)) << frame;
    }
}

TEST_F(MainWindowTest, EveryTabShowsItsToolsFrameAndIsStoredByItsPlace)
{
    // The row number is the tab's index. The stored number is one higher: row 0 is kept as "1",
    // row 6 as "7".
    const struct {
        const char* caption;
        const char* frame;
    } tabs[] = {
        {"Überlandleitung", "Frame_Ueberlandl"},    {"Gleisverbindung", "Frame_Gleisverbindung_Radius"},
        {"Objekte Duplizieren", "Frame_Gleis_dup"}, {"Landschaft generieren", "Frame_Landschaft"},
        {"Signaltauscher", "Frame_Signal"},         {"Modellkatalog", "Frame_Modellkatalog"},
        {"Datenbankabfrage", "Frame_DB"},
    };
    startActive();
    ASSERT_EQ(tabStrip()->count(), int(std::size(tabs)));
    // From the last tab leftwards, so that each click changes the tab.
    for (int i = int(std::size(tabs)) - 1; i >= 0; --i) {
        // Two seconds clear the one-second guard; without this step the second click of the loop
        // would be dropped and the old frame would stay.
        clock.advance(2.0);
        clickTab(i);
        // The captions are UTF-8 literals with umlauts, so they need fromUtf8; the frame names are
        // plain ASCII.
        EXPECT_EQ(tabStrip()->tabText(i), QString::fromUtf8(tabs[i].caption));
        EXPECT_EQ(visibleFrame(), QLatin1String(tabs[i].frame)) << tabs[i].caption;
        EXPECT_EQ(stored("Settings", "Tab"), QString::number(i + 1)) << tabs[i].caption;
    }
}

// Restoring writes the pair back to the store. If it ended on option 0, the keys would turn into
// True/False and the user's choice would be lost, so both the buttons and the keys are checked.
TEST_F(MainWindowTest, KontaktpunkteStoredAsLastChoiceStaysSelected)
{
    store("Kopieren", "Obj_Kopieren0", "False");
    store("Kopieren", "Obj_Kopieren1", "True");
    showWindow();
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_Obj_kopieren(1)"))->isChecked());
    EXPECT_FALSE(find<QRadioButton>(QStringLiteral("Option_Obj_kopieren(0)"))->isChecked());
    EXPECT_EQ(stored("Kopieren", "Obj_Kopieren0"), QStringLiteral("False"));
    EXPECT_EQ(stored("Kopieren", "Obj_Kopieren1"), QStringLiteral("True"));

    // A click on the other option writes both keys at once.
    find<QRadioButton>(QStringLiteral("Option_Obj_kopieren(0)"))->click();
    EXPECT_EQ(stored("Kopieren", "Obj_Kopieren0"), QStringLiteral("True"));
    EXPECT_EQ(stored("Kopieren", "Obj_Kopieren1"), QStringLiteral("False"));
}

// Uses values that differ from the defaults, so a control that was not restored shows up. The tab
// "4" must become index 3, and "EEP5 Plugin4" must become version 5.8.
TEST_F(MainWindowTest, StoredSettingsAreRestoredIntoTheirControls)
{
    store("Settings", "Tab", "4");
    store("Settings", "OnTop", "1");
    store("Settings", "EEPversion", "EEP5 Plugin4");
    store("Gleisverb", "Anzahl_Winkel", "3");
    store("Modellkatalog", "Qualität", "37");
    store("Modellkatalog", "Achsen", "1");
    store("Modellkatalog", "Bilder", "0");
    // Written in lower case on purpose: the program itself stores "False", but reading must accept
    // this spelling too and select Option_DB(0).
    store("DB", "Abfrage", "false");
    store("DB", "Update", "1");
    showWindow();
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Landschaft"));
    EXPECT_EQ(tabStrip()->currentIndex(), 3);
    // The window flag is checked, not the check box, because the setting has to take effect and
    // not just be displayed.
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(state.eepVersion, (EepVersion{5, 8}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Gleisverb_Radius_winkel"))->text(),
              QStringLiteral("Kurvenwinkel 3x:"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Modellkatalog_Qualitaet"))->text(),
              QStringLiteral("Bildqualität: 37"));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("Check_Modellkatalog_Achsen"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("Check_Modellkatalog_Bilder"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(0)"))->isChecked());
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("Check_DB_Update"))->isChecked());
}

// A value out of range leads to the default and not to the nearest limit: tab 9 gives the first
// tab, not the seventh, and a count of 11 gives 1, although 10 is accepted.
TEST_F(MainWindowTest, UnusableStoredValuesFallBackToTheirDefaults)
{
    store("Settings", "Tab", "9");
    store("Settings", "EEPversion", "EEP9");
    store("Gleisverb", "Anzahl_Winkel", "11");
    store("Modellkatalog", "Qualität", "viel");
    // Check boxes are stored as 0 or 1; a 2 is neither, so the box keeps its default, which is
    // checked.
    store("Modellkatalog", "Katalog1", "2");
    store("DB", "Abfrage", "vielleicht");
    // An installed version for "Auto" to find. The value has 6 in its upper 16 bits and 0 in the
    // lower ones, and must come out as version 6.0.
    registry.putValue(Reg::HKEY_CLASSES_ROOT, EepInstallation::kEepKey, QStringLiteral("Version"),
                      RegData::dword(0x00060000));
    showWindow();
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Ueberlandl"));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("Combo_EEPversion"))->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(stored("Settings", "EEPversion"), QStringLiteral("Auto"));
    // Shows that the fallback from "EEP9" to "Auto" was carried out and not just displayed: the
    // version now comes from the registry.
    EXPECT_EQ(state.eepVersion, (EepVersion{6, 0}));
    EXPECT_EQ(find<QScrollBar>(QStringLiteral("VScroll_Gleisverb_Radius_winkel"))->value(), 1);
    EXPECT_EQ(find<QSlider>(QStringLiteral("Slider_Modellkatalog_Qualitaet"))->value(), 100);
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("Check_Modellkatalog_Katalog1"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(1)"))->isChecked());
}

// The guard measures from the last switch that was carried out. The strip itself is not held back,
// so strip and frame may disagree until the next event that runs the switch.
TEST_F(MainWindowTest, ASecondSwitchWithinOneSecondIsDropped)
{
    showWindow();
    clock.advance(2.0);
    pressTab(2);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Gleis_dup"));
    EXPECT_EQ(stored("Settings", "Tab"), QStringLiteral("3"));

    // Only 0.4 seconds after the accepted switch to tab 2, so this press moves the strip but
    // changes neither the frame nor the stored tab.
    clock.advance(0.4);
    pressTab(4);
    EXPECT_EQ(tabStrip()->currentIndex(), 4);                      // the strip shows the new tab ...
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Gleis_dup"));  // ... the old frame stays
    EXPECT_EQ(stored("Settings", "Tab"), QStringLiteral("3"));

    // Now 1.4 seconds after the accepted switch, so the guard is open again.
    clock.advance(1.0);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // The focus event carries no tab of its own. The handling takes the strip's current index, 4,
    // and so catches up on the dropped switch: Frame_Signal is shown and "5" is stored.
    QCoreApplication::sendEvent(tabStrip(), &focus);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Signal"));
    EXPECT_EQ(stored("Settings", "Tab"), QStringLiteral("5"));
}

// The database is checked on entering either of the two tabs that need it, and their start buttons
// stay disabled while the check fails.
TEST_F(MainWindowTest, DatabaseTabsReportAMissingDatabaseAndStayLocked)
{
    // The folder exists but holds no database, so the message is about the file and not about the
    // folder.
    store("DB", "path", commonAppData.path());
    showWindow();
    clock.advance(2.0);
    pressTab(6);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_DB"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_DB_Info"))->text(), QStringLiteral("Datenbank existiert nicht"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("Command_DB_Abfrage"))->isEnabled());

    clock.advance(2.0);
    pressTab(5);
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Modellkatalog_Info"))->text(),
              QStringLiteral("Datenbank existiert nicht"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("Command_Modellkatalog"))->isEnabled());

    // A file the program cannot verify does not unlock the query either.
    QFile file(QDir(commonAppData.path()).filePath(QStringLiteral("Trassomat.mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Existing but unreadable content must give another message than a missing file, so the user
    // knows which of the two it is.
    file.write("not a database");
    file.close();
    // Entering the tab again is what repeats the check. Were the press dropped by the guard, the
    // label would still say that the database does not exist.
    clock.advance(2.0);
    pressTab(6);
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_DB_Info"))->text(),
              QStringLiteral("Datenbank lässt sich nicht öffnen"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("Command_DB_Abfrage"))->isEnabled());
}

// Neither choosing a folder nor building a database goes through a tab switch, so the result must
// appear although the clock is not moved on anywhere in this test.
TEST_F(MainWindowTest, ANewDatabaseFolderAndTheEndOfABuildAreCheckedAtOnce)
{
    store("Settings", "Tab", "7");
    showWindow();
    auto* info = find<QLabel>(QStringLiteral("Label_DB_Info"));
    EXPECT_EQ(info->text(), QStringLiteral("Datenbank existiert nicht"));

    // Within the second after the tab switch: the guard is for the click and the focus of one tab click only.
    QFile file(QDir(commonAppData.path()).filePath(QStringLiteral("Trassomat.mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    // Queues the answer to the folder dialog before the click that opens it; the recording dialogs
    // hand it out in place of a user's choice.
    dialogs.folders.enqueue(commonAppData.path());
    find<QPushButton>(QStringLiteral("Command_DB_Speicherort"))->click();
    EXPECT_EQ(info->text(), QStringLiteral("Datenbank lässt sich nicht öffnen"));

    // The unusable file has to go first, so that the sound database found afterwards can only come
    // from the build.
    ASSERT_TRUE(file.remove());
    find<QPushButton>(QStringLiteral("Command_DB_Create"))->click();
    // Empty text is the good case here: the label speaks only when the check finds a problem, and
    // the query button is released along with it.
    EXPECT_EQ(info->text(), QString());  // built and found sound
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("Command_DB_Abfrage"))->isEnabled());
}

// No "path" is stored, so the folder must be derived from the common data folder. An empty file is
// enough, because "cannot be opened" proves the place was right where "does not exist" would prove
// it wrong.
TEST_F(MainWindowTest, DefaultDatabaseFolderIsTheProgramsDataFolder)
{
    const QString folder = commonAppData.path() + QStringLiteral("/Tannwald/Trassomat");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/Trassomat.mdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    store("Settings", "Tab", "7");
    showWindow();
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_DB_Info"))->text(),
              QStringLiteral("Datenbank lässt sich nicht öffnen"));  // found the file, unlike a missing one
}

// The order is the point: a close before "Beenden" is refused and leaves the window visible
// without asking to quit, and the same call succeeds once the button has been clicked.
TEST_F(MainWindowTest, OnlyBeendenEndsTheProgram)
{
    showWindow();
    QSignalSpy quit(window.get(), &Form1::quitRequested);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(quit.count(), 0);
    find<QPushButton>(QStringLiteral("Command_End"))->click();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, HelpAndLogoOpenTheirDocuments)
{
    // Must be stored before the window is shown, since the label and the logo's behaviour are set
    // from it then.
    store("Settings", "Homepage", "https://example.net/eep/");
    showWindow();
    // The manual beside the program, here one of the test's own.
    EXPECT_EQ(window->helpDocument(), AppFolder() + QStringLiteral("trassomat.pdf"));
    QTemporaryDir folder;
    const QString manual = folder.filePath(QStringLiteral("trassomat.pdf"));
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement. Help looks for the file before opening it, but its content does not matter
    // here.
    QFile(manual).open(QIODevice::WriteOnly);
    window->setHelpDocument(manual);
    // The label shows the host name alone, while a click on the logo opens the full address with
    // its path.
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_tannwald"))->text(), QStringLiteral("example.net"));
    find<QPushButton>(QStringLiteral("Command_Help"))->click();
    QTest::mouseClick(find<QLabel>(QStringLiteral("picIcon")), Qt::LeftButton);
    // The list keeps the order of the requests: first the manual from the button, then the home
    // page from the logo.
    EXPECT_EQ(dialogs.documents,
              (QStringList{manual, QStringLiteral("https://example.net/eep/")}));
    EXPECT_TRUE(AppFolder().endsWith(QDir::separator()));
    EXPECT_EQ(find<QLabel>(QStringLiteral("picIcon"))->cursor().shape(), Qt::UpArrowCursor);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Two failures with different texts: the manual is missing, or it exists and the desktop cannot
// open it.
TEST_F(MainWindowTest, HelpSaysWhyWhenTheManualDoesNotOpen)
{
    showWindow();
    // No manual beside the program.
    QTemporaryDir folder;
    const QString manual = folder.filePath(QStringLiteral("trassomat.pdf"));
    window->setHelpDocument(manual);
    find<QPushButton>(QStringLiteral("Command_Help"))->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(QDir::toNativeSeparators(manual)));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    // With the file missing, the desktop is not even asked to open it.
    EXPECT_TRUE(dialogs.documents.isEmpty());

    // A manual that no program on the desktop takes.
    QFile(manual).open(QIODevice::WriteOnly);
    // Makes the recording dialogs report that opening failed. The request itself is still
    // recorded, which is why the manual appears in the list at the end.
    dialogs.documentsOpen = false;
    find<QPushButton>(QStringLiteral("Command_Help"))->click();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("lässt sich nicht öffnen")));

    // Without a home page the logo is only a picture.
    QTest::mouseClick(find<QLabel>(QStringLiteral("picIcon")), Qt::LeftButton);
    // Still the two messages from before: the click on the logo neither opened anything nor
    // complained.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.documents, QStringList{manual});
    EXPECT_NE(find<QLabel>(QStringLiteral("picIcon"))->cursor().shape(), Qt::UpArrowCursor);
}

TEST(MainWindowCaption, ShowsMajorMinorAndTheBuildNumber)
{
    EXPECT_EQ(Form1::captionVersion(QStringLiteral("0.3.0.8")), QStringLiteral("0.3.8"));
    EXPECT_EQ(Form1::captionVersion(QStringLiteral("1.2.3")), QStringLiteral("1.2.3"));
    EXPECT_TRUE(Form1::caption().startsWith(QStringLiteral("Trassomat ")));
}

// The user's way to another tool: the focus sits in a control of the tool
// shown, the window is active, and the user clicks a tab.
TEST_F(MainWindowTest, ClickingATabWhileAControlHasTheFocusSwitches)
{
    startActive();
    // One control inside the tool's frame and two of the fixed row, since the focus may come from
    // either place.
    for (const char* control : {"Text_Abstand_Ueberlandl", "Command_Help", "Combo_EEPversion"}) {
        clock.advance(2.0);
        pressTab(0);
        clock.advance(2.0);
        auto* widget = find<QWidget>(QString::fromLatin1(control));
        widget->setFocus(Qt::MouseFocusReason);
        // Without this the click would start from some other focus and the case would prove
        // nothing.
        ASSERT_TRUE(widget->hasFocus()) << control;
        // A single click brings the strip both the focus and the new tab, within the same guarded
        // second. Whichever arrives first, the outcome has to be the clicked tab and not the one
        // shown before.
        clickTab(3);
        EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Landschaft")) << control;
        EXPECT_EQ(stored("Settings", "Tab"), QStringLiteral("4")) << control;
    }
}

// Focus that returns because the window was activated must be told apart from focus the user moves
// to the strip: the first leaves the tab alone, the second runs its check again.
TEST_F(MainWindowTest, ComingBackToTheWindowDoesNotRepeatTheTabsStartUpWork)
{
    store("DB", "path", commonAppData.path());
    startActive();
    clock.advance(2.0);
    clickTab(6);
    ASSERT_EQ(visibleFrame(), QStringLiteral("Frame_DB"));
    ASSERT_TRUE(tabStrip()->hasFocus());
    auto* info = find<QLabel>(QStringLiteral("Label_DB_Info"));
    // A marker: the database check would overwrite it, so the text tells whether the check has run
    // since.
    info->setText(QStringLiteral("unverändert"));

    // Opens the guard, so that an unchanged label cannot be explained by the switch having been
    // dropped.
    clock.advance(2.0);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(tabStrip()->hasFocus());
    EXPECT_EQ(info->text(), QStringLiteral("unverändert"));

    // The keyboard bringing the focus to the strip still runs it.
    find<QWidget>(QStringLiteral("Check_DB_Update"))->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Steps on until the strip has the focus, wherever the first two keys led. The limit of 30
    // turns an unreachable strip into a failed test instead of an endless loop.
    for (int i = 0; i < 30 && !tabStrip()->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(tabStrip()->hasFocus());
    // The marker is gone, so reaching the strip by keyboard did run the check.
    EXPECT_EQ(info->text(), QStringLiteral("Datenbank existiert nicht"));
}

TEST_F(MainWindowTest, CtrlTabSwitchesToTheNextAndCtrlShiftTabToThePreviousTab)
{
    startActive();
    clock.advance(2.0);
    find<QWidget>(QStringLiteral("Text_Abstand_Ueberlandl"))->setFocus(Qt::MouseFocusReason);
    // Sent to the text box and not to the window, because the shortcut has to work from inside a
    // control that could take the key for itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Gleisverbindung_Radius"));
    EXPECT_EQ(stored("Settings", "Tab"), QStringLiteral("2"));

    clock.advance(2.0);
    // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier. Both forms are tried, and
    // both must go back by one tab.
    QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Ueberlandl"));
    clock.advance(2.0);
    QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_DB"));  // from the first tab round to the last
    EXPECT_EQ(stored("Settings", "Tab"), QStringLiteral("7"));
}

// The user takes a result into EEP, copies something else in another
// program, comes back and clicks the same result box again: the box is
// selected and its value is on the clipboard once more. Coming back alone
// leaves the other program's text there.
TEST_F(MainWindowTest, ClickingAResultBoxAgainAfterAnotherProgramCopiesItAgain)
{
    store("Settings", "Tab", "2");
    startActive();
    QClipboard* clipboard = QApplication::clipboard();
    // The click goes to the native window, with the box's centre converted to window coordinates,
    // so Qt finds the target and moves the focus as it does for a real mouse. Pending events are
    // then processed before the result is checked.
    const auto clickInto = [this](QWidget* box) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, box->mapTo(window.get(), box->rect().center()));
        QCoreApplication::processEvents();
    };
    const struct {
        int tab;
        const char* box;
    } cases[] = {
        {0, "Text_Ergebnis_Ueberlandl(0)"},
        {0, "Text_Ergebnis_Ueberlandl(2)"},
        {1, "Text_Gleisverb_Radius_Erg1"},
    };
    for (const auto& c : cases) {
        // From the other tab, with the focus in one of its boxes.
        clock.advance(2.0);
        // Leaving for the other tab first means the box does not have the focus yet, so the first
        // click is one that brings it.
        clickTab(c.tab == 0 ? 1 : 0);
        find<QLineEdit>(c.tab == 0 ? QStringLiteral("Text_Gleisverb_Radius_x1")
                                   : QStringLiteral("Text_Abstand_Ueberlandl"))
            ->setFocus(Qt::MouseFocusReason);
        clock.advance(2.0);
        clickTab(c.tab);
        auto* box = find<QLineEdit>(QLatin1String(c.box));
        const QString value = box->text();
        // An empty result would make the comparisons with the clipboard and the selection
        // meaningless.
        ASSERT_FALSE(value.isEmpty()) << c.box;

        clickInto(box);
        ASSERT_EQ(clipboard->text(), value) << c.box;

        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        // Set while the other window is active, as another program would do it. Returning to the
        // main window must not replace it.
        clipboard->setText(QStringLiteral("aus dem anderen Programm"));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Lets anything triggered by the activation happen first; otherwise an unwanted copy could
        // come after the check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->hasFocus()) << c.box;
        EXPECT_EQ(clipboard->text(), QStringLiteral("aus dem anderen Programm")) << c.box;

        // The box has had the focus since the window came back, so this click brings no change of
        // focus. Copying must therefore depend on the click itself.
        clickInto(box);
        EXPECT_EQ(clipboard->text(), value) << c.box;
        EXPECT_EQ(box->selectedText(), value) << c.box;

        // And once more without leaving: every click takes the value.
        clipboard->setText(QStringLiteral("anders"));
        clickInto(box);
        EXPECT_EQ(clipboard->text(), value) << c.box;
        EXPECT_EQ(box->selectedText(), value) << c.box;
    }
}

// As on Windows, Enter and Return click the button that has the focus, which
// the user reaches with Tab; check boxes stay with Space.
TEST_F(MainWindowTest, EnterAndReturnClickTheFocusedButton)
{
    store("DB", "path", commonAppData.path());
    startActive();
    QTemporaryDir folder;
    const QString manual = folder.filePath(QStringLiteral("trassomat.pdf"));
    QFile(manual).open(QIODevice::WriteOnly);
    window->setHelpDocument(manual);
    QSignalSpy quit(window.get(), &Form1::quitRequested);
    QWindow* handle = window->windowHandle();
    // Walks the focus chain with real Tab keys, which also proves that the button can be reached
    // that way. After 80 steps it gives up and returns false.
    const auto tabTo = [&](const QString& name) {
        auto* target = find<QWidget>(name);
        for (int i = 0; i < 80 && !target->hasFocus(); ++i)
            QTest::keyClick(handle, Qt::Key_Tab);
        return target->hasFocus();
    };

    const struct {
        int tab;
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Asked before and after the key: first it must be false, then true. The lambdas read the
        // recordings by reference, so they see the state at the time of the call.
        std::function<bool()> clicked;
    } cases[] = {
        {0, "Command_Help", Qt::Key_Return, Qt::NoModifier, [&] { return dialogs.documents.size() == 1; }},
        {6, "Command_DB_Speicherort", Qt::Key_Enter, Qt::KeypadModifier,
         [&] { return dialogs.folderTitles == QStringList{QStringLiteral("Speicherort für die Datenbank wählen")}; }},
        {3, "Command_End", Qt::Key_Return, Qt::NoModifier, [&] { return quit.count() == 1; }},
    };
    for (const auto& c : cases) {
        // From the first tab with the focus in its first box.
        clock.advance(2.0);
        clickTab(0);
        find<QWidget>(QStringLiteral("Text_Abstand_Ueberlandl"))->setFocus(Qt::MouseFocusReason);
        clock.advance(2.0);
        clickTab(c.tab);
        clock.advance(2.0);
        ASSERT_TRUE(tabTo(QLatin1String(c.button))) << c.button;
        // Reaching the button with Tab must not have clicked it already.
        EXPECT_FALSE(c.clicked()) << c.button;
        QTest::keyClick(handle, c.key, c.modifiers);
        EXPECT_TRUE(c.clicked()) << c.button;
    }

    // A check box keeps its state on Enter, and toggles with Space.
    auto* onTop = find<QCheckBox>(QStringLiteral("Check_OnTop"));
    ASSERT_TRUE(tabTo(QStringLiteral("Check_OnTop")));
    QTest::keyClick(handle, Qt::Key_Return);
    EXPECT_FALSE(onTop->isChecked());
    QTest::keyClick(handle, Qt::Key_Space);
    EXPECT_TRUE(onTop->isChecked());
    // Enter with Ctrl or Shift is not a click.
    ASSERT_TRUE(tabTo(QStringLiteral("Command_Help")));
    QTest::keyClick(handle, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(handle, Qt::Key_Return, Qt::ShiftModifier);
    // The one document comes from the first case of the table; neither key combination added
    // another.
    EXPECT_EQ(dialogs.documents.size(), 1);
}

TEST_F(MainWindowTest, AlwaysOnTopAtStartUpLeavesTheWindowWhereItIs)
{
    store("Settings", "OnTop", "1");
    // Shown first and restored by hand, so that the position and the native window can be noted
    // before the setting takes effect.
    makeWindow().show();
    QWindow* handle = window->windowHandle();
    const QPoint before = window->pos();
    window->restoreSettings();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The widget's flag and the native window's flag are separate values. Both must be set, or the
    // window would claim to stay on top without doing so.
    EXPECT_TRUE(handle->flags() & Qt::WindowStaysOnTopHint);
    // The same native window, still shown where it was, and no position forced
    // on it: the window manager, not yet done placing it, keeps its frame on
    // the screen (a forced 0,0 would put the title bar above the screen).
    EXPECT_EQ(window->windowHandle(), handle);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), before);
    // Qt sets this attribute once a program has positioned the window explicitly, so it shows a
    // forced position even where the coordinates happen to match.
    EXPECT_FALSE(window->testAttribute(Qt::WA_Moved));

    find<QCheckBox>(QStringLiteral("Check_OnTop"))->click();
    EXPECT_FALSE(handle->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->pos(), before);
}

// Changes one control after another and reads the store straight after each change, so nothing may
// wait until the program ends.
TEST_F(MainWindowTest, ControlsStoreTheirSettingsWhenChanged)
{
    showWindow();
    auto* onTop = find<QCheckBox>(QStringLiteral("Check_OnTop"));
    onTop->click();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(stored("Settings", "OnTop"), QStringLiteral("1"));
    onTop->click();
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(stored("Settings", "OnTop"), QStringLiteral("0"));

    auto* combo = find<QComboBox>(QStringLiteral("Combo_EEPversion"));
    combo->setCurrentIndex(4);
    // Setting the index from code does not send activated, which Qt reserves for a choice by the
    // user, so the test sends it itself.
    emit combo->activated(4);
    EXPECT_EQ(state.eepVersion, (EepVersion{5, 8}));
    EXPECT_EQ(stored("Settings", "EEPversion"), QStringLiteral("EEP5 Plugin4"));
    // Clears both the stored value and the version, so that the second activation has to do the
    // work again; without this, leftovers from the first would pass the checks.
    settings.SettingDelete(QStringLiteral("Settings"), QStringLiteral("EEPversion"));
    state.eepVersion = {};
    emit combo->activated(4);  // the same entry again sets and stores it again
    EXPECT_EQ(state.eepVersion, (EepVersion{5, 8}));
    EXPECT_EQ(stored("Settings", "EEPversion"), QStringLiteral("EEP5 Plugin4"));

    find<QScrollBar>(QStringLiteral("VScroll_Gleisverb_Radius_winkel"))->setValue(10);
    EXPECT_EQ(stored("Gleisverb", "Anzahl_Winkel"), QStringLiteral("10"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Gleisverb_Radius_winkel"))->text(),
              QStringLiteral("Kurvenwinkel 10x:"));

    find<QSlider>(QStringLiteral("Slider_Modellkatalog_Qualitaet"))->setValue(255);
    EXPECT_EQ(stored("Modellkatalog", "Qualität"), QStringLiteral("255"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Modellkatalog_Qualitaet"))->text(),
              QStringLiteral("Bildqualität: 255"));

    // Names and keys do not follow one from the other, as Check_Modellkatalog_Licht_IDs with its
    // key "Licht" shows, so each pair is listed.
    const struct {
        const char* control;
        const char* section;
        const char* key;
    } checks[] = {
        {"Check_Modellkatalog_Achsen", "Modellkatalog", "Achsen"},
        {"Check_Modellkatalog_Update", "Modellkatalog", "Update"},
        {"Check_Modellkatalog_Licht_IDs", "Modellkatalog", "Licht"},
        {"Check_Modellkatalog_Bilder", "Modellkatalog", "Bilder"},
        {"Check_Modellkatalog_Katalog1", "Modellkatalog", "Katalog1"},
        {"Check_Modellkatalog_Katalog2", "Modellkatalog", "Katalog2"},
        {"Check_DB_Update", "DB", "Update"},
    };
    for (const auto& c : checks) {
        auto* box = find<QCheckBox>(QString::fromLatin1(c.control));
        // Two clicks test both directions whatever the default was, and leave the box as it was
        // found. The expected value is taken from the box itself.
        box->click();
        EXPECT_EQ(stored(c.section, c.key), box->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) << c.control;
        box->click();
        EXPECT_EQ(stored(c.section, c.key), box->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) << c.control;
    }

    // Option_DB(1) is the default, so the other one is clicked first to cause a change. The pair
    // shares one key, stored as True or False and not as 1 or 0 like the check boxes.
    find<QRadioButton>(QStringLiteral("Option_DB(0)"))->click();
    EXPECT_EQ(stored("DB", "Abfrage"), QStringLiteral("False"));
    find<QRadioButton>(QStringLiteral("Option_DB(1)"))->click();
    EXPECT_EQ(stored("DB", "Abfrage"), QStringLiteral("True"));
}
