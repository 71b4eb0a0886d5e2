// The simulated EEP stands in for EEP and the automation library in every
// EEP command test, so its window matching and controls are held to the
// library's rules here.

#include "EepUserDialogs.h"
#include "SimulatedEep.h"

#include <gtest/gtest.h>

namespace {

// Mode 1 is in force at the start and compares from a title's first character, mode 2 accepts the
// text anywhere in it, and mode 3 wants the whole title. "Eisenbahn.exe" is asked before and after
// the switch to 2, so its change from 0 to 1 comes from the mode alone.
TEST(SimulatedEepWindows, TitlesMatchAtTheStartUntilTheModeSaysAnywhere)
{
    SimulatedEep eep;
    SimWindow& contact = eep.addDialog(QStringLiteral("Kontaktpunkt für Signal: 0012"));
    eep.openDialog(contact);

    EXPECT_EQ(eep.WinExists(QStringLiteral("EEP - Eisenbahn.exe"), QString()), 1);
    EXPECT_EQ(eep.WinExists(QStringLiteral("Eisenbahn.exe"), QString()), 0);
    EXPECT_EQ(eep.WinExists(QStringLiteral("ontaktpunkt"), QString()), 0);
    // Opt answers with the mode it replaces: 1 here shows what was in force above, and 2 at the
    // next switch shows that this call took effect.
    EXPECT_EQ(eep.Opt(QStringLiteral("WinTitleMatchMode"), 2), 1);
    EXPECT_EQ(eep.WinExists(QStringLiteral("Eisenbahn.exe"), QString()), 1);
    EXPECT_EQ(eep.WinGetTitle(QStringLiteral("ontaktpunkt"), QString()), contact.title);
    // Case counts in both modes.
    EXPECT_EQ(eep.WinExists(QStringLiteral("eisenbahn.exe"), QString()), 0);
    EXPECT_EQ(eep.Opt(QStringLiteral("WinTitleMatchMode"), 3), 2);
    EXPECT_EQ(eep.WinExists(QStringLiteral("Kontaktpunkt für Signal"), QString()), 0);
    EXPECT_EQ(eep.WinExists(contact.title, QString()), 1);
}

TEST(SimulatedEepWindows, AnEmptyTitleMatchesByTextAndBothEmptyMeanTheActiveWindow)
{
    SimulatedEep eep;
    SimWindow& dialog = eep.addDialog(QStringLiteral("Gleis-Eigenschaften"));
    dialog.addLabel(QStringLiteral("Pos. X:"));
    dialog.addLabel(QStringLiteral("Startposition"));
    EXPECT_EQ(eep.WinExists(QString(), QStringLiteral("Pos. X:")), 0) << "a closed dialog is no window";
    eep.openDialog(dialog);
    // Makes the program's own window the active one, on which the last expectation depends: with
    // title and text both empty the active window is found, not the dialog that is open.
    eep.WinActivate(QStringLiteral("Trassomat"), QString());

    EXPECT_EQ(eep.WinGetTitle(QString(), QStringLiteral("Pos. X:")), dialog.title);
    EXPECT_EQ(eep.WinExists(dialog.title, QStringLiteral("Startposition")), 1);
    EXPECT_EQ(eep.WinExists(dialog.title, QStringLiteral("Signal")), 0);
    EXPECT_EQ(eep.WinGetTitle(QString(), QString()), SimulatedEep::ownMainTitle());
}

// The same call is made with and without an open dialog and activates a different window each
// time, so code that names EEP's main window can't assume that this very window is active
// afterwards.
TEST(SimulatedEepWindows, ActivatingEepsMainWindowActivatesItsOpenDialog)
{
    SimulatedEep eep;
    SimWindow& dialog = eep.addDialog(QStringLiteral("Gleis-Eigenschaften"));
    dialog.addPushButton(QStringLiteral("Abbrechen"), SimControl::Role::Cancel);
    eep.WinActivate(QStringLiteral("EEP - Eisenbahn.exe"), QString());
    EXPECT_EQ(eep.activeWindow(), &eep.eepMainWindow());

    eep.openDialog(dialog);
    // Moves the focus away from EEP first. Otherwise the dialog might be active merely from having
    // been opened, and the next call would prove nothing.
    eep.WinActivate(QStringLiteral("Trassomat"), QString());
    eep.WinActivate(QStringLiteral("EEP - Eisenbahn.exe"), QString());
    EXPECT_EQ(eep.activeWindow(), &dialog);

    eep.ControlClick(dialog.title, QString(), QStringLiteral("Button1"), QStringLiteral("LEFT"), 1);
    EXPECT_EQ(dialog.state(), SimWindow::State::Cancelled);
    EXPECT_EQ(eep.activeWindow(), &eep.eepMainWindow());
}

// Time is the simulated clock, which the waits move: one that fails costs its full timeout, one
// that succeeds only the seconds until the window is active. After the first four waits the clock
// stands at 15, 15, 30 and 33.
TEST(SimulatedEepWindows, WaitingMovesTheClockAndTheUserActsAsScripted)
{
    SimulatedEep eep;
    EepUserDialogs user(eep);
    SimWindow& early = eep.addDialog(QStringLiteral("Früh"));
    SimWindow& late = eep.addDialog(QStringLiteral("Spät"));
    eep.whenPrompted(QStringLiteral("erste"), &early);
    // The 18 is a delay in seconds counted from the prompt. That prompt comes at 15, so the dialog
    // opens at 33.
    eep.whenPrompted(QStringLiteral("zweite"), &late, 18);
    // A null window scripts a user who confirms the prompt but opens nothing, so the wait after it
    // has to run out.
    eep.whenPrompted(QStringLiteral("dritte"), nullptr);

    user.message(QStringLiteral("erste"), UserDialogs::Icon::None, UserDialogs::Buttons::Ok);
    EXPECT_TRUE(early.isOpen());
    EXPECT_EQ(eep.activeWindow(), &eep.ownWindow()) << "confirming the prompt returns to the program";
    EXPECT_EQ(eep.WinWaitActive(QStringLiteral("Früh"), QString(), 15), 0) << "nobody activated EEP";
    EXPECT_DOUBLE_EQ(eep.now(), 15);
    eep.WinActivate(QStringLiteral("EEP - Eisenbahn.exe"), QString());
    EXPECT_EQ(eep.WinWaitActive(QStringLiteral("Früh"), QString(), 15), 1);
    EXPECT_DOUBLE_EQ(eep.now(), 15);
    eep.ControlClick(QStringLiteral("Früh"), QString(), QStringLiteral("Button1"), QStringLiteral("LEFT"), 1);

    user.message(QStringLiteral("zweite"), UserDialogs::Icon::None, UserDialogs::Buttons::Ok);
    EXPECT_FALSE(late.isOpen());
    EXPECT_EQ(eep.WinWaitActive(QStringLiteral("Spät"), QString(), 15), 0);
    EXPECT_DOUBLE_EQ(eep.now(), 30);
    // This wait could last until 50 but returns at 33, when the dialog opens. No WinActivate comes
    // in between, unlike for the first dialog.
    EXPECT_EQ(eep.WinWaitActive(QStringLiteral("Spät"), QString(), 20), 1);
    EXPECT_DOUBLE_EQ(eep.now(), 33);

    user.message(QStringLiteral("dritte"), UserDialogs::Icon::None, UserDialogs::Buttons::Ok);
    EXPECT_EQ(eep.WinWaitActive(QString(), QStringLiteral("Pos. X:"), 15), 0);
    ASSERT_EQ(eep.waits().size(), 5);
    EXPECT_EQ(eep.waits()[3].timeoutSeconds, 20);
}

// A control's name is its window class followed by its number within that class, counted from 1.
// The trackbar class itself ends in 32, so "msctls_trackbar321" is the first trackbar. The two
// classes in between do not affect the number of the second one.
TEST(SimulatedEepControls, ControlsAreNamedByClassAndInstanceInCreationOrder)
{
    SimulatedEep eep;
    SimWindow& dialog = eep.addDialog(QStringLiteral("Kontaktpunkt für Immobilien"));
    dialog.addTrackBar(1);
    dialog.addCheckBox(QStringLiteral("Feuer"));
    dialog.addEdit(QStringLiteral("a"));
    dialog.addTrackBar(2);
    dialog.addEdit(QStringLiteral("b"));
    EXPECT_EQ(dialog.controlNames(),
              (QStringList{QStringLiteral("msctls_trackbar321"), QStringLiteral("Button1"), QStringLiteral("Edit1"),
                           QStringLiteral("msctls_trackbar322"), QStringLiteral("Edit2")}));
    EXPECT_EQ(dialog.control(QStringLiteral("msctls_trackbar322"))->position, 2);
    EXPECT_EQ(dialog.control(QStringLiteral("Edit3")), nullptr);
    eep.openDialog(dialog);
    EXPECT_EQ(eep.ControlGetText(dialog.title, QString(), QStringLiteral("Edit2")), QStringLiteral("b"));
    // A name that fits no control gives an empty string. For the text that looks like an empty
    // field; the handle tells the difference, with 8 characters for a control that exists.
    EXPECT_EQ(eep.ControlGetText(dialog.title, QString(), QStringLiteral("Edit9")), QString());
    EXPECT_EQ(eep.ControlGetHandle(dialog.title, QString(), QStringLiteral("Edit9")), QString());
    EXPECT_EQ(eep.ControlGetHandle(dialog.title, QString(), QStringLiteral("Button1")).size(), 8);
}

TEST(SimulatedEepControls, BoxesAndCombosBehaveLikeTheRealControls)
{
    SimulatedEep eep;
    SimWindow& dialog = eep.addDialog(QStringLiteral("Gleis"));
    // These references are used after more controls have been added, so the dialog must keep its
    // controls in place while it grows.
    SimControl& three = dialog.addThreeState(QStringLiteral("Verbindung"));
    SimControl& box = dialog.addCheckBox(QStringLiteral("Elektrifizierung"));
    SimControl& combo = dialog.addComboBox({QStringLiteral("Länge + Kurvenradius"), QStringLiteral("Winkel + Länge")});
    eep.openDialog(dialog);
    const QString t = dialog.title;

    QStringList cycle;
    for (int i = 0; i < 4; ++i) {
        // Each entry joins the stored state with the IsChecked answer from before the click, so
        // "20" means that state 2 was answered with 0.
        cycle.append(QString::number(three.check) + eep.ControlCommand(t, QString(), QStringLiteral("Button1"),
                                                                       QStringLiteral("IsChecked"), QString()));
        eep.ControlClick(t, QString(), QStringLiteral("Button1"), QStringLiteral("LEFT"), 1);
    }
    // unchecked -> checked -> indeterminate -> unchecked; only "checked" reads 1
    EXPECT_EQ(cycle,
              (QStringList{QStringLiteral("00"), QStringLiteral("11"), QStringLiteral("20"), QStringLiteral("00")}));

    // Check sets a state where a click would toggle it: the second call finds the box checked and
    // does nothing, which leaves one click, not two.
    eep.ControlCommand(t, QString(), QStringLiteral("Button2"), QStringLiteral("Check"), QString());
    eep.ControlCommand(t, QString(), QStringLiteral("Button2"), QStringLiteral("Check"), QString());
    EXPECT_EQ(box.check, 1);
    EXPECT_EQ(box.clicks, 1);

    // FindString wants the whole entry, ignoring case, and answers with its index from 0 as text.
    // A mere beginning such as "Winkel" finds nothing here, yet is enough for SelectString below.
    EXPECT_EQ(eep.ControlCommand(t, QString(), QStringLiteral("ComboBox1"), QStringLiteral("FindString"),
                                 QStringLiteral("winkel + länge")),
              QStringLiteral("1"));
    EXPECT_EQ(eep.ControlCommand(t, QString(), QStringLiteral("ComboBox1"), QStringLiteral("FindString"),
                                 QStringLiteral("Winkel")),
              QString());
    eep.ControlCommand(t, QString(), QStringLiteral("ComboBox1"), QStringLiteral("SelectString"),
                       QStringLiteral("Winkel"));
    EXPECT_EQ(
        eep.ControlCommand(t, QString(), QStringLiteral("ComboBox1"), QStringLiteral("GetCurrentSelection"), QString()),
        QStringLiteral("Winkel + Länge"));
    EXPECT_EQ(combo.selectionNotifications, 1);
}

}  // namespace
