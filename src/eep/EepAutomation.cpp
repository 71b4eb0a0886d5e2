#include "eep/EepAutomation.h"

#include "eep/Automation.h"
#include "support/UserDialogs.h"

namespace EepAutomation {

QString unavailableMessage()
{
    return QStringLiteral(
        "EEP kann von Trassomat aus nicht erreicht werden: Unter Linux können die Dialoge von EEP (unter "
        "Wine) "
        "noch nicht gelesen und ausgefüllt werden. Bitte verwenden Sie dafür Trassomat unter Windows.");
}

bool available(Automation* automation, UserDialogs& dialogs)
{
    if (automation)
        return true;
    dialogs.message(unavailableMessage(), UserDialogs::Icon::Error);
    return false;
}

}  // namespace EepAutomation
