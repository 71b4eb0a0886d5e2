/*
 * Runs Duplication::run through Wine and checks how the dialogs end up. Each test builds dialogs
 * in `layouts`, fills them, ties them to the prompts at which the user brings them up, and only
 * then starts the run, which asks for them in that order. Afterwards `eep` tells how a dialog
 * ended and which values it holds or confirmed. A completed run leaves the source cancelled and
 * the target confirmed, while a refused one leaves the dialog it was refused at open and
 * unchanged.
 */
#include "EepDialogLayouts.h"
#include "EepVersionNames.h"
#include "WineBridgeFixture.h"
#include "duplicate/ContactPointFields.h"
#include "duplicate/Duplication.h"
#include "duplicate/TrackFields.h"

namespace {

using Duplication::Kind;
using EepDialogLayouts::contactShape;
using EepDialogLayouts::Shape;

// The prompts as the run shows them. They serve as keys for whenPrompted and are compared with the
// recorded texts, so they have to match the program's wording exactly.
const QString kSourceTrack = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellgleises");
const QString kTargetTrack = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielgleises");
const QString kSourceContact = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellkontaktes");
const QString kTargetContact = QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielkontaktes");

// What arrived in a confirmed target: the source's values in every field of
// the table, the target's own everywhere else.
QMap<QString, QString> expectedTarget(const AutoITCopyPaste& table, const QMap<QString, QString>& source,
                                      const QMap<QString, QString>& target)
{
    // Starting from the target's values keeps every control that has no row in the table, so a
    // field written by mistake shows up as a difference.
    QMap<QString, QString> expected = target;
    for (const AutoITCopyPaste::Row& row : table.rows()) {
        // A row whose control the source lacks is passed over; without this check it would add an
        // empty entry that the dialog never confirms.
        if (source.contains(row.Bezeichner))
            expected[row.Bezeichner] = source[row.Bezeichner];
    }
    return expected;
}

// Takes the EEP version as its parameter, because both the dialog's layout and the table of fields
// depend on it.
class TrackDuplicationThroughWine : public WineBridgeFixture, public ::testing::WithParamInterface<EepVersion> {};

TEST_P(TrackDuplicationThroughWine, TheSourceTracksValuesArriveInTheTargetDialog)
{
    const EepVersion version = GetParam();
    SimWindow& source = EepDialogLayouts::trackDialog(layouts, version, QStringLiteral("Gleis 12"));
    SimWindow& target = EepDialogLayouts::trackDialog(layouts, version, QStringLiteral("Gleis 40"));
    EepDialogLayouts::fill(source, 1);
    EepDialogLayouts::fill(target, 2);
    // Both answers are registered before the run, since Duplication::run asks for the two dialogs
    // itself and returns only with the result.
    user.whenPrompted(kSourceTrack, &source);
    user.whenPrompted(kTargetTrack, &target);

    const Duplication::Result result = Duplication::run(command(version), Kind::Tracks);

    EXPECT_TRUE(result.completed()) << result.failure.english().toStdString();
    EXPECT_EQ(result.sourceTitle, source.title);
    EXPECT_EQ(result.targetTitle, target.title);
    // Exactly two texts, in this order: a completed run shows no further message after the
    // prompts.
    EXPECT_EQ(user.texts(), (QStringList{kSourceTrack, kTargetTrack}));
    EXPECT_TRUE(user.notActivated.isEmpty());
    EXPECT_EQ(eep->state(source.title), QStringLiteral("cancelled"));
    // An assertion that stops the test, because the values compared below are those written on
    // confirming and mean nothing for a dialog still open.
    ASSERT_EQ(eep->state(target.title), QStringLiteral("confirmed"));
    AutoITCopyPaste table;
    ASSERT_TRUE(AddTrackFields(table, version));
    // source.values() and target.values() are what the test filled in, not what the dialogs hold
    // after the run, so the expectation does not depend on the result.
    QMap<QString, QString> expected = expectedTarget(table, source.values(), target.values());
    // The source was read in this mode, and the target written in it.
    expected[QStringLiteral("ComboBox1")] = QStringLiteral("Winkel + Länge");
    EXPECT_EQ(eep->confirmedValues(target.title), expected);
    // The run makes two topmost calls, false first and true last, so the setting is back on when
    // it ends.
    EXPECT_EQ(topmostCalls, (QList<bool>{false, true}));
}

// One run for each of four versions. The last argument names each run after its version, so a
// failure tells which layout it concerns.
INSTANTIATE_TEST_SUITE_P(Layouts, TrackDuplicationThroughWine,
                         ::testing::Values(EepVersion{6, 0}, EepVersion{5, 8}, EepVersion{5, 0}, EepVersion{4, 0}),
                         [](const ::testing::TestParamInfo<EepVersion>& info) { return eepVersionName(info.param); });

using DuplicationThroughWine = WineBridgeFixture;

// Only the source prompt gets a dialog, as the run has to stop before it asks for a target.
TEST_F(DuplicationThroughWine, ATrackObjectIsRefusedAndItsDialogLeftAlone)
{
    const EepVersion version{6, 0};
    SimWindow& object = EepDialogLayouts::trackObjectDialog(layouts, version, QStringLiteral("Prellbock 3"));
    EepDialogLayouts::fill(object, 4);
    user.whenPrompted(kSourceTrack, &object);

    EXPECT_EQ(Duplication::run(command(version), Kind::Tracks).failure.german(),
              QStringLiteral("Sorry, Gleisobjekte werden nicht unterstützt!\nSehen Sie bitte ins Handbuch, wie Sie "
                             "Gleisobjekte nutzen"));

    // Text 0 is the prompt and text 1 the refusal, of which the first 36 characters are compared.
    // value(1) gives an empty string if no second text came, so the check fails without reading
    // past the list.
    EXPECT_EQ(user.texts().value(1).left(36), QStringLiteral("Sorry, Gleisobjekte werden nicht unt"));
    // Still open means neither cancelled nor confirmed; the values are then asked from the live
    // dialog, as nothing was confirmed.
    EXPECT_EQ(eep->state(object.title), QStringLiteral("open"));
    EXPECT_EQ(eep->values(object.title), object.values());
}

// One pair of contact point dialogs. The titles matter beyond finding the windows: the contact
// point type is worked out from the source's title.
struct ContactCase {
    // Becomes part of the test's name, so it has to be unique and made of ASCII letters, digits
    // and underscores.
    const char* label;
    EepVersion version;
    const char* sourceTitle;
    const char* targetTitle;
    // Source and target are built from the same shape, so each control of one has its counterpart
    // in the other.
    Shape shape;
};

// GoogleTest finds this by the argument's type and prints the label in its messages instead of the
// bytes of the struct.
void PrintTo(const ContactCase& c, std::ostream* os)
{
    *os << c.label;
}

class ContactPointDuplicationThroughWine : public WineBridgeFixture,
                                           public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactPointDuplicationThroughWine, TheSourceValuesArriveInTheTargetDialog)
{
    const ContactCase& c = GetParam();
    // The titles are plain char strings with umlauts, so they are read as UTF-8.
    SimWindow& source = EepDialogLayouts::build(layouts, QString::fromUtf8(c.sourceTitle), c.shape);
    SimWindow& target = EepDialogLayouts::build(layouts, QString::fromUtf8(c.targetTitle), c.shape);
    EepDialogLayouts::fill(source, 1);
    EepDialogLayouts::fill(target, 2);
    user.whenPrompted(kSourceContact, &source);
    user.whenPrompted(kTargetContact, &target);

    const Duplication::Result result = Duplication::run(command(c.version), Kind::ContactPoints);

    EXPECT_TRUE(result.completed()) << result.failure.english().toStdString();
    EXPECT_EQ(result.sourceTitle, source.title);
    EXPECT_EQ(result.targetTitle, target.title);
    EXPECT_TRUE(user.notActivated.isEmpty());
    EXPECT_EQ(eep->state(source.title), QStringLiteral("cancelled"));
    ASSERT_EQ(eep->state(target.title), QStringLiteral("confirmed"));
    AutoITCopyPaste table;
    // The fields depend on the type as well as the version, so the table is built for the type
    // that the source's title gives.
    ASSERT_TRUE(AddContactPointFields(table, Duplication::contactPointType(source.title), c.version));
    // Unlike with tracks, no field is set apart here: the table's rows alone decide what comes
    // from the source.
    EXPECT_EQ(eep->confirmedValues(target.title), expectedTarget(table, source.values(), target.values()));
}

// One of each control kind: edit and combo boxes, check and three-state
// boxes, track bars; the titles as EEP's, one with "für" in it.
INSTANTIATE_TEST_SUITE_P(Types, ContactPointDuplicationThroughWine,
                         ::testing::Values(ContactCase{"SignalEep6",
                                                       {6, 0},
                                                       "Kontaktpunkt für Signal: 0012 (Gleis 4)",
                                                       "Kontaktpunkt für Signal: 0044",
                                                       contactShape(5, 4, 7, 6, 7, {4})},
                                           ContactCase{"VehicleEep5Plugin8",
                                                       {5, 8},
                                                       "Kontaktpunkt für Fahrzeug: 7",
                                                       "Kontaktpunkt für Fahrzeug: 9",
                                                       contactShape(9, 4, 18, 17, 18, {4, 7, 8, 13, 14}, 1)},
                                           ContactCase{"StructureEep5Plugin2",
                                                       {5, 2},
                                                       "Kontaktpunkt für Immobilien: Haus 3",
                                                       "Neuer Kontaktpunkt für Immobilien (Mühle): Rauch",
                                                       contactShape(5, 4, 11, 6, 7, {4}, 2)},
                                           ContactCase{"SignalListEep6",
                                                       {6, 0},
                                                       "Signalkontaktpunkte: 1",
                                                       "Signalkontaktpunkte: 2",
                                                       contactShape(3, 0, 8, 7, 8, {4})}),
                         [](const ::testing::TestParamInfo<ContactCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(DuplicationThroughWine, ContactPointsOfDifferentTypesAreRefusedAndTheTargetLeftAlone)
{
    // One shape for both dialogs, so that they differ in title and filled values but not in their
    // controls, and the refusal has to come from the type.
    const Shape shape = contactShape(5, 4, 7, 6, 7, {4});
    SimWindow& source = EepDialogLayouts::build(layouts, QStringLiteral("Kontaktpunkt für Weiche: 4"), shape);
    SimWindow& target = EepDialogLayouts::build(layouts, QStringLiteral("Kontaktpunkt für DKW: 4"), shape);
    EepDialogLayouts::fill(source, 1);
    EepDialogLayouts::fill(target, 2);
    user.whenPrompted(kSourceContact, &source);
    user.whenPrompted(kTargetContact, &target);

    EXPECT_EQ(Duplication::run(command({6, 0}), Kind::ContactPoints).failure.german(),
              QStringLiteral("Die beiden Kontakte sind unterschiedlichen Typs!"));

    // Texts 0 and 1 are the two prompts, so the refusal is the third text: the types can be
    // compared only once the target is known.
    EXPECT_EQ(user.texts().value(2), QStringLiteral("Die beiden Kontakte sind unterschiedlichen Typs!"));
    // The source has been dealt with and cancelled by the time the types are compared; the target
    // is neither confirmed nor cancelled.
    EXPECT_EQ(eep->state(source.title), QStringLiteral("cancelled"));
    EXPECT_EQ(eep->state(target.title), QStringLiteral("open"));
    EXPECT_EQ(eep->values(target.title), target.values());
}

}  // namespace
