/*
 * Runs the import and send commands of TrackDataExchange against a simulated EEP and compares what
 * the user was told, what the dialogs hold and how the commands end. A test builds an EepTestBench
 * for one version, lays out dialogs and ties them to the prompt texts with whenPrompted before it
 * starts the command, because the command asks and waits within a single call. Afterwards it reads
 * the returned result together with the messages, waits and calls that the bench recorded.
 * Parameterised tests repeat the successful paths over several dialog layouts, while plain tests
 * cover timeouts, wrong dialogs, unsupported versions and missing values.
 */
#include "EepDialogLayouts.h"
#include "EepTestBench.h"
#include "EepVersionNames.h"
#include "eep/EepAutomation.h"
#include "geometry/TrackDataExchange.h"

#include <gtest/gtest.h>

namespace {

using TrackDataExchange::SendInput;
using TrackDataExchange::TrackTexts;

// The same constants go into whenPrompted and into the comparison with the recorded messages, so a
// changed prompt wording has to be changed here for both uses.
const QString kFirstPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des ersten Gleises");
const QString kSecondPrompt = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des zweiten Gleises");
const QString kLayPrompt = QStringLiteral("Legen Sie ein Gleis an und öffnen dessen Eigenschaftsfenster");
const QString kWaitedTooLong = QStringLiteral("Sie haben zu lange gewartet!");
const QString kNoValue = QStringLiteral("Hier ist kein Wert zu Übernehmen");
const QString kRefusal =
    QStringLiteral("Ihre EEP-Version konnte leider nicht automatisch erkannt werden oder wird nicht unterstützt");
const QString kNotATrack = QStringLiteral(
    "Sorry, Gleisobjekte werden nicht unterstützt!\nSehen Sie bitte ins Handbuch, wie Sie Gleisobjekte nutzen");

// What stopped a command, as the user was told it; empty when nothing did.
// A failure says it in English as well.
QString stoppedBy(const Failure& failure)
{
    // Both texts empty means nothing failed; a failure worded in one language only is reported
    // here, while the German text is still returned for the caller's own comparison.
    EXPECT_EQ(failure.english().isEmpty(), failure.german().isEmpty()) << failure.english().toStdString();
    return failure.german();
}

// However a command ends: input released, no message and no wait while
// blocked, not topmost while the user works in EEP, topmost as "Immer im
// Vordergrund" says afterwards.
void expectCleanEnd(const EepTestBench& bench)
{
    EXPECT_FALSE(bench.eep.inputBlocked());
    EXPECT_TRUE(bench.dialogs.shownWhileBlocked.isEmpty()) << bench.dialogs.shownWhileBlocked.join(" / ").toStdString();
    // Each recorded wait carries the blocking state of its moment, so a wait made while input was
    // blocked is found even if input was released later.
    for (const SimulatedEep::Wait& wait : bench.eep.waits())
        EXPECT_FALSE(wait.whileBlocked);
    EXPECT_EQ(bench.topmost, bench.onTopChecked);
    // An empty list passes because a command may end without touching the window; once it has
    // switched topmost, the last switch must restore the checkbox state.
    EXPECT_TRUE(bench.onTopCalls.isEmpty() || bench.onTopCalls.last() == bench.onTopChecked);
}

// Where each layout keeps the five values, as "x y winkel länge winkel_a".
struct ReadCase {
    EepVersion version;
    // The order is fixed, since textsOf picks the names by index 0 to 4. For 6/0, the third name
    // Edit5 holds winkel, the fourth Edit7 laenge and the fifth Edit6 winkelA.
    QStringList controls;
};

// GoogleTest finds this overload through the namespace of ReadCase and prints the parameter with
// it when a test fails; it must therefore stay in the same namespace as the type.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << eepVersionName(c.version) << " " << c.controls.join(QLatin1Char(' ')).toStdString();
}

TrackTexts textsOf(const SimWindow& dialog, const QStringList& controls)
{
    // The map is const, so looking up a control name that the dialog lacks yields an empty string
    // and adds no entry. The list itself must have five names, as its indexes are not checked
    // here.
    const QMap<QString, QString> v = dialog.values();
    return TrackTexts{v[controls[0]], v[controls[1]], v[controls[2]], v[controls[3]], v[controls[4]]};
}

void expectSame(const TrackTexts& actual, const TrackTexts& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.winkel, expected.winkel);
    EXPECT_EQ(actual.laenge, expected.laenge);
    EXPECT_EQ(actual.winkelA, expected.winkelA);
}

class ReadingTracks : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingTracks, BothTracksValuesComeOutOfTheirDialogs)
{
    const ReadCase& c = GetParam();
    EepTestBench bench(c.version);
    SimWindow& first = EepDialogLayouts::trackDialog(bench.eep, c.version, QStringLiteral("Gleis 1"));
    SimWindow& second = EepDialogLayouts::trackDialog(bench.eep, c.version, QStringLiteral("Gleis 2"));
    EepDialogLayouts::fill(first, 1);
    EepDialogLayouts::fill(second, 2);
    // Taken after filling and before the import, so the expectation does not depend on anything
    // the command does to the dialogs, such as switching ComboBox1.
    const TrackTexts expected[2] = {textsOf(first, c.controls), textsOf(second, c.controls)};
    bench.eep.whenPrompted(kFirstPrompt, &first);
    bench.eep.whenPrompted(kSecondPrompt, &second);

    QList<int> reported;
    // The number of messages has to be noted inside the callback: once the import has returned,
    // both prompts are in the list and no longer show when a track was reported.
    QList<qsizetype> messagesWhenReported;
    const auto result = TrackDataExchange::importFromEep(bench.command(), [&](int track, const TrackTexts& texts) {
        reported.append(track);
        messagesWhenReported.append(bench.dialogs.messages.size());
        expectSame(texts, expected[track]);
    });

    EXPECT_FALSE(result.failure.failed());
    // ASSERT stops the test on a shorter list, because the next lines index both entries.
    ASSERT_EQ(result.tracks.size(), 2);
    expectSame(result.tracks[0], expected[0]);
    expectSame(result.tracks[1], expected[1]);
    // The first track is in the inputs before the user is asked for the second.
    EXPECT_EQ(reported, (QList<int>{0, 1}));
    EXPECT_EQ(messagesWhenReported, (QList<qsizetype>{1, 2}));
    EXPECT_EQ(bench.dialogs.texts(), (QStringList{kFirstPrompt, kSecondPrompt}));
    for (const RecordingDialogs::Message& m : bench.dialogs.messages)
        EXPECT_EQ(m.icon, UserDialogs::Icon::None);

    // Each dialog was switched to angle and length, then cancelled.
    for (SimWindow* dialog : {&first, &second}) {
        EXPECT_EQ(dialog->control(QStringLiteral("ComboBox1"))->value(), QStringLiteral("Winkel + Länge"));
        EXPECT_EQ(dialog->state(), SimWindow::State::Cancelled);
        // Reading must not alter the user's track, so the dialog may be left by cancelling but not
        // once by confirming.
        EXPECT_EQ(dialog->timesConfirmed(), 0);
    }
    ASSERT_EQ(bench.eep.waits().size(), 2);
    for (const SimulatedEep::Wait& wait : bench.eep.waits()) {
        EXPECT_EQ(wait.title, QString());
        EXPECT_EQ(wait.text, QStringLiteral("Pos. X:"));
        EXPECT_EQ(wait.timeoutSeconds, 15);
    }
    // One pair of calls for the whole import: the window goes down before the first track and
    // comes back up after the second, not in between.
    EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, true}));
    EXPECT_EQ(bench.eep.activeWindow(), &bench.eep.ownWindow());
    expectCleanEnd(bench);
}

// The second number is the plugin. 5/3 and 5/4 lie on either side of a layout change: up to 5/3
// the length is in Edit6 and winkel in Edit10, from 5/4 on they are in Edit7 and Edit5, as in 6/0.
INSTANTIATE_TEST_SUITE_P(Layouts, ReadingTracks,
                         ::testing::Values(ReadCase{{6, 0}, {"Edit1", "Edit2", "Edit5", "Edit7", "Edit6"}},
                                           ReadCase{{5, 0}, {"Edit1", "Edit2", "Edit10", "Edit6", "Edit5"}},
                                           ReadCase{{5, 3}, {"Edit1", "Edit2", "Edit10", "Edit6", "Edit5"}},
                                           ReadCase{{5, 4}, {"Edit1", "Edit2", "Edit5", "Edit7", "Edit6"}},
                                           ReadCase{{5, 15}, {"Edit1", "Edit2", "Edit5", "Edit7", "Edit6"}},
                                           ReadCase{{5, 16}, {"Edit1", "Edit2", "Edit5", "Edit7", "Edit6"}}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             // GoogleTest accepts only unique names made of letters, digits and
                             // underscores here, so eepVersionName must return such a name for
                             // each version in the list.
                             return eepVersionName(info.param.version);
                         });

TEST(ReadingTracksFailures, WaitingTooLongForTheSecondKeepsTheFirst)
{
    const EepVersion version{6, 0};
    EepTestBench bench(version);
    SimWindow& first = EepDialogLayouts::trackDialog(bench.eep, version);
    EepDialogLayouts::fill(first, 1);
    const QString firstX = first.values()[QStringLiteral("Edit1")];
    bench.eep.whenPrompted(kFirstPrompt, &first);
    // A null dialog means that nothing opens after the second prompt, so the second wait runs into
    // its timeout.
    bench.eep.whenPrompted(kSecondPrompt, nullptr);
    int reports = 0;
    const auto result = TrackDataExchange::importFromEep(bench.command(), [&](int, const TrackTexts&) { ++reports; });
    EXPECT_EQ(stoppedBy(result.failure), kWaitedTooLong);
    ASSERT_EQ(result.tracks.size(), 1);
    EXPECT_EQ(result.tracks[0].x, firstX);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(bench.dialogs.texts(), (QStringList{kFirstPrompt, kSecondPrompt, kWaitedTooLong}));
    EXPECT_EQ(bench.dialogs.messages.last().icon, UserDialogs::Icon::Error);
    EXPECT_EQ(bench.dialogs.activeAtMessage.last(), SimulatedEep::ownMainTitle());
    // The simulated clock shows the full 15 seconds of the second wait and nothing more: the first
    // dialog was found without any time passing.
    EXPECT_DOUBLE_EQ(bench.eep.now(), 15);
    EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, true}));
    expectCleanEnd(bench);
}

TEST(ReadingTracksFailures, WaitingTooLongForTheFirstReadsNothing)
{
    // The second argument is the state of the topmost checkbox. With it off, the closing call
    // restores false, hence {false, false} below instead of {false, true}. No dialog is
    // registered, so the very first wait expires.
    EepTestBench bench({5, 8}, false);
    const auto result = TrackDataExchange::importFromEep(bench.command());
    EXPECT_EQ(stoppedBy(result.failure), kWaitedTooLong);
    EXPECT_TRUE(result.tracks.isEmpty());
    EXPECT_EQ(bench.dialogs.texts(), (QStringList{kFirstPrompt, kWaitedTooLong}));
    EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, false}));
    expectCleanEnd(bench);
}

TEST(ReadingTracksFailures, ATrackObjectsDialogIsCancelledWithTheCancelTable)
{
    for (const EepVersion& version : {EepVersion{5, 0}, EepVersion{5, 4}, EepVersion{6, 0}}) {
        EepTestBench bench(version);
        SimWindow& object = EepDialogLayouts::trackObjectDialog(bench.eep, version);
        SimWindow& second = EepDialogLayouts::trackDialog(bench.eep, version);
        bench.eep.whenPrompted(kFirstPrompt, &object);
        // A proper track dialog stands ready for the second prompt; that it is still closed at the
        // end shows that the import gave up after the track object instead of going on.
        bench.eep.whenPrompted(kSecondPrompt, &second);
        const auto result = TrackDataExchange::importFromEep(bench.command());
        EXPECT_EQ(stoppedBy(result.failure), kNotATrack);
        EXPECT_TRUE(result.tracks.isEmpty());
        EXPECT_EQ(bench.dialogs.texts(),
                  (QStringList{kFirstPrompt, QStringLiteral("Sorry, Gleisobjekte werden nicht unterstützt!\nSehen "
                                                            "Sie bitte ins Handbuch, wie Sie Gleisobjekte nutzen")}));
        EXPECT_EQ(bench.dialogs.messages.last().icon, UserDialogs::Icon::Error);
        EXPECT_EQ(object.state(), SimWindow::State::Cancelled) << version.version << "/" << version.plugin;
        EXPECT_FALSE(second.isOpen());
        expectCleanEnd(bench);
    }
}

TEST(ReadingTracksFailures, OnlyEep5AndEep6AreSupported)
{
    // These values lie below and above the supported 5 and 6. The empty call list further down
    // shows that the refusal comes before EEP is touched, and the single message that no prompt
    // precedes it.
    for (qint32 version : {0, 4, 7}) {
        EepTestBench bench({version, 0});
        const auto result = TrackDataExchange::importFromEep(bench.command());
        EXPECT_EQ(stoppedBy(result.failure), kRefusal);
        ASSERT_EQ(bench.dialogs.messages.size(), 1);
        EXPECT_EQ(bench.dialogs.messages[0].text, kRefusal);
        EXPECT_EQ(bench.dialogs.messages[0].icon, UserDialogs::Icon::Error);
        EXPECT_TRUE(bench.eep.calls().isEmpty());
        expectCleanEnd(bench);
    }
    // 6/0 is a supported version, so the null argument alone is what stops this import, and its
    // message is the only one shown.
    EepTestBench bench({6, 0});
    EXPECT_EQ(stoppedBy(TrackDataExchange::importFromEep(bench.command(nullptr)).failure),
              EepAutomation::unavailableMessage());
    EXPECT_EQ(bench.dialogs.texts(), QStringList{EepAutomation::unavailableMessage()});
}

// --- "->EEP" ---

SendInput results(int index)
{
    SendInput input;
    // The index selects what is sent: 0 takes erg1, 1 takes erg2, and 2 takes the curve from
    // winkel and radius. erg1 holds a text that counts as no value, so index 1 succeeds with these
    // defaults while index 0 is refused.
    input.index = index;
    input.erg1 = QStringLiteral("Kurve hier dran");
    input.erg2 = QStringLiteral("20,5");
    input.winkel = QStringLiteral("-30");
    input.radius = QStringLiteral("229,1831");
    input.pieces = 1;
    return input;
}

// feld1 and feld2 name the edit boxes that receive the first and second value of the pair chosen
// in ComboBox1: length and radius for a straight piece, angle and radius for a curve.
struct SendCase {
    EepVersion version;
    const char* feld1;
    const char* feld2;
};

void PrintTo(const SendCase& c, std::ostream* os)
{
    *os << eepVersionName(c.version) << " " << c.feld1 << " " << c.feld2;
}

class SendingToEep : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendingToEep, AStraightPieceArrivesAsLengthWithRadiusZero)
{
    const SendCase& c = GetParam();
    EepTestBench bench(c.version);
    SimWindow& track = EepDialogLayouts::trackDialog(bench.eep, c.version);
    EepDialogLayouts::fill(track, 3);
    const QMap<QString, QString> before = track.values();
    bench.eep.whenPrompted(kLayPrompt, &track);

    const auto result = TrackDataExchange::sendToEep(bench.command(), results(1));

    EXPECT_FALSE(result.failure.failed());
    EXPECT_EQ(result.feld1, QStringLiteral("20,5"));
    // The radius is a fixed 0 for a straight piece; the 229,1831 that results() puts into the
    // input must not get through.
    EXPECT_EQ(result.feld2, QStringLiteral("0"));
    ASSERT_EQ(track.state(), SimWindow::State::Confirmed) << "the layout's ok was pressed";
    // Starting from the values before the command and replacing three of them makes the comparison
    // cover the whole dialog, so a write into any other control fails the test too.
    QMap<QString, QString> expected = before;
    expected[QStringLiteral("ComboBox1")] = QStringLiteral("Länge + Kurvenradius");
    expected[QString::fromLatin1(c.feld1)] = QStringLiteral("20,5");
    expected[QString::fromLatin1(c.feld2)] = QStringLiteral("0");
    EXPECT_EQ(track.confirmedValues(), expected);
    EXPECT_EQ(bench.dialogs.texts(), QStringList{kLayPrompt});
    ASSERT_EQ(bench.eep.waits().size(), 1);
    EXPECT_EQ(bench.eep.waits()[0].text, QStringLiteral("Startposition"));
    EXPECT_EQ(bench.eep.waits()[0].timeoutSeconds, 15);
    EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, true}));
    expectCleanEnd(bench);
}

// What a box means depends on the mode in ComboBox1. In 6/0, Edit6 is the angle and Edit7 the
// length when reading with "Winkel + Länge", but here, with "Länge + Kurvenradius", Edit6 takes
// the length and Edit7 the radius. These names therefore cannot be copied from the reading table.
INSTANTIATE_TEST_SUITE_P(Layouts, SendingToEep,
                         ::testing::Values(SendCase{{6, 0}, "Edit6", "Edit7"}, SendCase{{5, 0}, "Edit5", "Edit6"},
                                           SendCase{{5, 8}, "Edit6", "Edit7"}, SendCase{{5, 16}, "Edit6", "Edit7"}),
                         [](const ::testing::TestParamInfo<SendCase>& info) {
                             return eepVersionName(info.param.version);
                         });

TEST(SendingToEepCurve, TheCurveArrivesAsAngleAndRadius)
{
    EepTestBench bench({6, 0});
    SimWindow& track = EepDialogLayouts::trackDialog(bench.eep, {6, 0});
    bench.eep.whenPrompted(kLayPrompt, &track);
    const auto result = TrackDataExchange::sendToEep(bench.command(), results(2));
    EXPECT_FALSE(result.failure.failed());
    EXPECT_EQ(track.confirmedValues()[QStringLiteral("ComboBox1")], QStringLiteral("Winkel + Kurvenradius"));
    EXPECT_EQ(track.confirmedValues()[QStringLiteral("Edit6")], QStringLiteral("-30"));
    EXPECT_EQ(track.confirmedValues()[QStringLiteral("Edit7")], QStringLiteral("229,1831"));
    // With pieces = 1 nothing is left to duplicate, so the prompt for laying the track stays the
    // only message.
    EXPECT_EQ(bench.dialogs.texts(), QStringList{kLayPrompt});
    expectCleanEnd(bench);
}

TEST(SendingToEepCurve, SeveralPiecesAskForTheRestToBeDuplicated)
{
    EepTestBench bench({5, 0});
    SimWindow& track = EepDialogLayouts::trackDialog(bench.eep, {5, 0});
    bench.eep.whenPrompted(kLayPrompt, &track);
    SendInput input = results(2);
    // One piece is laid by the command, so the closing message asks for pieces - 1 copies: 3 gives
    // "2x".
    input.pieces = 3;
    input.winkel = QStringLiteral("-30");
    const auto result = TrackDataExchange::sendToEep(bench.command(), input);
    EXPECT_FALSE(result.failure.failed());
    EXPECT_EQ(bench.dialogs.texts(),
              (QStringList{kLayPrompt, QStringLiteral("Nach dem Andocken des Gleises duplizieren Sie dieses noch 2x "
                                                      "geradeaus")}));
    EXPECT_EQ(bench.dialogs.messages[1].icon, UserDialogs::Icon::None);
    EXPECT_EQ(bench.dialogs.activeAtMessage[1], SimulatedEep::ownMainTitle());
    ASSERT_EQ(track.state(), SimWindow::State::Confirmed);
    // The angle arrives as it was given, -30, although three pieces are asked for: the input
    // already holds the angle of a single piece, and sending does not divide it.
    EXPECT_EQ(track.confirmedValues()[QStringLiteral("Edit5")], QStringLiteral("-30"));
    EXPECT_EQ(track.confirmedValues()[QStringLiteral("Edit6")], QStringLiteral("229,1831"));
    expectCleanEnd(bench);
}

TEST(SendingToEepFailures, NothingToSendIsRefused)
{
    // For index 0 and 1 the piece text decides: both display texts and an empty box are refused,
    // even with an angle of -30. For index 2 the empty angle decides, although the piece box holds
    // 20.
    struct Case {
        int index;
        const char* piece;   // the result box of that track
        const char* winkel;  // the curve angle box
    } cases[] = {
        {0, "Kurve hier dran", "-30"}, {0, "Berechnung nicht möglich", "-30"}, {0, "", "-30"},
        {1, "Kurve hier dran", "-30"}, {1, "Berechnung nicht möglich", ""},    {2, "20", ""},
    };
    for (const Case& c : cases) {
        EepTestBench bench({6, 0});
        SendInput input = results(c.index);
        (c.index == 1 ? input.erg2 : input.erg1) = QString::fromUtf8(c.piece);
        input.winkel = QString::fromUtf8(c.winkel);
        SimWindow& track = EepDialogLayouts::trackDialog(bench.eep, {6, 0});
        // The dialog would open if the prompt were shown, so the empty wait list below proves that
        // the input is checked before the user is asked for anything.
        bench.eep.whenPrompted(kLayPrompt, &track);
        const auto result = TrackDataExchange::sendToEep(bench.command(), input);
        EXPECT_EQ(stoppedBy(result.failure), kNoValue) << c.index << " " << c.piece;
        ASSERT_EQ(bench.dialogs.messages.size(), 1);
        EXPECT_EQ(bench.dialogs.messages[0].text, kNoValue);
        EXPECT_EQ(bench.dialogs.messages[0].icon, UserDialogs::Icon::Error);
        EXPECT_TRUE(bench.eep.waits().isEmpty());
        // Even a refused send lowers the window for its message and raises it again.
        EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, true}));
        expectCleanEnd(bench);
    }
}

TEST(SendingToEepFailures, AnUnsupportedVersionIsRefusedWithoutIcon)
{
    for (qint32 version : {0, 4}) {
        EepTestBench bench({version, 0});
        const auto result = TrackDataExchange::sendToEep(bench.command(), results(1));
        EXPECT_EQ(stoppedBy(result.failure), kRefusal);
        ASSERT_EQ(bench.dialogs.messages.size(), 1);
        EXPECT_EQ(bench.dialogs.messages[0].text, kRefusal);
        // Importing shows the same text with the error icon; the two commands differ here, so a
        // shared refusal routine would have to keep both forms.
        EXPECT_EQ(bench.dialogs.messages[0].icon, UserDialogs::Icon::None);
        EXPECT_TRUE(bench.eep.calls().isEmpty());
        EXPECT_EQ(bench.onTopCalls, (QList<bool>{false, true}));
        // The default of true makes the check fail as well when no state was recorded for the
        // message.
        EXPECT_FALSE(bench.topmostAtMessage.value(0, true));
        expectCleanEnd(bench);
    }
}

TEST(SendingToEepFailures, NoNewTrackDialogInTimeWritesNothing)
{
    EepTestBench bench({6, 0});
    SimWindow& object = EepDialogLayouts::trackObjectDialog(bench.eep, {6, 0});
    // A dialog without "Startposition" does not count.
    bench.eep.whenPrompted(kLayPrompt, &object);
    const auto result = TrackDataExchange::sendToEep(bench.command(), results(1));
    EXPECT_EQ(stoppedBy(result.failure), kWaitedTooLong);
    EXPECT_EQ(bench.dialogs.texts(), (QStringList{kLayPrompt, kWaitedTooLong}));
    EXPECT_EQ(bench.dialogs.messages[1].icon, UserDialogs::Icon::Error);
    // A dialog that does not match is left alone: it is neither filled nor cancelled, unlike
    // during an import, where a track object's dialog is cancelled.
    EXPECT_TRUE(object.isOpen());
    EXPECT_TRUE(bench.eep.callsStartingWith(QStringLiteral("ControlSetText")).isEmpty());
    // Input is blocked only once a matching dialog has been found, so a timeout must leave no
    // blocking call at all, not merely a released one.
    EXPECT_TRUE(bench.eep.blockInputCalls().isEmpty());
    expectCleanEnd(bench);
}

}  // namespace
