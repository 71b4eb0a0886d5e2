/*
 * Runs the import of two tracks and the sending of a new one against dialogs in fake-eep.exe, for
 * three EEP versions. Each test describes a dialog in `layouts`, fills it with values from a seed
 * and scripts it for the prompt at which the user opens it, then runs the command through the
 * bridge. The description supplies the expected values, and the table TrackDataExchange fills for
 * the version says which control holds which value.
 */
#include "EepDialogLayouts.h"
#include "EepVersionNames.h"
#include "WineBridgeFixture.h"
#include "geometry/TrackDataExchange.h"

namespace {

// WineUser compares a prompt with these texts in full; if the wording differs by one character, no
// dialog is opened.
const QString kFirstTrack = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des ersten Gleises");
const QString kSecondTrack = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des zweiten Gleises");
const QString kNewTrack = QStringLiteral("Legen Sie ein Gleis an und öffnen dessen Eigenschaftsfenster");

// The control a table names for a row.
QString controlOf(const AutoITCopyPaste& table, const QString& name)
{
    // The first row of that name counts.
    for (const AutoITCopyPaste::Row& row : table.rows()) {
        if (row.kommentar == name)
            return row.Bezeichner;
    }
    // An empty name matches no control: a lookup in the const map of shown values then gives an
    // empty text.
    return QString();
}

class TrackExchangeThroughWine : public WineBridgeFixture, public ::testing::WithParamInterface<EepVersion> {};

TEST_P(TrackExchangeThroughWine, BothTracksAreReadOutOfTheirDialogs)
{
    const EepVersion version = GetParam();
    SimWindow& first = EepDialogLayouts::trackDialog(layouts, version, QStringLiteral("Gleis 12"));
    SimWindow& second = EepDialogLayouts::trackDialog(layouts, version, QStringLiteral("Gleis 40 – Überführung"));
    EepDialogLayouts::fill(first, 1);
    EepDialogLayouts::fill(second, 2);
    // Scripted in the order the command asks: WineUser looks only at the front of its script, so a
    // second prompt that came first would open nothing.
    user.whenPrompted(kFirstTrack, &first);
    user.whenPrompted(kSecondTrack, &second);

    const TrackDataExchange::ImportResult result = TrackDataExchange::importFromEep(command(version));

    EXPECT_FALSE(result.failure.failed()) << result.failure.english().toStdString();
    EXPECT_EQ(user.texts(), (QStringList{kFirstTrack, kSecondTrack}));
    EXPECT_TRUE(user.notActivated.isEmpty()) << user.notActivated.join(", ").toStdString();
    AutoITCopyPaste table;
    ASSERT_TRUE(TrackDataExchange::addReadFields(table, version));
    // The loop below indexes both results, so the test must stop here on any other number.
    ASSERT_EQ(result.tracks.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const SimWindow& dialog = i == 0 ? first : second;
        const QMap<QString, QString> shown = dialog.values();
        const TrackDataExchange::TrackTexts& read = result.tracks[i];
        EXPECT_EQ(read.x, shown[controlOf(table, QStringLiteral("x"))]) << i;
        EXPECT_EQ(read.y, shown[controlOf(table, QStringLiteral("y"))]) << i;
        EXPECT_EQ(read.winkel, shown[controlOf(table, QStringLiteral("winkel"))]) << i;
        EXPECT_EQ(read.laenge, shown[controlOf(table, QStringLiteral("länge"))]) << i;
        EXPECT_EQ(read.winkelA, shown[controlOf(table, QStringLiteral("winkel_a"))]) << i;
        // Read, then cancelled: EEP keeps the track as it was.
        EXPECT_EQ(eep->state(dialog.title), QStringLiteral("cancelled")) << i;
    }
    // One pair for the whole import: topmost goes off once and comes back once, not once per
    // track.
    EXPECT_EQ(topmostCalls, (QList<bool>{false, true}));
}

TEST_P(TrackExchangeThroughWine, ToEepWritesTheComputedPieceIntoTheNewTracksDialog)
{
    const EepVersion version = GetParam();
    AutoITCopyPaste table;
    ASSERT_TRUE(TrackDataExchange::addWriteFields(table, version));
    struct Case {
        TrackDataExchange::SendInput input;
        QString mode;
        QString feld1;
        QString feld2;
    } cases[] = {
        // Track 1's straight piece: its length, radius 0.
        {{0, QStringLiteral("12,75"), QStringLiteral("3,5"), QStringLiteral("11,25"), QStringLiteral("250"), 1},
         QStringLiteral("Länge + Kurvenradius"),
         QStringLiteral("12,75"),
         QStringLiteral("0")},
        // The curve: the angle of one piece and the radius.
        {{2, QStringLiteral("12,75"), QStringLiteral("3,5"), QStringLiteral("11,25"), QStringLiteral("250,5"), 1},
         QStringLiteral("Winkel + Kurvenradius"),
         QStringLiteral("11,25"),
         QStringLiteral("250,5")},
    };
    int seed = 3;
    // The index goes into the title and the seed moves on: index 0 gives "Neues Gleis 0" with seed
    // 3, index 2 gives "Neues Gleis 2" with seed 4. fake-eep.exe finds dialogs by title, so the
    // cases need different ones.
    for (const Case& c : cases) {
        SimWindow& track =
            EepDialogLayouts::trackDialog(layouts, version, QStringLiteral("Neues Gleis %1").arg(c.input.index));
        EepDialogLayouts::fill(track, seed++);
        user.whenPrompted(kNewTrack, &track);

        const TrackDataExchange::SendResult result = TrackDataExchange::sendToEep(command(version), c.input);

        EXPECT_FALSE(result.failure.failed()) << c.input.index << result.failure.english().toStdString();
        // Without a confirmation there are no written values to compare, hence the assertion.
        ASSERT_EQ(eep->state(track.title), QStringLiteral("confirmed")) << c.input.index;
        // Starts from everything the dialog showed and replaces three entries, so that a value
        // written into a wrong control fails the comparison too.
        QMap<QString, QString> expected = track.values();
        expected[controlOf(table, QStringLiteral("Funktionswahl"))] = c.mode;
        expected[controlOf(table, QStringLiteral("Feld1"))] = c.feld1;
        expected[controlOf(table, QStringLiteral("Feld2"))] = c.feld2;
        // Every other field as the dialog showed it.
        EXPECT_EQ(eep->confirmedValues(track.title), expected) << c.input.index;
    }
    EXPECT_TRUE(user.notActivated.isEmpty());
}

// Both tests run for each version, six runs in all; the version's name becomes part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Layouts, TrackExchangeThroughWine,
                         ::testing::Values(EepVersion{6, 0}, EepVersion{5, 0}, EepVersion{5, 8}),
                         [](const ::testing::TestParamInfo<EepVersion>& info) { return eepVersionName(info.param); });

}  // namespace
