/*
 * Checks the table that carries values between a dialog's controls and named rows, using a
 * simulated EEP instead of real windows. A row ties a control to a kind, a name and a text:
 * CopyData fills the texts from the dialog, SetData changes them, PasteData writes them back and
 * Click presses one row's control. The tests compare both ends, the row texts and the state of the
 * simulated controls. The simulation also logs the calls it receives, which shows how a result was
 * reached and that user input is blocked and released around writing.
 */
#include "eep/AutoITCopyPaste.h"
#include "SimulatedEep.h"

#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Kontaktpunkt für Fahrzeug: 17");

// A dialog with one control of each kind, open and active.
struct DialogFixture : ::testing::Test {
    // The order of the add calls fixes the control names, which count up per class. Check box,
    // three-state box and push button share the Button count, so inserting one of them earlier
    // would shift the names used by the tests.
    DialogFixture()
    {
        dialog = &eep.addDialog(kTitle);
        dialog->addLabel(QStringLiteral("Verzögerung"));
        dialog->addEdit(QStringLiteral("12,5"));  // Edit1
        dialog->addComboBox({QStringLiteral("Alle"), QStringLiteral("Route A"), QStringLiteral("Route B")}, 1);
        dialog->addCheckBox(QStringLiteral("Umkehr"), true);                     // Button1
        dialog->addThreeState(QStringLiteral("Kupplung vorn"), 2);               // Button2
        dialog->addPushButton(QStringLiteral("OK"), SimControl::Role::Confirm);  // Button3
        dialog->addTrackBar(40, 0, 100);                                         // msctls_trackbar321
        dialog->addTrackBar(7, 0, 100);                                          // msctls_trackbar322
        eep.openDialog(*dialog);
    }

    // Gives rows without texts, for the tests to fill by CopyData or SetData. msctls_trackbar321
    // has no row on purpose of comparison: a test checks that writing leaves it at 40. The OK
    // button is entered as a CheckBox and stands last, since pressing it closes the dialog.
    AutoITCopyPaste fullTable()
    {
        AutoITCopyPaste table(&eep);
        table.add(QStringLiteral("Edit1"), AutoITCopyPaste::Edit, QStringLiteral("Geschwindigkeit"));
        table.add(QStringLiteral("ComboBox1"), AutoITCopyPaste::ComboBox, QStringLiteral("Route"));
        table.add(QStringLiteral("Button1"), AutoITCopyPaste::CheckBox, QStringLiteral("Umkehr"));
        table.add(QStringLiteral("Button2"), AutoITCopyPaste::ThreeState, QStringLiteral("Kupplung vorn"));
        table.add(QStringLiteral("msctls_trackbar322"), AutoITCopyPaste::TrackBar, QStringLiteral("Achse Position"));
        table.add(QStringLiteral("Button3"), AutoITCopyPaste::CheckBox, QStringLiteral("ok"));
        return table;
    }

    SimulatedEep eep;
    // Points to the window that addDialog returned by reference from eep; the fixture does not
    // delete it. Googletest builds a new fixture for each test, so changes to the dialog don't
    // carry over.
    SimWindow* dialog = nullptr;
};

TEST(AutoITCopyPasteRows, LookupsUseTheFirstRowWithTheName)
{
    AutoITCopyPaste table;
    // Names and controls may both repeat. "frei" stands in the second and third rows with
    // different texts, so the result shows which row was used.
    table.add(QStringLiteral("Button3"), AutoITCopyPaste::CheckBox, QStringLiteral("Zugschluss"), QStringLiteral("1"));
    table.add(QStringLiteral("Button3"), AutoITCopyPaste::CheckBox, QStringLiteral("frei"), QStringLiteral("0"));
    table.add(QStringLiteral("Button5"), AutoITCopyPaste::CheckBox, QStringLiteral("frei"), QStringLiteral("1"));

    EXPECT_EQ(table.GetData(QStringLiteral("frei")), QStringLiteral("0"));
    table.SetData(QStringLiteral("frei"), QStringLiteral("x"));
    EXPECT_EQ(table.rows()[1].daten, QStringLiteral("x"));
    EXPECT_EQ(table.rows()[2].daten, QStringLiteral("1"));
    // Exact comparison: case and accents count.
    EXPECT_EQ(table.GetData(QStringLiteral("Frei")), QString());
    // Setting an unknown name is ignored and adds no row, so the table stays at three.
    table.SetData(QStringLiteral("unbekannt"), QStringLiteral("y"));
    EXPECT_EQ(table.rows().size(), 3);
    EXPECT_TRUE(table.exists());
}

TEST(AutoITCopyPasteRows, ATableWithoutRowsDoesNothing)
{
    SimulatedEep eep;
    AutoITCopyPaste table(&eep);
    EXPECT_FALSE(table.exists());
    EXPECT_EQ(table.GetData(QStringLiteral("x")), QString());
    table.SetData(QStringLiteral("x"), QStringLiteral("1"));
    table.CopyData(QString(), QStringLiteral("Pos. X:"));
    table.PasteData(QString(), QStringLiteral("Pos. X:"));
    table.Click(QString(), QStringLiteral("Pos. X:"), QStringLiteral("ok"));
    // With no rows even the blocking of user input is left out, not just the window calls.
    EXPECT_TRUE(eep.calls().isEmpty());
    EXPECT_TRUE(eep.blockInputCalls().isEmpty());
}

TEST(AutoITCopyPasteRows, WithoutAutomationTheWindowOperationsDoNothing)
{
    // Built without an automation, the table must still hold its rows. CopyData leaves the "5"
    // alone here; it does not clear it as it does for a control that is missing from the dialog.
    AutoITCopyPaste table;
    table.add(QStringLiteral("Edit1"), AutoITCopyPaste::Edit, QStringLiteral("x"), QStringLiteral("5"));
    table.CopyData(QString(), QString());
    table.PasteData(QString(), QString());
    table.Click(QString(), QString(), QStringLiteral("x"));
    EXPECT_EQ(table.GetData(QStringLiteral("x")), QStringLiteral("5"));
}

TEST_F(DialogFixture, CopyDataReadsEveryKindAndSkipsUnknownKinds)
{
    AutoITCopyPaste table = fullTable();
    // Edit1 exists in the dialog, so only the unknown kind 5 can be the reason why this row keeps
    // its text.
    table.add(QStringLiteral("Edit1"), 5, QStringLiteral("fremd"), QStringLiteral("bleibt"));
    table.CopyData(kTitle, QString());

    EXPECT_EQ(table.GetData(QStringLiteral("Geschwindigkeit")), QStringLiteral("12,5"));
    // The fixture selects index 1, counted from zero, which is the second entry of the list.
    EXPECT_EQ(table.GetData(QStringLiteral("Route")), QStringLiteral("Route A"));
    EXPECT_EQ(table.GetData(QStringLiteral("Umkehr")), QStringLiteral("1"));
    EXPECT_EQ(table.GetData(QStringLiteral("Kupplung vorn")), QStringLiteral("2"));
    EXPECT_EQ(table.GetData(QStringLiteral("Achse Position")), QStringLiteral("7"));
    // A push button reads as unchecked.
    EXPECT_EQ(table.GetData(QStringLiteral("ok")), QStringLiteral("0"));
    EXPECT_EQ(table.GetData(QStringLiteral("fremd")), QStringLiteral("bleibt"));
    // Reading leaves the dialog as it was, the three-state box included.
    EXPECT_EQ(dialog->control(QStringLiteral("Button2"))->check, 2);
    EXPECT_TRUE(dialog->isOpen());
}

TEST_F(DialogFixture, MissingControlsReadAsNothing)
{
    // The rows start with "alt", so the checks prove that a missing control empties the text
    // instead of leaving the old value. QString() compares equal to an empty string, so null and
    // empty are not told apart here.
    AutoITCopyPaste table(&eep);
    table.add(QStringLiteral("Edit9"), AutoITCopyPaste::Edit, QStringLiteral("a"), QStringLiteral("alt"));
    table.add(QStringLiteral("ComboBox4"), AutoITCopyPaste::ComboBox, QStringLiteral("b"), QStringLiteral("alt"));
    table.add(QStringLiteral("Button9"), AutoITCopyPaste::ThreeState, QStringLiteral("c"), QStringLiteral("alt"));
    table.add(QStringLiteral("msctls_trackbar329"), AutoITCopyPaste::TrackBar, QStringLiteral("d"),
              QStringLiteral("alt"));
    table.CopyData(kTitle, QString());
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")})
        EXPECT_EQ(table.GetData(name), QString()) << name.toStdString();
    // Nothing was clicked in search of the missing box.
    EXPECT_TRUE(eep.callsStartingWith(QStringLiteral("ControlClick")).isEmpty());
}

TEST_F(DialogFixture, PasteDataWritesEveryValueIntoTheDialog)
{
    AutoITCopyPaste table = fullTable();
    table.SetData(QStringLiteral("Geschwindigkeit"), QStringLiteral("80"));
    table.SetData(QStringLiteral("Route"), QStringLiteral("route b"));  // FindString ignores case
    table.SetData(QStringLiteral("Umkehr"), QStringLiteral("0"));
    table.SetData(QStringLiteral("Kupplung vorn"), QStringLiteral("1"));
    table.SetData(QStringLiteral("Achse Position"), QStringLiteral("55"));
    // The OK row gets "0" because any attempt to check this button would press it and close the
    // dialog.
    table.SetData(QStringLiteral("ok"), QStringLiteral("0"));
    table.PasteData(kTitle, QString());

    EXPECT_EQ(dialog->control(QStringLiteral("Edit1"))->text, QStringLiteral("80"));
    // EEP takes a typed value over when the field is clicked.
    EXPECT_EQ(dialog->control(QStringLiteral("Edit1"))->clicks, 1);
    EXPECT_EQ(dialog->control(QStringLiteral("ComboBox1"))->value(), QStringLiteral("Route B"));
    // Selecting an entry must also notify the dialog, once, and the track bar below must be
    // repainted once after its position is set.
    EXPECT_EQ(dialog->control(QStringLiteral("ComboBox1"))->selectionNotifications, 1);
    EXPECT_EQ(dialog->control(QStringLiteral("Button1"))->check, 0);
    EXPECT_EQ(dialog->control(QStringLiteral("Button2"))->check, 1);
    EXPECT_EQ(dialog->control(QStringLiteral("msctls_trackbar322"))->position, 55);
    EXPECT_EQ(dialog->control(QStringLiteral("msctls_trackbar322"))->repaints, 1);
    EXPECT_EQ(dialog->control(QStringLiteral("msctls_trackbar321"))->position, 40);
    // Writing "0" into a push button leaves it alone: the dialog is still open.
    EXPECT_TRUE(dialog->isOpen());
    // The list records the arguments in order: 1 blocks user input, 0 releases it. One pair covers
    // the whole table, not one pair per row.
    EXPECT_EQ(eep.blockInputCalls(), (QList<int>{1, 0}));
}

TEST_F(DialogFixture, AComboValueTheTargetDoesNotOfferLeavesItsChoice)
{
    AutoITCopyPaste table(&eep);
    table.add(QStringLiteral("ComboBox1"), AutoITCopyPaste::ComboBox, QStringLiteral("Route"),
              QStringLiteral("Route Z"));
    table.PasteData(kTitle, QString());
    EXPECT_EQ(dialog->control(QStringLiteral("ComboBox1"))->value(), QStringLiteral("Route A"));
    // When the entry isn't found, no notification may be sent either, as the dialog would
    // otherwise react to a choice that was not made.
    EXPECT_EQ(dialog->control(QStringLiteral("ComboBox1"))->selectionNotifications, 0);
}

TEST_F(DialogFixture, ThreeStateBoxesReadAndWriteEveryState)
{
    SimControl& box = *dialog->control(QStringLiteral("Button2"));
    // All nine pairs of start and target state are tried, with 0 unchecked, 1 checked and 2
    // indeterminate.
    for (int from = 0; from < 3; ++from) {
        box.check = from;
        AutoITCopyPaste reader(&eep);
        reader.add(QStringLiteral("Button2"), AutoITCopyPaste::ThreeState, QStringLiteral("t"));
        reader.CopyData(kTitle, QString());
        EXPECT_EQ(reader.GetData(QStringLiteral("t")), QString::number(from));
        EXPECT_EQ(box.check, from) << "reading must leave the box as it was";

        for (int to = 0; to < 3; ++to) {
            // The write before this one changed the box, so the start state has to be set again
            // for each target.
            box.check = from;
            AutoITCopyPaste writer(&eep);
            writer.add(QStringLiteral("Button2"), AutoITCopyPaste::ThreeState, QStringLiteral("t"),
                       QString::number(to));
            writer.PasteData(kTitle, QString());
            EXPECT_EQ(box.check, to) << "from " << from << " to " << to;
        }
    }
}

TEST_F(DialogFixture, WritingUncheckedIntoAnIndeterminateBoxGoesThroughChecked)
{
    SimControl& box = *dialog->control(QStringLiteral("Button2"));
    box.check = 2;
    AutoITCopyPaste table(&eep);
    table.add(QStringLiteral("Button2"), AutoITCopyPaste::ThreeState, QStringLiteral("t"), QStringLiteral("0"));
    table.PasteData(kTitle, QString());
    const QStringList commands = eep.callsStartingWith(QStringLiteral("ControlCommand"));
    // Check clicks the indeterminate box to unchecked, the second Check to checked.
    EXPECT_EQ(commands.filter(QStringLiteral("|Check|")).size(), 2);
    const QStringList clicks = eep.callsStartingWith(QStringLiteral("ControlClick"));
    // One call with a click count of 2 finishes the job. Traced from the start, the box goes from
    // 2 to 0 and to 1 by the two Checks, then by the two clicks to 2 and back to 0.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_TRUE(clicks[0].endsWith(QStringLiteral("|left|2)")));
    EXPECT_EQ(box.check, 0);
}

TEST_F(DialogFixture, ABoxThatNeverReportsCheckedDoesNotHoldUpTheWriting)
{
    AutoITCopyPaste table(&eep);
    // A label cannot be checked: the loop gives up and the next row is written.
    table.add(QStringLiteral("Static1"), AutoITCopyPaste::ThreeState, QStringLiteral("t"), QStringLiteral("2"));
    table.add(QStringLiteral("Edit1"), AutoITCopyPaste::Edit, QStringLiteral("e"), QStringLiteral("3"));
    table.PasteData(kTitle, QString());
    // Three attempts are the limit for a control that doesn't become checked. After that no clicks
    // are sent, as the number of clicks is only right when starting from checked.
    EXPECT_EQ(eep.callsStartingWith(QStringLiteral("ControlCommand")).filter(QStringLiteral("|Check|")).size(), 3);
    EXPECT_EQ(dialog->control(QStringLiteral("Static1"))->clicks, 0);
    EXPECT_EQ(dialog->control(QStringLiteral("Edit1"))->text, QStringLiteral("3"));
    EXPECT_EQ(eep.blockInputCalls(), (QList<int>{1, 0}));
}

TEST_F(DialogFixture, TrackBarValuesAreReadAsBasicNumbersAndRounded)
{
    // daten is the row's text and position is where the bar must stand after writing it. "&H1A" is
    // read as hexadecimal, 1 * 16 + 10 = 26, and "1e1" as 10.
    struct Case {
        const char* daten;
        int position;
    } cases[] = {
        {"37,6", 37},                                                       // the comma ends the number
        {"37.6", 38}, {"36.5", 36}, {"37.5", 38},                           // halves to even
        {" 4 2", 42},                                                       // blanks are ignored
        {"", 0},      {"abc", 0},   {"1e1", 10},  {"&H1A", 26}, {"-5", 0},  // the track bar holds its minimum
        {"250", 100},                                                       // and its maximum
    };
    SimControl& bar = *dialog->control(QStringLiteral("msctls_trackbar321"));
    for (const Case& c : cases) {
        // 50 is not the expected position of any case, so a write that didn't happen would show
        // up.
        bar.position = 50;
        AutoITCopyPaste table(&eep);
        table.add(QStringLiteral("msctls_trackbar321"), AutoITCopyPaste::TrackBar, QStringLiteral("w"),
                  QString::fromUtf8(c.daten));
        table.PasteData(kTitle, QString());
        EXPECT_EQ(bar.position, c.position) << c.daten;

        // Reading back replaces the text with the position the bar really took: "250" comes back
        // as "100" and "abc" as "0".
        table.CopyData(kTitle, QString());
        EXPECT_EQ(table.GetData(QStringLiteral("w")), QString::number(c.position));
    }
}

TEST(AutoITCopyPasteNumbers, PositionsAndHandles)
{
    // Values beyond the range of a 32-bit int stop at its ends and don't wrap around.
    EXPECT_EQ(AutoITCopyPaste::trackBarPosition(QStringLiteral("99999999999")), 2147483647);
    // The smallest int is written as a subtraction because 2147483648 alone doesn't fit into an
    // int.
    EXPECT_EQ(AutoITCopyPaste::trackBarPosition(QStringLiteral("-99999999999")), -2147483647 - 1);
    EXPECT_EQ(AutoITCopyPaste::trackBarPosition(QStringLiteral("-2.5")), -2);
    EXPECT_EQ(AutoITCopyPaste::handleValue(QStringLiteral("000A0B2C")), 0x000A0B2C);
    // With the top bit set the same 32 bits read as a negative number, here -65520, and that is a
    // valid handle.
    EXPECT_EQ(AutoITCopyPaste::handleValue(QStringLiteral("FFFF0010")), qint32(0xFFFF0010u));
    // A 64-bit process gives 16 digits; the handle is in the lower 32 bits.
    EXPECT_EQ(AutoITCopyPaste::handleValue(QStringLiteral("00000000000A0B2C")), 0x000A0B2C);
    // Text that is no handle gives nullopt, which keeps it apart from any number, including 0 and
    // negative ones.
    EXPECT_EQ(AutoITCopyPaste::handleValue(QString()), std::nullopt);
    EXPECT_EQ(AutoITCopyPaste::handleValue(QStringLiteral("xyz")), std::nullopt);
}

TEST(AutoITCopyPasteHandles, TrackBarsWithTheTopBitOfTheHandleSetWork)
{
    SimulatedEep eep;
    // This has to come before addDialog and addTrackBar, so that the handles given out to them
    // start in the upper range. As a signed 32-bit number 0xFFFF0000 is -65536, so code that took
    // negative handles for errors would fail here.
    eep.setNextHandle(0xFFFF0000u);
    SimWindow& dialog = eep.addDialog(kTitle);
    dialog.addTrackBar(12, 0, 100);
    eep.openDialog(dialog);
    AutoITCopyPaste table(&eep);
    table.add(QStringLiteral("msctls_trackbar321"), AutoITCopyPaste::TrackBar, QStringLiteral("w"));
    table.CopyData(kTitle, QString());
    EXPECT_EQ(table.GetData(QStringLiteral("w")), QStringLiteral("12"));
    table.SetData(QStringLiteral("w"), QStringLiteral("60"));
    table.PasteData(kTitle, QString());
    EXPECT_EQ(dialog.control(QStringLiteral("msctls_trackbar321"))->position, 60);
}

TEST_F(DialogFixture, ClickPressesTheFirstNamedRowsControl)
{
    AutoITCopyPaste table = fullTable();
    // A name without a row presses nothing, so the dialog is still open for the real click below.
    table.Click(kTitle, QString(), QStringLiteral("gibt es nicht"));
    EXPECT_TRUE(dialog->isOpen());
    table.Click(kTitle, QString(), QStringLiteral("ok"));
    EXPECT_EQ(dialog->state(), SimWindow::State::Confirmed);
    EXPECT_EQ(dialog->timesConfirmed(), 1);
}

TEST_F(DialogFixture, PasteDataReleasesInputAlsoWhenTheDialogClosesHalfway)
{
    AutoITCopyPaste table(&eep);
    // The order of the rows matters: the button comes first, so the dialog is gone when the turn
    // of Edit1 comes.
    table.add(QStringLiteral("Button3"), AutoITCopyPaste::CheckBox, QStringLiteral("ok"), QStringLiteral("1"));
    table.add(QStringLiteral("Edit1"), AutoITCopyPaste::Edit, QStringLiteral("e"), QStringLiteral("9"));
    // "Check" on a push button presses it: the dialog closes before the next row.
    table.PasteData(kTitle, QString());
    EXPECT_EQ(dialog->state(), SimWindow::State::Confirmed);
    // The "9" must not arrive; the field keeps the text from the fixture.
    EXPECT_EQ(dialog->control(QStringLiteral("Edit1"))->text, QStringLiteral("12,5"));
    EXPECT_FALSE(eep.inputBlocked());
    EXPECT_EQ(eep.blockInputCalls(), (QList<int>{1, 0}));
}

}  // namespace
