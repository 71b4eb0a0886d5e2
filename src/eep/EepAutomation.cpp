/*
 * Answers, before a command touches EEP, whether the automation can reach it: success returns
 * silently, a refusal is shown in German and returned together with its English counterpart.
 */
#include "eep/EepAutomation.h"

#include "eep/Automation.h"
#include "support/UserDialogs.h"

namespace EepAutomation {

QString unavailableMessage(const QString& reason)
{
    return QStringLiteral("EEP kann von Trassomat aus nicht erreicht werden: ") +
           (reason.isEmpty() ? QStringLiteral("Auf diesem System gibt es keinen Zugang zu den Fenstern von EEP.")
                             : reason);
}

Failure refuseUnreachable(Automation* automation, UserDialogs& dialogs)
{
    // Without an automation `reason` stays as constructed, and an empty text selects the general
    // sentence in both languages.
    Failure reason;
    if (automation) {
        reason = automation->unreachable();
        if (!reason.failed())
            return Failure();
    }
    const Failure refusal(
        unavailableMessage(reason.german()),
        QStringLiteral("EEP cannot be reached from Trassomat: ") +
            (reason.english().isEmpty() ? QStringLiteral("this system gives no access to EEP's windows")
                                        : reason.english()));
    dialogs.message(refusal.german(), UserDialogs::Icon::Error);
    return refusal;
}

}  // namespace EepAutomation
