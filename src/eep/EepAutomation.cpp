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

bool available(Automation* automation, UserDialogs& dialogs)
{
    Failure reason;
    if (automation) {
        reason = automation->unreachable();
        if (!reason.failed())
            return true;
    }
    dialogs.message(unavailableMessage(reason.german()), UserDialogs::Icon::Error);
    return false;
}

}  // namespace EepAutomation
