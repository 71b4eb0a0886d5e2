#pragma once

#include "support/Failure.h"

#include <QString>

class Automation;
class UserDialogs;

// What the EEP commands say where EEP's windows cannot be reached: the
// program chooses the platform's automation at start-up
// (platform/SystemEnvironment); there may be none, or one that cannot reach
// EEP now (Wine or its bridge missing on Linux).
namespace EepAutomation {

// What every EEP command says instead of waiting for a dialog that cannot
// come; `reason` (German) says why, empty for the general case.
QString unavailableMessage(const QString& reason = QString());

// No failure when there is an automation that can reach EEP now; otherwise
// shows the failure's German text (unavailableMessage with the reason) with
// the error icon and returns it.
Failure refuseUnreachable(Automation* automation, UserDialogs& dialogs);

}  // namespace EepAutomation
