#include "duplicate/Duplication.h"

#include "duplicate/ContactPointFields.h"
#include "duplicate/TrackFields.h"
#include "eep/AutoITCopyPaste.h"
#include "eep/Automation.h"
#include "eep/EepAutomation.h"
#include "eep/EepMessages.h"
#include "eep/EepSession.h"
#include "support/UserDialogs.h"

namespace Duplication {

namespace {

constexpr int kSourceWaitSeconds = 15;
// The target track is often laid first, so the user gets a little longer.
constexpr int kTargetTrackWaitSeconds = 20;
constexpr int kTargetContactWaitSeconds = 15;

const QString kAbbrechen = QStringLiteral("Abbrechen");
const QString kOk = QStringLiteral("ok");

// Tells the user why the command stops and keeps it as the command's failure.
void stop(EepSession& session, Result& result, const Failure& failure)
{
    session.error(failure.german());
    result.failure = failure;
}

// Asks for a track's property dialog and waits for it; with it open, input
// blocked and its angle fields set to "Winkel + Länge", `title` is its title.
// False, with the failure set and the user told, when none came or it is a
// track object's.
bool openTrackDialog(EepSession& session, const QString& request, int waitSeconds, QString& title, Result& result)
{
    Automation& a = session.automation();
    const QString& position = AutomationNames::kPositionText;
    const QString& track = AutomationNames::kTrackText;
    session.prompt(request);
    if (!session.waitForDialog(AutomationNames::kEepMainWindow, QString(), position, waitSeconds)) {
        session.activateMainWindow();
        stop(session, result, EepMessages::waitedTooLong(waitSeconds));
        return false;
    }
    session.blockInput();
    title = a.WinGetTitle(QString(), position);
    // A track object's dialog has a position but no start position.
    if (!a.WinExists(title, track)) {
        session.releaseInput();
        session.activateMainWindow();
        stop(session, result, EepMessages::trackObjectsNotSupported());
        return false;
    }
    a.ControlCommand(title, track, QStringLiteral("ComboBox1"), QStringLiteral("SelectString"),
                     QStringLiteral("Winkel + Länge"));
    return true;
}

void trackProcedure(EepSession& session, Result& result)
{
    AutoITCopyPaste table(&session.automation());
    if (!AddTrackFields(table, session.version())) {
        stop(session, result, EepMessages::unsupportedVersion(session.version()));
        return;
    }
    const QString& track = AutomationNames::kTrackText;

    if (!openTrackDialog(session, QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellgleises"),
                         kSourceWaitSeconds, result.sourceTitle, result))
        return;
    table.CopyData(result.sourceTitle, track);
    // Cancelled, so EEP keeps the source track as it was.
    table.Click(result.sourceTitle, track, kAbbrechen);
    session.releaseInput();
    session.activateMainWindow();

    if (!openTrackDialog(session, QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielgleises"),
                         kTargetTrackWaitSeconds, result.targetTitle, result))
        return;
    table.PasteData(result.targetTitle, track);
    // Writing released the block; the confirmation belongs inside it too.
    session.blockInput();
    // The angle field is clicked once more so that EEP takes it over (EEP4's
    // table has none), then the dialog is confirmed.
    table.Click(result.targetTitle, track, QStringLiteral("winkel_a"));
    table.Click(result.targetTitle, track, kOk);
    session.releaseInput();
}

void contactPointProcedure(EepSession& session, Result& result)
{
    Automation& a = session.automation();
    const QString& titlePart = AutomationNames::kContactPointTitlePart;

    session.prompt(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellkontaktes"));
    // The contact-point titles are found by a part of them; the mode stays.
    a.Opt(AutomationNames::kTitleMatchMode, 2);
    if (!session.waitForDialog(AutomationNames::kEepMainWindowPart, titlePart, QString(), kSourceWaitSeconds)) {
        session.activateMainWindow();
        stop(session, result, EepMessages::waitedTooLong(kSourceWaitSeconds));
        return;
    }
    session.blockInput();
    result.sourceTitle = a.WinGetTitle(titlePart, QString());
    const QString sourceType = contactPointType(result.sourceTitle);

    AutoITCopyPaste table(&a);
    if (!AddContactPointFields(table, sourceType, session.version())) {
        session.releaseInput();
        stop(session, result, EepMessages::unsupportedVersion(session.version()));
        return;
    }
    table.CopyData(result.sourceTitle, QString());
    table.Click(result.sourceTitle, QString(), kAbbrechen);
    session.releaseInput();
    session.activateMainWindow();

    session.prompt(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielkontaktes"));
    if (!session.waitForDialog(AutomationNames::kEepMainWindowPart, titlePart, QString(), kTargetContactWaitSeconds)) {
        session.activateMainWindow();
        stop(session, result, EepMessages::waitedTooLong(kTargetContactWaitSeconds));
        return;
    }
    result.targetTitle = a.WinGetTitle(titlePart, QString());
    const QString targetType = contactPointType(result.targetTitle);
    if (targetType != sourceType) {
        session.activateMainWindow();
        stop(session, result,
             Failure(QStringLiteral("Die beiden Kontakte sind unterschiedlichen Typs!"),
                     QStringLiteral("the two contact points are of different types: \"%1\" and \"%2\"")
                         .arg(sourceType, targetType)));
        return;
    }
    table.PasteData(result.targetTitle, QString());
    session.blockInput();
    // A type without a table of its own has no "ok": the user closes the dialog.
    table.Click(result.targetTitle, QString(), kOk);
    session.releaseInput();
}

}  // namespace

QString contactPointType(const QString& title)
{
    const qsizetype colon = title.indexOf(QLatin1Char(':'));
    const QString head = colon >= 0 ? title.left(colon) : title;
    const QString structures = QStringLiteral("Kontaktpunkt für Immobilien");
    return head.contains(structures) ? structures : head;
}

Result run(const EepCommandContext& context, Kind kind)
{
    Result result;
    if (kind == Kind::None) {
        // Nothing to duplicate: the final step alone.
        if (context.automation) {
            context.automation->WinActivate(AutomationNames::kOwnMainWindow, QString());
            context.automation->BlockInput(0);
        }
        context.topmost.set(context.topmost.checked());
        result.nothingSelected = true;
        return result;
    }
    result.failure = EepAutomation::refuseUnreachable(context.automation, context.dialogs);
    if (result.failure.failed())
        return result;

    {
        EepSession session(context);
        session.leaveTopmost();
        if (kind == Kind::Tracks)
            trackProcedure(session, result);
        else
            contactPointProcedure(session, result);

        session.activateMainWindow();
        session.releaseInput();
        session.restoreTopmost();
    }
    return result;
}

}  // namespace Duplication
