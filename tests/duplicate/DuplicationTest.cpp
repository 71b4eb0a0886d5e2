/*
 * Runs the duplication command end to end against a simulated EEP and checks what the user was
 * told, which dialogs were cancelled or confirmed, and which values arrived. A test builds source
 * and target dialogs on a bench, ties them to the prompt that makes them appear, calls
 * Duplication::run and then reads the bench's logs of waits, calls and messages. Tracks and
 * contact points follow the same path but differ in how a dialog is found, how long the target may
 * take and when an unknown version is refused. Dialogs must be registered with whenPrompted before
 * the run, because the run consumes them in prompt order.
 */
#include "EepDialogLayouts.h"
#include "EepTestBench.h"
#include "EepVersionNames.h"
#include "duplicate/ContactPointFields.h"
#include "duplicate/Duplication.h"
#include "duplicate/TrackFields.h"
#include "eep/AutoITCopyPaste.h"
#include "eep/EepAutomation.h"

#include <gtest/gtest.h>

namespace {

using Duplication::Kind;
using EepDialogLayouts::contactShape;
using EepDialogLayouts::Shape;

// The four prompts serve twice: as the trigger that brings up a simulated dialog and as the
// expected message text. If the wording differs from what the command shows, the dialog does not
// appear and the test ends in a timeout rather than a text mismatch.
const QString kSourceTrackPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellgleises");
const QString kTargetTrackPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielgleises");
const QString kSourceContactPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellkontaktes");
const QString kTargetContactPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielkontaktes");
const QString kWaitedTooLong = QStringLiteral("Sie haben zu lange gewartet!");
// The line break is part of the message, since texts are compared whole.
const QString kNotATrack = QStringLiteral(
    "Sorry, Gleisobjekte werden nicht unterstützt!\nSehen Sie bitte ins Handbuch, wie Sie Gleisobjekte nutzen");
const QString kDifferentTypes = QStringLiteral("Die beiden Kontakte sind unterschiedlichen Typs!");
const QString kRefusal =
    QStringLiteral("Ihre EEP-Version konnte leider nicht automatisch erkannt werden oder wird nicht unterstützt");

// What stopped the command, as the user was told it; empty when nothing did.
// A failure says it in English as well.
QString stoppedBy(const Duplication::Result& result)
{
    // Both languages must be empty or both filled; a failure with a text in just one of them would
    // pass the callers' comparisons, which look at the German text alone.
    EXPECT_EQ(result.failure.english().isEmpty(), result.failure.german().isEmpty())
        << result.failure.english().toStdString();
    return result.failure.german();
}

// However a command ends: input released, never a message while blocked,
// no wait while blocked, the main window back in the state of "Immer im
// Vordergrund" and not topmost while the user was asked to work in EEP.
void expectCleanEnd(const EepTestBench& bench)
{
    // Checked apart from the call log: this is the simulated state, while the log below shows that
    // a release was actually sent, even if input was not blocked at that moment.
    EXPECT_FALSE(bench.eep.inputBlocked());
    // An ASSERT because last() on an empty list is invalid. It leaves this helper but not the
    // calling test, so the remaining checks here are skipped while the test goes on. A command
    // that never touches EEP cannot use this helper, as it demands at least one BlockInput call.
    ASSERT_FALSE(bench.eep.blockInputCalls().isEmpty());
    EXPECT_EQ(bench.eep.blockInputCalls().last(), 0);
    EXPECT_TRUE(bench.dialogs.shownWhileBlocked.isEmpty()) << bench.dialogs.shownWhileBlocked.join(" / ").toStdString();
    // A wait while blocked would lock the user out of opening the very dialog that is being waited
    // for.
    for (const SimulatedEep::Wait& wait : bench.eep.waits())
        EXPECT_FALSE(wait.whileBlocked);
    // The end state has to equal the option, whichever way it was set: true with the option on,
    // false with it off.
    EXPECT_EQ(bench.topmost, bench.onTopChecked);
    for (bool topmost : bench.topmostAtMessage)
        EXPECT_FALSE(topmost);
}

// Prompts and errors share one list in the order shown, so comparing it whole also proves that no
// extra message appeared.
QStringList messageTexts(const EepTestBench& bench)
{
    return bench.dialogs.texts();
}

// The values a table's rows carry, by control: every row whose control holds a value.
QMap<QString, QString> tableValues(const AutoITCopyPaste& table, const QMap<QString, QString>& values)
{
    // Keyed by control, so two rows on the same control become one entry, as with Edit4 in the
    // EEP5 sound table, which is both name filter and volume. Rows whose control holds no value
    // are dropped, which lets the same helper serve tables with button rows.
    QMap<QString, QString> result;
    for (const AutoITCopyPaste::Row& row : table.rows()) {
        if (values.contains(row.Bezeichner))
            result.insert(row.Bezeichner, values[row.Bezeichner]);
    }
    return result;
}

// --- tracks ---

class TrackDuplication : public ::testing::TestWithParam<EepVersion> {};

// Runs once per version of the suite below. The expected fields come from AddTrackFields for that
// version, so the test follows the layout instead of listing controls itself.
TEST_P(TrackDuplication, TheSourceTracksValuesArriveInTheTargetDialog)
{
    const EepVersion version = GetParam();
    EepTestBench bench(version);
    SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Gleis 12"));
    SimWindow& target = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Gleis 40"));
    EepDialogLayouts::fill(source, 1);
    EepDialogLayouts::fill(target, 2);
    // Both snapshots have to be taken before the run, because it changes the input mode of the
    // source and overwrites the target.
    const QMap<QString, QString> sourceBefore = source.values();
    const QMap<QString, QString> targetBefore = target.values();
    bench.eep.whenPrompted(kSourceTrackPrompt, &source);
    bench.eep.whenPrompted(kTargetTrackPrompt, &target);

    const Duplication::Result result = Duplication::run(bench.command(), Kind::Tracks);

    EXPECT_TRUE(result.completed());
    EXPECT_EQ(result.sourceTitle, source.title);
    EXPECT_EQ(result.targetTitle, target.title);
    EXPECT_EQ(messageTexts(bench), (QStringList{kSourceTrackPrompt, kTargetTrackPrompt}));
    // The main window comes back also where the automation cannot see it (EEP under Wine).
    EXPECT_GE(bench.windowActivations, 1);
    for (const RecordingDialogs::Message& m : bench.dialogs.messages)
        EXPECT_EQ(m.icon, UserDialogs::Icon::None);

    // The source was cancelled and is unchanged but for the input mode.
    EXPECT_EQ(source.state(), SimWindow::State::Cancelled);
    // ComboBox1 holds the input mode, which the command may switch in order to read the values, so
    // it is taken out of both sides. The comparison of the rest is exact, including the set of
    // controls.
    QMap<QString, QString> sourceAfter = source.values();
    sourceAfter.remove(QStringLiteral("ComboBox1"));
    QMap<QString, QString> sourceExpected = sourceBefore;
    sourceExpected.remove(QStringLiteral("ComboBox1"));
    EXPECT_EQ(sourceAfter, sourceExpected);

    // The target was confirmed with the source's values in every field of the table.
    ASSERT_EQ(target.state(), SimWindow::State::Confirmed);
    AutoITCopyPaste table;
    // Without a table both sides of the comparison below would be empty maps and would match, so a
    // missing table must end the test.
    ASSERT_TRUE(AddTrackFields(table, version));
    const QMap<QString, QString> arrived = target.confirmedValues();
    EXPECT_EQ(tableValues(table, arrived), tableValues(table, sourceBefore));
    // The input mode is not a row of the table and is therefore checked by its own value: the
    // target has to end in the mode to which the copied angle and length belong.
    EXPECT_EQ(arrived[QStringLiteral("ComboBox1")], QStringLiteral("Winkel + Länge"));
    // The opposite check: a control that is neither the input mode nor in the table must keep its
    // old value. In the EEP6 table, for example, the rows go from Edit3 to Edit5, so an Edit4 in
    // the dialog has to stay as it was.
    for (auto it = targetBefore.begin(); it != targetBefore.end(); ++it) {
        if (it.key() != QLatin1String("ComboBox1") && !tableValues(table, targetBefore).contains(it.key())) {
            EXPECT_EQ(arrived[it.key()], it.value()) << "a field outside the table changed: " << it.key().toStdString();
        }
    }

    // 15 seconds for the source, 20 for the target.
    ASSERT_EQ(bench.eep.waits().size(), 2);
    // Track dialogs are recognised by a text inside them with an empty title, which is why the
    // titles given above, such as "Gleis 12", can be anything.
    EXPECT_EQ(bench.eep.waits()[0].text, QStringLiteral("Pos. X:"));
    EXPECT_EQ(bench.eep.waits()[0].title, QString());
    EXPECT_EQ(bench.eep.waits()[0].timeoutSeconds, 15);
    EXPECT_EQ(bench.eep.waits()[1].timeoutSeconds, 20);

    // The angle field is clicked once more before "ok"; EEP4 has none.
    QString angle;
    // The angle field sits on a different control per layout, so it is looked up by its row name:
    // Edit5 at 5/0 and 5/3, Edit6 from 5/4 on. The EEP4 table has "winkel" and "winkel_z" but no
    // "winkel_a", which leaves the string empty.
    for (const AutoITCopyPaste::Row& row : table.rows()) {
        if (row.kommentar == QLatin1String("winkel_a"))
            angle = row.Bezeichner;
    }
    if (version.version == 4) {
        EXPECT_TRUE(angle.isEmpty());
        EXPECT_EQ(target.control(QStringLiteral("Button1"))->clicks, 1);
    } else {
        EXPECT_EQ(target.control(angle)->clicks, 2) << angle.toStdString();
    }
    // Exactly two changes: topmost is dropped before the user is sent to EEP and restored at the
    // end.
    EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, true}));
    expectCleanEnd(bench);
    EXPECT_EQ(bench.eep.activeWindow(), &bench.eep.ownWindow());
}

// The versions sit on both sides of the layout bounds: 5/3 and 5/4, 5/15 and 5/16. The generated
// names must be unique and made of letters, digits or underscores, as GoogleTest requires of
// parameter names.
INSTANTIATE_TEST_SUITE_P(Versions, TrackDuplication,
                         ::testing::Values(EepVersion{4, 0}, EepVersion{5, 0}, EepVersion{5, 3}, EepVersion{5, 4},
                                           EepVersion{5, 8}, EepVersion{5, 15}, EepVersion{5, 16}, EepVersion{5, 31},
                                           EepVersion{6, 0}, EepVersion{6, 16}),
                         [](const ::testing::TestParamInfo<EepVersion>& info) { return eepVersionName(info.param); });

TEST(TrackDuplicationFailures, NoSourceDialogInTimeEndsWithTheMessage)
{
    EepTestBench bench({6, 0});
    // A null window stands for a user who never opens the dialog, so the wait runs to its end.
    bench.eep.whenPrompted(kSourceTrackPrompt, nullptr);
    const Duplication::Result result = Duplication::run(bench.command(), Kind::Tracks);
    EXPECT_EQ(stoppedBy(result), kWaitedTooLong);
    EXPECT_EQ(messageTexts(bench), (QStringList{kSourceTrackPrompt, kWaitedTooLong}));
    // Index 0 is the prompt, index 1 the error.
    EXPECT_EQ(bench.dialogs.messages[1].icon, UserDialogs::Icon::Error);
    // The main window had the focus when the error came.
    EXPECT_EQ(bench.dialogs.activeAtMessage[1], SimulatedEep::ownMainTitle());
    // This is the bench's simulated clock. Exactly 15 means the full source timeout passed and
    // nothing else in the command used up time.
    EXPECT_DOUBLE_EQ(bench.eep.now(), 15);
    expectCleanEnd(bench);
}

TEST(TrackDuplicationFailures, TheTargetGetsTwentySecondsTheSourceOnlyFifteen)
{
    const EepVersion version{5, 8};
    {
        // The block gives the failing run its own bench, so its logs and dialogs do not reach the
        // second run.
        EepTestBench bench(version);
        SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, version);
        // The dialog comes after 18 seconds, 3 too late for the source's limit of 15.
        bench.eep.whenPrompted(kSourceTrackPrompt, &source, 18);
        EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::Tracks)), kWaitedTooLong);
        expectCleanEnd(bench);
    }
    EepTestBench bench(version);
    SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Quelle"));
    SimWindow& target = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Ziel"));
    EepDialogLayouts::fill(source, 1);
    // Now 14 seconds is within the source's 15, and the same 18 that failed above is within the
    // target's 20. Swapping or sharing the two limits would break one of the two runs.
    bench.eep.whenPrompted(kSourceTrackPrompt, &source, 14);
    bench.eep.whenPrompted(kTargetTrackPrompt, &target, 18);
    EXPECT_TRUE(Duplication::run(bench.command(), Kind::Tracks).completed());
    // One field stands for all here, as the full comparison is made in the parameterised test;
    // Edit7 is the length at plugin 8.
    EXPECT_EQ(target.confirmedValues()[QStringLiteral("Edit7")], source.values()[QStringLiteral("Edit7")]);
    expectCleanEnd(bench);
}

TEST(TrackDuplicationFailures, ATargetTooLateFindsTheSourceCancelledAndNothingWritten)
{
    const EepVersion version{6, 0};
    // The second argument switches the topmost option off, so the closing call below has to set
    // false again instead of true.
    EepTestBench bench(version, false);
    SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Quelle"));
    SimWindow& target = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Ziel"));
    EepDialogLayouts::fill(source, 1);
    bench.eep.whenPrompted(kSourceTrackPrompt, &source);
    // 21 seconds is one more than the target is given. By then the source has been read and
    // cancelled, which is the order this test pins down.
    bench.eep.whenPrompted(kTargetTrackPrompt, &target, 21);
    EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::Tracks)), kWaitedTooLong);
    EXPECT_EQ(source.state(), SimWindow::State::Cancelled);
    EXPECT_EQ(target.timesConfirmed(), 0);
    EXPECT_EQ(messageTexts(bench).last(), kWaitedTooLong);
    // No text was set in either dialog, which also shows that reading the source does not go
    // through ControlSetText.
    EXPECT_TRUE(bench.eep.callsStartingWith(QStringLiteral("ControlSetText")).isEmpty());
    EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, false}));
    expectCleanEnd(bench);
}

TEST(TrackDuplicationFailures, TrackObjectsAreRefusedAndTheirDialogStaysOpen)
{
    const EepVersion version{5, 0};
    // As source: nothing is read.
    {
        EepTestBench bench(version);
        SimWindow& object = EepDialogLayouts::trackObjectDialog(bench.eep, version);
        EepDialogLayouts::fill(object, 3);
        const QMap<QString, QString> before = object.values();
        bench.eep.whenPrompted(kSourceTrackPrompt, &object);
        EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::Tracks)), kNotATrack);
        EXPECT_EQ(messageTexts(bench), (QStringList{kSourceTrackPrompt, kNotATrack}));
        EXPECT_EQ(bench.dialogs.messages[1].icon, UserDialogs::Icon::Error);
        EXPECT_EQ(bench.dialogs.activeAtMessage[1], SimulatedEep::ownMainTitle());
        EXPECT_TRUE(object.isOpen());
        EXPECT_EQ(object.values(), before);
        // Unchanged values alone would not show whether the object was read; the call log does.
        EXPECT_TRUE(bench.eep.callsStartingWith(QStringLiteral("ControlGetText")).isEmpty());
        expectCleanEnd(bench);
    }
    // As target: the source is already cancelled, the object is left alone.
    EepTestBench bench(version);
    SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, version);
    SimWindow& object = EepDialogLayouts::trackObjectDialog(bench.eep, version);
    EepDialogLayouts::fill(object, 3);
    const QMap<QString, QString> before = object.values();
    bench.eep.whenPrompted(kSourceTrackPrompt, &source);
    bench.eep.whenPrompted(kTargetTrackPrompt, &object);
    EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::Tracks)), kNotATrack);
    // The target is awaited after the source has been closed, so a refused target cannot leave the
    // source open.
    EXPECT_EQ(source.state(), SimWindow::State::Cancelled);
    EXPECT_TRUE(object.isOpen());
    EXPECT_EQ(object.values(), before);
    EXPECT_EQ(messageTexts(bench).last(), kNotATrack);
    expectCleanEnd(bench);
}

TEST(TrackDuplicationFailures, AnUnknownVersionIsRefusedBeforeAnyPrompt)
{
    for (qint32 version : {0, 3, 7}) {
        EepTestBench bench({version, 0});
        // There is no layout for the refused versions, so an EEP6 dialog is made ready. With a
        // usable source at hand, the version check is what has to stop the command.
        SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, {6, 0});
        bench.eep.whenPrompted(kSourceTrackPrompt, &source);
        EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::Tracks)), kRefusal);
        // One message in all: the refusal replaces the first prompt. For tracks the version alone
        // selects the table, so it can be checked this early; contact points also need the type
        // from the source's title.
        ASSERT_EQ(bench.dialogs.messages.size(), 1);
        EXPECT_EQ(bench.dialogs.messages[0].text, kRefusal);
        EXPECT_EQ(bench.dialogs.messages[0].icon, UserDialogs::Icon::Error);
        EXPECT_TRUE(bench.eep.waits().isEmpty());
        // Topmost again after the refusal too.
        EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, true}));
        expectCleanEnd(bench);
    }
}

TEST(DuplicationCommand, NeitherOptionRunsOnlyTheFinalStep)
{
    EepTestBench bench({6, 0});
    EXPECT_TRUE(Duplication::run(bench.command(), Kind::None).nothingSelected);
    // The whole call log is compared, so any further call to EEP would fail the test. The release
    // is sent even though nothing was blocked.
    EXPECT_EQ(bench.eep.calls(),
              (QStringList{QStringLiteral("WinActivate(Trassomat|)"), QStringLiteral("BlockInput(0)")}));
    EXPECT_TRUE(bench.dialogs.messages.isEmpty());
    // Topmost is not dropped first, because no prompt is shown; the final step just sets it
    // according to the option.
    EXPECT_EQ(bench.onTopCalls, (QList<bool>{true}));
}

TEST(DuplicationCommand, WithoutAutomationItSaysSoAtOnce)
{
    EepTestBench bench({6, 0});
    // A null automation makes the command end before its final step: no call to EEP, and topmost
    // is neither dropped nor set again. That is why expectCleanEnd, which needs a BlockInput call,
    // is not used here.
    EXPECT_EQ(stoppedBy(Duplication::run(bench.command(nullptr), Kind::Tracks)), EepAutomation::unavailableMessage());
    ASSERT_EQ(bench.dialogs.messages.size(), 1);
    EXPECT_EQ(bench.dialogs.messages[0].text, EepAutomation::unavailableMessage());
    EXPECT_TRUE(bench.eep.calls().isEmpty());
    EXPECT_TRUE(bench.onTopCalls.isEmpty());
    EXPECT_TRUE(bench.topmost);
}

// --- contact points ---

TEST(ContactPointType, IsTheTitleUpToTheFirstColon)
{
    // Mostly the text before the first colon, so "Kontaktpunkt für Weiche: a: b" loses both parts
    // behind it, and a title without a colon is kept whole. The structure title is an exception:
    // cutting "Neuer Kontaktpunkt für Immobilien (Haus): Feuer" would leave the prefix and the
    // name in brackets, yet the bare type is expected. A leading colon gives an empty type even
    // when the structure type follows it.
    struct Case {
        const char* title;
        const char* type;
    } cases[] = {
        {"Kontaktpunkt für Signal: 0012 (Gleis 4)", "Kontaktpunkt für Signal"},
        {"Kontaktpunkt für Fahrzeug", "Kontaktpunkt für Fahrzeug"},
        {"Signalkontaktpunkte: 3", "Signalkontaktpunkte"},
        {"Neuer Kontaktpunkt für Immobilien (Haus): Feuer", "Kontaktpunkt für Immobilien"},
        {"Kontaktpunkt für Weiche: a: b", "Kontaktpunkt für Weiche"},
        {": Kontaktpunkt für Immobilien", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Duplication::contactPointType(QString::fromUtf8(c.title)), QString::fromUtf8(c.type)) << c.title;
}

// One run of the contact point test. Both titles have to reduce to the same type, or the command
// would refuse the pair, and the label becomes part of the test name, so it must be unique and
// free of blanks and punctuation.
struct ContactCase {
    const char* label;
    EepVersion version;
    const char* sourceTitle;
    const char* targetTitle;
    Shape shape;
    bool confirmed;  // the type has an "ok" row
};

// GoogleTest finds this through the type's namespace and prints the label in failure output;
// otherwise it would dump the bytes of the struct.
void PrintTo(const ContactCase& c, std::ostream* os)
{
    *os << c.label;
}

class ContactPointDuplication : public ::testing::TestWithParam<ContactCase> {};

// Covers types with and without a tail of their own. For a type without one, just the common head
// rows are copied and nobody presses a button to close the dialogs.
TEST_P(ContactPointDuplication, TheSourceValuesArriveInTheTargetDialog)
{
    const ContactCase& c = GetParam();
    EepTestBench bench(c.version);
    SimWindow& source = EepDialogLayouts::build(bench.eep, QString::fromUtf8(c.sourceTitle), c.shape);
    SimWindow& target = EepDialogLayouts::build(bench.eep, QString::fromUtf8(c.targetTitle), c.shape);
    EepDialogLayouts::fill(source, 1);
    EepDialogLayouts::fill(target, 2);
    const QMap<QString, QString> sourceBefore = source.values();
    const QMap<QString, QString> targetBefore = target.values();
    bench.eep.whenPrompted(kSourceContactPrompt, &source);
    bench.eep.whenPrompted(kTargetContactPrompt, &target);

    const Duplication::Result result = Duplication::run(bench.command(), Kind::ContactPoints);

    EXPECT_TRUE(result.completed());
    EXPECT_EQ(messageTexts(bench), (QStringList{kSourceContactPrompt, kTargetContactPrompt}));
    // The mode outlives the command, so a later run on the same EEP starts with it.
    EXPECT_EQ(bench.eep.matchMode(), 2) << "the substring mode stays";
    ASSERT_EQ(bench.eep.waits().size(), 2);
    for (const SimulatedEep::Wait& wait : bench.eep.waits()) {
        // The missing first letter is deliberate in effect: with substring matching, "ontaktpunkt"
        // is found in "Kontaktpunkt für Signal" as well as in "Signalkontaktpunkte", whatever the
        // case of the K.
        EXPECT_EQ(wait.title, QStringLiteral("ontaktpunkt"));
        EXPECT_EQ(wait.text, QString());
        EXPECT_EQ(wait.timeoutSeconds, 15);
    }

    AutoITCopyPaste table;
    // The type is taken from the source's title as the command would see it; an unknown or empty
    // type still succeeds and yields the head rows.
    ASSERT_TRUE(AddContactPointFields(table, Duplication::contactPointType(source.title), c.version));
    // An unconfirmed target has no confirmed values, so its fields are read from the dialog, which
    // is still open.
    const QMap<QString, QString> arrived = c.confirmed ? target.confirmedValues() : target.values();
    EXPECT_EQ(tableValues(table, arrived), tableValues(table, sourceBefore));
    for (auto it = targetBefore.begin(); it != targetBefore.end(); ++it) {
        if (!tableValues(table, targetBefore).contains(it.key())) {
            EXPECT_EQ(arrived[it.key()], it.value()) << "outside the table: " << it.key().toStdString();
        }
    }
    if (c.confirmed) {
        EXPECT_EQ(source.state(), SimWindow::State::Cancelled);
        EXPECT_EQ(target.state(), SimWindow::State::Confirmed);
        EXPECT_EQ(target.timesConfirmed(), 1);
    } else {
        // Without "Abbrechen" and "ok" rows the user closes both dialogs.
        EXPECT_TRUE(source.isOpen());
        EXPECT_TRUE(target.isOpen());
    }
    // Stricter than for tracks, where the input mode may change: here no control of the source may
    // differ.
    EXPECT_EQ(source.values(), sourceBefore) << "reading must not change the source";
    expectCleanEnd(bench);
}

// The fourth and fifth numbers of a shape agree with the "ok" and "Abbrechen" buttons in the field
// tables, for example 8 and 9 for sound at EEP5. The structure case pairs a plain title with a
// "Neuer ..." one to show that both give one type. The switch list has no colon, so its whole
// title is the type, and the last case runs with an empty type on both sides.
INSTANTIATE_TEST_SUITE_P(Types, ContactPointDuplication,
                         ::testing::Values(ContactCase{"SignalEep6",
                                                       {6, 0},
                                                       "Kontaktpunkt für Signal: 0012 (Gleis 4)",
                                                       "Kontaktpunkt für Signal: 0044",
                                                       contactShape(5, 4, 7, 6, 7, {4}),
                                                       true},
                                           ContactCase{"SignalEep4",
                                                       {4, 0},
                                                       "Kontaktpunkt für Signal: 1",
                                                       "Kontaktpunkt für Signal: 2",
                                                       contactShape(3, 3, 7, 6, 7, {4}),
                                                       true},
                                           ContactCase{"VehicleEep5Plugin8",
                                                       {5, 8},
                                                       "Kontaktpunkt für Fahrzeug: 7",
                                                       "Kontaktpunkt für Fahrzeug: 9",
                                                       contactShape(9, 4, 18, 17, 18, {4, 7, 8, 13, 14}, 1),
                                                       true},
                                           ContactCase{"SpeedCheckEep6",
                                                       {6, 0},
                                                       "Kontaktpunkt für Geschwindigkeitsüberwachung: 1",
                                                       "Kontaktpunkt für Geschwindigkeitsüberwachung: 2",
                                                       contactShape(10, 4, 19, 18, 19, {4, 7, 8, 14, 15}, 1),
                                                       true},
                                           ContactCase{"StructureEep5Plugin2",
                                                       {5, 2},
                                                       "Kontaktpunkt für Immobilien: Haus 3",
                                                       "Neuer Kontaktpunkt für Immobilien (Mühle): Rauch",
                                                       contactShape(5, 4, 11, 6, 7, {4}, 2),
                                                       true},
                                           ContactCase{"CameraEep6",
                                                       {6, 0},
                                                       "Kontaktpunkt für Kamera: 1",
                                                       "Kontaktpunkt für Kamera: 2",
                                                       contactShape(6, 7, 10, 6, 7, {4}),
                                                       true},
                                           ContactCase{"SoundEep5",
                                                       {5, 0},
                                                       "Kontaktpunkt für Sound: 1",
                                                       "Kontaktpunkt für Sound: 2",
                                                       contactShape(4, 3, 9, 8, 9, {4}),
                                                       true},
                                           ContactCase{"SignalListEep6",
                                                       {6, 0},
                                                       "Signalkontaktpunkte: 1",
                                                       "Signalkontaktpunkte: 2",
                                                       contactShape(3, 0, 8, 7, 8, {4}),
                                                       true},
                                           ContactCase{"SwitchListEep4",
                                                       {4, 0},
                                                       "Weichenkontaktpunkte",
                                                       "Weichenkontaktpunkte",
                                                       contactShape(3, 0, 9, 8, 9, {4}),
                                                       true},
                                           ContactCase{"UnknownTypeHeadOnly",
                                                       {6, 0},
                                                       "Kontaktpunkt für Zugbeeinflussung: 3",
                                                       "Kontaktpunkt für Zugbeeinflussung: 4",
                                                       contactShape(3, 0, 6, 5, 6, {4}),
                                                       false},
                                           ContactCase{"TitleBeginningWithAColon",
                                                       {5, 16},
                                                       ": Kontaktpunkt 1",
                                                       ": Kontaktpunkt 2",
                                                       contactShape(3, 0, 6, 5, 6, {4}),
                                                       false}),
                         [](const ::testing::TestParamInfo<ContactCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(ContactPointDuplicationFailures, ContactsOfDifferentTypesAreRefusedAndTheTargetLeftAlone)
{
    // Weiche and DKW use the same field table, so copying would be technically possible. The
    // refusal shows that the type names are compared and not the tables.
    EepTestBench bench({6, 0});
    const Shape shape = contactShape(5, 4, 7, 6, 7, {4});
    SimWindow& source = EepDialogLayouts::build(bench.eep, QStringLiteral("Kontaktpunkt für Weiche: 4"), shape);
    SimWindow& target = EepDialogLayouts::build(bench.eep, QStringLiteral("Kontaktpunkt für DKW: 4"), shape);
    EepDialogLayouts::fill(source, 1);
    EepDialogLayouts::fill(target, 2);
    const QMap<QString, QString> targetBefore = target.values();
    bench.eep.whenPrompted(kSourceContactPrompt, &source);
    bench.eep.whenPrompted(kTargetContactPrompt, &target);

    EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::ContactPoints)), kDifferentTypes);
    EXPECT_EQ(messageTexts(bench).last(), kDifferentTypes);
    EXPECT_EQ(bench.dialogs.messages.last().icon, UserDialogs::Icon::Error);
    EXPECT_EQ(bench.dialogs.activeAtMessage.last(), SimulatedEep::ownMainTitle());
    EXPECT_EQ(source.state(), SimWindow::State::Cancelled);
    // The target stays open and unconfirmed, leaving it to the user to close; the source was
    // already cancelled before the types could be compared.
    EXPECT_TRUE(target.isOpen());
    EXPECT_EQ(target.values(), targetBefore);
    expectCleanEnd(bench);
}

TEST(ContactPointDuplicationFailures, AnUnknownVersionIsRefusedOnceTheSourceIsFound)
{
    EepTestBench bench({0, 0});
    SimWindow& source = EepDialogLayouts::build(bench.eep, QStringLiteral("Kontaktpunkt für Signal: 1"),
                                                contactShape(5, 4, 7, 6, 7, {4}));
    bench.eep.whenPrompted(kSourceContactPrompt, &source);
    EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::ContactPoints)), kRefusal);
    // Unlike for tracks, the source prompt comes first: the table needs the contact type, which is
    // known once the dialog has been found.
    EXPECT_EQ(messageTexts(bench), (QStringList{kSourceContactPrompt, kRefusal}));
    EXPECT_EQ(bench.eep.waits().size(), 1);
    // Blocked for reading, released before the message.
    EXPECT_EQ(bench.eep.blockInputCalls().mid(0, 2), (QList<int>{1, 0}));
    // The refused version provides no rows, hence no "Abbrechen" button to press, and the dialog
    // remains as the user opened it.
    EXPECT_TRUE(source.isOpen());
    EXPECT_TRUE(bench.eep.callsStartingWith(QStringLiteral("ControlCommand")).isEmpty());
    expectCleanEnd(bench);
}

TEST(ContactPointDuplicationFailures, WaitingTooLongForEitherDialogEndsTheCommand)
{
    {
        // Nothing is registered for the prompt, so no dialog ever appears.
        EepTestBench bench({6, 0});
        EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::ContactPoints)), kWaitedTooLong);
        EXPECT_EQ(messageTexts(bench), (QStringList{kSourceContactPrompt, kWaitedTooLong}));
        expectCleanEnd(bench);
    }
    EepTestBench bench({6, 0});
    SimWindow& source = EepDialogLayouts::build(bench.eep, QStringLiteral("Kontaktpunkt für Signal: 1"),
                                                contactShape(5, 4, 7, 6, 7, {4}));
    SimWindow& target = EepDialogLayouts::build(bench.eep, QStringLiteral("Kontaktpunkt für Signal: 2"),
                                                contactShape(5, 4, 7, 6, 7, {4}));
    bench.eep.whenPrompted(kSourceContactPrompt, &source);
    // 16 seconds would be in time for a track target with its 20, but contact points allow 15 for
    // the target as well.
    bench.eep.whenPrompted(kTargetContactPrompt, &target, 16);
    EXPECT_EQ(stoppedBy(Duplication::run(bench.command(), Kind::ContactPoints)), kWaitedTooLong);
    EXPECT_EQ(source.state(), SimWindow::State::Cancelled);
    EXPECT_EQ(target.timesConfirmed(), 0);
    EXPECT_EQ(messageTexts(bench).last(), kWaitedTooLong);
    expectCleanEnd(bench);
}

TEST(DuplicationCommand, TracksAreStillFoundAfterAContactPointRunChangedTheMatchMode)
{
    const EepVersion version{6, 0};
    EepTestBench bench(version);
    // This run finds no dialog and times out; its result does not matter, it is here for the match
    // mode it leaves behind.
    Duplication::run(bench.command(), Kind::ContactPoints);
    // Without the changed mode the rest would repeat an ordinary track run and prove nothing.
    ASSERT_EQ(bench.eep.matchMode(), 2);
    SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Quelle"));
    SimWindow& target = EepDialogLayouts::trackDialog(bench.eep, version, QStringLiteral("Ziel"));
    EepDialogLayouts::fill(source, 1);
    bench.eep.whenPrompted(kSourceTrackPrompt, &source);
    bench.eep.whenPrompted(kTargetTrackPrompt, &target);
    EXPECT_TRUE(Duplication::run(bench.command(), Kind::Tracks).completed());
    EXPECT_EQ(target.confirmedValues()[QStringLiteral("Edit1")], source.values()[QStringLiteral("Edit1")]);
    expectCleanEnd(bench);
}

}  // namespace
