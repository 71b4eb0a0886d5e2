/*
 * Exercises the track connection tab against a simulated EEP: values are taken over from two track
 * dialogs, and results are sent into new ones. A test builds a dialog, registers it with
 * whenPrompted() under the prompt it answers, and clicks the button after that. The exchange runs
 * within the click, so the outcome can be checked right behind it. The last test gives the tab no
 * automation and expects messages instead.
 */
#include "EepDialogLayouts.h"
#include "EepTestBench.h"
#include "eep/EepAutomation.h"
#include "geometry/ui/TrackConnectionTab.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kFirstPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des ersten Gleises");
const QString kSecondPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des zweiten Gleises");
const QString kLayPrompt = QStringLiteral("Legen Sie ein Gleis an und öffnen dessen Eigenschaftsfenster");

// An EEP6 track dialog showing x, y, direction, length and curve angle.
void show(SimWindow& dialog, const char* x, const char* y, const char* direction, const char* length)
{
    dialog.control(QStringLiteral("Edit1"))->text = QString::fromLatin1(x);
    dialog.control(QStringLiteral("Edit2"))->text = QString::fromLatin1(y);
    dialog.control(QStringLiteral("Edit5"))->text = QString::fromLatin1(direction);
    dialog.control(QStringLiteral("Edit7"))->text = QString::fromLatin1(length);
    dialog.control(QStringLiteral("Edit6"))->text = QStringLiteral("0");
}

// The bench is declared before the tab, which is built from its state and its EEP. Members are
// destroyed in reverse order, so the tab goes first.
class TrackConnectionEep : public ::testing::Test {
protected:
    // The name has to exist: textBox() returns nullptr for an unknown one, and the result is used
    // at once.
    QString box(const char* name) { return tab.textBox(QString::fromLatin1(name))->text(); }

    EepTestBench bench{EepVersion{6, 0}};
    TrackConnectionTab tab{bench.state, &bench.eep};
};

}  // namespace

TEST_F(TrackConnectionEep, TakingOverFillsBothTracksAndComputesTheConnection)
{
    SimWindow& first = EepDialogLayouts::trackDialog(bench.eep, {6, 0}, QStringLiteral("Gleis 1"));
    SimWindow& second = EepDialogLayouts::trackDialog(bench.eep, {6, 0}, QStringLiteral("Gleis 2"));
    show(first, "0", "0", "0", "60");
    show(second, "100", "120", "270", "60");
    bench.eep.whenPrompted(kFirstPrompt, &first);
    bench.eep.whenPrompted(kSecondPrompt, &second);

    tab.takeOverButton()->click();

    EXPECT_EQ(box("Text_Gleisverb_Radius_x4"), QStringLiteral("100"));
    EXPECT_EQ(box("Text_Gleisverb_Radius_y4"), QStringLiteral("120"));
    EXPECT_EQ(box("Text_Gleisverb_Radius_beta"), QStringLiteral("270"));
    EXPECT_EQ(box("Text_Gleisverb_Radius_l3"), QStringLiteral("60"));
    // The straight tracks end at (60, 0) and (100, 60), and their lines cross at (100, 0). The
    // radius is the shorter way there, 40, and track 2 needs 60 - 40 = 20 more.
    EXPECT_EQ(box("Text_Gleisverb_Radius_Erg1"), QStringLiteral("Kurve hier dran"));
    EXPECT_EQ(box("Text_Gleisverb_Radius_Erg2"), QStringLiteral("20"));
    EXPECT_EQ(box("Text_Gleisverb_Radius_r"), QStringLiteral("40"));
    EXPECT_EQ(box("Text_Gleisverb_Radius_winkel"), QStringLiteral("90"));
    // The user's input has to be free again once the exchange is over.
    EXPECT_FALSE(bench.eep.inputBlocked());
}

TEST_F(TrackConnectionEep, ArrowButtonsSendTheShownResultsIntoTheNewTrack)
{
    // Track 1 keeps its starting values, a straight of 60 from the origin, so the results are
    // those of the test above.
    tab.textBox(QStringLiteral("Text_Gleisverb_Radius_x4"))->setText(QStringLiteral("100"));
    tab.textBox(QStringLiteral("Text_Gleisverb_Radius_y4"))->setText(QStringLiteral("120"));
    tab.textBox(QStringLiteral("Text_Gleisverb_Radius_beta"))->setText(QStringLiteral("270"));

    SimWindow& straight = EepDialogLayouts::trackDialog(bench.eep, {6, 0});
    bench.eep.whenPrompted(kLayPrompt, &straight);
    tab.toEepButton(1)->click();
    ASSERT_EQ(straight.state(), SimWindow::State::Confirmed);
    // Button 1 sends the straight missing at track 2. The length goes into Edit6 and 0 into Edit7,
    // the other way round than in show().
    EXPECT_EQ(straight.confirmedValues()[QStringLiteral("Edit6")], QStringLiteral("20"));
    EXPECT_EQ(straight.confirmedValues()[QStringLiteral("Edit7")], QStringLiteral("0"));

    // The first dialog is already confirmed, so the next transfer gets a new one, registered again
    // under the same prompt.
    SimWindow& curve = EepDialogLayouts::trackDialog(bench.eep, {6, 0});
    bench.eep.whenPrompted(kLayPrompt, &curve);
    tab.toEepButton(2)->click();
    ASSERT_EQ(curve.state(), SimWindow::State::Confirmed);
    // For the curve the input mode is selected too, and Edit6 and Edit7 then take the angle and
    // the radius.
    EXPECT_EQ(curve.confirmedValues()[QStringLiteral("ComboBox1")], QStringLiteral("Winkel + Kurvenradius"));
    EXPECT_EQ(curve.confirmedValues()[QStringLiteral("Edit6")], QStringLiteral("90"));
    EXPECT_EQ(curve.confirmedValues()[QStringLiteral("Edit7")], QStringLiteral("40"));
}

TEST(TrackConnectionWithoutEep, TheButtonsSayThatEepCannotBeReached)
{
    EepTestBench bench{EepVersion{6, 0}};
    TrackConnectionTab tab{bench.state, nullptr};
    tab.takeOverButton()->click();
    tab.toEepButton(2)->click();
    // Each of the two clicks has to give exactly one message.
    EXPECT_EQ(bench.dialogs.texts(),
              (QStringList{EepAutomation::unavailableMessage(), EepAutomation::unavailableMessage()}));
}
