/*
 * Drives EEP's property dialogs through tables that map field names to dialog controls, chosen by
 * the dialog layout of the EEP version. The import prompts for two track dialogs in turn, switches
 * each to angle and length, copies its texts and cancels it. Sending fills the dialog of a newly
 * laid track and confirms it. Both directions share the session's waiting, input block and topmost
 * handling, and the block has to be taken again after each paste. Failures end up in the result,
 * with the German text the user was shown.
 */
#include "geometry/TrackDataExchange.h"

#include "eep/AutoITCopyPaste.h"
#include "eep/Automation.h"
#include "eep/EepAutomation.h"
#include "eep/EepMessages.h"
#include "eep/EepSession.h"
#include "support/UserDialogs.h"

namespace TrackDataExchange {

namespace {

// Limit for each wait for a dialog, and the number of seconds named in the message when it runs
// out.
constexpr int kWaitSeconds = 15;

// One row per layout, in the order of Layout.
struct ExchangeRow {
    // The key for SetData, GetData and Click. It is read as UTF-8 because "länge" is not plain
    // ASCII.
    const char* name;
    qint32 typ;
    // Indexed by int(Layout), so the columns are Eep6, Eep5, Eep5Plugin34, Eep5Plugin5. Reordering
    // the enum means reordering every row: "winkel" is Edit10 for Eep5 and Edit5 for the other
    // three.
    const char* controls[4];
};

// clang-format off
const ExchangeRow kReadRows[] = {
    {"x", AutoITCopyPaste::Edit, {"Edit1", "Edit1", "Edit1", "Edit1"}},
    {"y", AutoITCopyPaste::Edit, {"Edit2", "Edit2", "Edit2", "Edit2"}},
    {"winkel", AutoITCopyPaste::Edit, {"Edit5", "Edit10", "Edit5", "Edit5"}},
    {"länge", AutoITCopyPaste::Edit, {"Edit7", "Edit6", "Edit7", "Edit7"}},
    {"winkel_a", AutoITCopyPaste::Edit, {"Edit6", "Edit5", "Edit6", "Edit6"}},
    {"abbrechen", AutoITCopyPaste::CheckBox, {"Button8", "Button1", "Button7", "Button8"}},
};

// A separate table because the cancel button has another number in these dialogs: for Eep6 it is
// Button6 here but Button8 in a track's dialog.
const ExchangeRow kCancelRows[] = {
    {"abbrechen", AutoITCopyPaste::CheckBox, {"Button6", "Button2", "Button6", "Button6"}},
};

// Feld1 uses the controls that "winkel_a" is read from, Feld2 those of "länge". What they mean
// depends on the mode in Funktionswahl: Feld1 takes a length or an angle, Feld2 the radius.
const ExchangeRow kWriteRows[] = {
    {"Funktionswahl", AutoITCopyPaste::ComboBox, {"ComboBox1", "ComboBox1", "ComboBox1", "ComboBox1"}},
    {"Feld2", AutoITCopyPaste::Edit, {"Edit7", "Edit6", "Edit7", "Edit7"}},
    {"Feld1", AutoITCopyPaste::Edit, {"Edit6", "Edit5", "Edit6", "Edit6"}},
    {"ok", AutoITCopyPaste::CheckBox, {"Button7", "Button5", "Button6", "Button7"}},
};

// clang-format on
const QString kAngleAndLength = QStringLiteral("Winkel + Länge");
const QString kLengthAndRadius = QStringLiteral("Länge + Kurvenradius");
const QString kAngleAndRadius = QStringLiteral("Winkel + Kurvenradius");

// The array is passed by reference so that its row count N is deduced. The layout is looked up
// before the first add, which is why a false result leaves the table untouched.
template <std::size_t N>
bool addRows(AutoITCopyPaste& table, const EepVersion& version, const ExchangeRow (&rows)[N])
{
    const std::optional<Layout> layout = layoutFor(version);
    if (!layout)
        return false;
    for (const ExchangeRow& row : rows)
        table.add(QString::fromLatin1(row.controls[int(*layout)]), row.typ, QString::fromUtf8(row.name));
    return true;
}

TrackTexts textsOf(const AutoITCopyPaste& data)
{
    // Initialised by position: the order must follow the members of TrackTexts. All five are
    // QStrings, so a swap would still compile.
    return TrackTexts{data.GetData(QStringLiteral("x")), data.GetData(QStringLiteral("y")),
                      data.GetData(QStringLiteral("winkel")), data.GetData(QStringLiteral("länge")),
                      data.GetData(QStringLiteral("winkel_a"))};
}

}  // namespace

std::optional<Layout> layoutFor(const EepVersion& version)
{
    if (version.version == 6)
        return Layout::Eep6;
    if (version.version != 5)
        return std::nullopt;
    // Plugin 3 gives Eep5, 4 to 15 give Eep5Plugin34, and 16 upwards gives Eep5Plugin5.
    if (version.plugin < 4)
        return Layout::Eep5;
    if (version.plugin <= 15)
        return Layout::Eep5Plugin34;
    return Layout::Eep5Plugin5;
}

void addModeFields(AutoITCopyPaste& table)
{
    // Needs no version, as the same control is used for every layout.
    table.add(QStringLiteral("ComboBox1"), AutoITCopyPaste::ComboBox, QStringLiteral("Charakteristik"),
              kAngleAndLength);
}

bool addReadFields(AutoITCopyPaste& table, const EepVersion& version)
{
    return addRows(table, version, kReadRows);
}

bool addCancelFields(AutoITCopyPaste& table, const EepVersion& version)
{
    return addRows(table, version, kCancelRows);
}

bool addWriteFields(AutoITCopyPaste& table, const EepVersion& version)
{
    if (!addRows(table, version, kWriteRows))
        return false;
    // The preset suits a straight piece; fillTrackFields replaces it with angle and radius for the
    // curve.
    table.SetData(QStringLiteral("Funktionswahl"), kLengthAndRadius);
    return true;
}

namespace {

// The three tables of a reading: the dialog's mode, its fields, its cancel button.
struct ReadTables {
    // Kept apart because each table serves its own step: mode is pasted, data is copied and then
    // clicked, cancel is only clicked.
    explicit ReadTables(Automation* automation) : mode(automation), data(automation), cancel(automation) {}

    AutoITCopyPaste mode;
    AutoITCopyPaste data;
    AutoITCopyPaste cancel;
};

// How the reading of one track ended; the two ways out leave EEP's windows differently.
enum class TrackRead { Read, TimedOut, NotATrack };

// Asks for the dialog of track `track` (0 or 1), reads its fields and
// cancels it, so that EEP keeps the track as it was. Read with the texts in
// `result`, else the failure there (the user has been told).
TrackRead readTrack(EepSession& session, ReadTables& tables, int track,
                    const std::function<void(int track, const TrackTexts&)>& onTrackRead, ImportResult& result)
{
    Automation& automation = session.automation();
    const QString prompts[2] = {QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des ersten Gleises"),
                                QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster des zweiten Gleises")};
    session.prompt(prompts[track]);
    // Waits for the position text, which dialogs of other objects can carry too; the track text is
    // tested afterwards to tell them apart.
    if (!session.waitForDialog(AutomationNames::kEepMainWindow, QString(), AutomationNames::kPositionText,
                               kWaitSeconds)) {
        // Input has not been blocked for this track yet, so there is nothing to release on this
        // way out.
        session.activateMainWindow();
        result.failure = EepMessages::waitedTooLong(kWaitSeconds);
        session.error(result.failure.german());
        return TrackRead::TimedOut;
    }

    session.blockInput();
    const QString title = automation.WinGetTitle(QString(), AutomationNames::kPositionText);
    if (!automation.WinExists(title, AutomationNames::kTrackText)) {
        session.releaseInput();
        session.activateMainWindow();
        result.failure = EepMessages::trackObjectsNotSupported();
        session.error(result.failure.german());
        // Addressed by the position text and the cancel table, since the track text was just found
        // missing from this dialog.
        tables.cancel.Click(title, AutomationNames::kPositionText, QStringLiteral("abbrechen"));
        return TrackRead::NotATrack;
    }

    // The mode has to be switched before copying: the controls read as "winkel_a" and "länge" hold
    // angle and length only in this mode, and other values, such as a radius, in another.
    tables.mode.PasteData(title, AutomationNames::kTrackText);
    // Writing the mode released the block; reading belongs inside it too.
    session.blockInput();
    tables.data.CopyData(title, AutomationNames::kTrackText);
    const TrackTexts texts = textsOf(tables.data);
    result.tracks.append(texts);
    // The default argument is an empty std::function, and calling that would throw.
    if (onTrackRead)
        onTrackRead(track, texts);
    tables.data.Click(title, AutomationNames::kTrackText, QStringLiteral("abbrechen"));
    session.releaseInput();
    session.activateMainWindow();
    return TrackRead::Read;
}

// Whether the chosen result box has nothing to send. An empty box has
// nothing either: before the first computation the result boxes are empty.
bool nothingToSend(const SendInput& input)
{
    // The straight pieces can show a message instead of a length: "Kurve hier dran" means no piece
    // is needed, "Berechnung nicht möglich" that the computation failed. These texts must stay
    // equal to the ones TrackConnection writes.
    if (input.index == 0 || input.index == 1) {
        const QString piece = input.index == 0 ? input.erg1 : input.erg2;
        return piece == kNotComputable || piece == kCurveHere || piece.trimmed().isEmpty();
    }
    // For the curve the angle alone decides, because a failed computation clears it while the
    // radius box gets the failure text. An index outside 0 to 2 counts as nothing to send.
    return input.index != 2 || input.winkel.isEmpty();
}

// The values of the chosen piece in the fields of the new track's dialog.
void fillTrackFields(const EepCommandContext& context, EepSession& session, AutoITCopyPaste& table,
                     const SendInput& input)
{
    if (input.index == 0 || input.index == 1) {
        // A straight track: its length, radius 0.
        table.SetData(QStringLiteral("Feld1"), input.index == 0 ? input.erg1 : input.erg2);
        // Funktionswahl keeps the length and radius preset from addWriteFields.
        table.SetData(QStringLiteral("Feld2"), QStringLiteral("0"));
        return;
    }
    table.SetData(QStringLiteral("Funktionswahl"), kAngleAndRadius);
    table.SetData(QStringLiteral("Feld1"), input.winkel);
    table.SetData(QStringLiteral("Feld2"), input.radius);
    // One piece is the track being filled in, so the user is asked for the rest: 3 pieces give "2x
    // geradeaus". Input is released first so that the message can be answered.
    if (input.pieces > 1) {
        session.activateMainWindow();
        session.releaseInput();
        context.dialogs.message(QStringLiteral("Nach dem Andocken des Gleises duplizieren Sie dieses noch ") +
                                QString::number(input.pieces - 1) + QStringLiteral("x geradeaus"));
    }
}

}  // namespace

ImportResult importFromEep(const EepCommandContext& context,
                           const std::function<void(int track, const TrackTexts&)>& onTrackRead)
{
    ImportResult result;
    result.failure = EepAutomation::refuseUnreachable(context.automation, context.dialogs);
    if (result.failure.failed())
        return result;
    // Checked before the session exists, so a refusal has no window state to restore. It also lets
    // the calls below ignore the results of addReadFields and addCancelFields.
    if (!layoutFor(context.version)) {
        result.failure = EepMessages::unsupportedVersion(context.version);
        context.dialogs.message(result.failure.german(), UserDialogs::Icon::Error);
        return result;
    }

    ReadTables tables(context.automation);
    addModeFields(tables.mode);
    addReadFields(tables.data, context.version);
    addCancelFields(tables.cancel, context.version);

    EepSession session(context);
    session.leaveTopmost();
    TrackRead read = TrackRead::Read;
    // Stops at the first track that is not read; a failure at the second still leaves the first in
    // result.tracks.
    for (int track = 0; track < 2 && read == TrackRead::Read; ++track)
        read = readTrack(session, tables, track, onTrackRead, result);
    // After a timeout no input block is held and readTrack has already called activateMainWindow,
    // so only the topmost state remains to be restored.
    if (read == TrackRead::TimedOut) {
        session.restoreTopmost();
        return result;
    }
    session.activateMainWindow();
    session.releaseInput();
    session.restoreTopmost();
    return result;
}

SendResult sendToEep(const EepCommandContext& context, const SendInput& input)
{
    SendResult result;
    result.failure = EepAutomation::refuseUnreachable(context.automation, context.dialogs);
    if (result.failure.failed())
        return result;

    EepSession session(context);
    session.leaveTopmost();

    AutoITCopyPaste table(context.automation);
    if (!addWriteFields(table, context.version)) {
        result.failure = EepMessages::unsupportedVersion(context.version);
        context.dialogs.message(result.failure.german(), UserDialogs::Icon::None);
        return result;
    }
    // Tested before the prompt, so the user is not asked to lay a track for which there is no
    // value.
    if (nothingToSend(input)) {
        result.failure = Failure(QStringLiteral("Hier ist kein Wert zu Übernehmen"),
                                 QStringLiteral("the chosen result box holds no value to send"));
        session.error(result.failure.german());
        return result;
    }

    session.prompt(QStringLiteral("Legen Sie ein Gleis an und öffnen dessen Eigenschaftsfenster"));
    // Waits for the track text itself, unlike the import, so no separate test for other objects
    // follows.
    if (!session.waitForDialog(AutomationNames::kEepMainWindow, QString(), AutomationNames::kTrackText, kWaitSeconds)) {
        session.activateMainWindow();
        result.failure = EepMessages::waitedTooLong(kWaitSeconds);
        session.error(result.failure.german());
        return result;
    }

    session.blockInput();
    fillTrackFields(context, session, table, input);
    // Taken from the table before pasting: the result reports the values handed over, not texts
    // read back from the dialog.
    result.funktionswahl = table.GetData(QStringLiteral("Funktionswahl"));
    result.feld1 = table.GetData(QStringLiteral("Feld1"));
    result.feld2 = table.GetData(QStringLiteral("Feld2"));

    table.PasteData(QString(), AutomationNames::kTrackText);
    // Writing released the block; the confirmation belongs inside it too.
    session.blockInput();
    table.Click(QString(), AutomationNames::kTrackText, QStringLiteral("ok"));
    session.releaseInput();
    session.restoreTopmost();
    return result;
}

}  // namespace TrackDataExchange
