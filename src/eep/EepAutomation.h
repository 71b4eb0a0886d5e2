#pragma once

#include <QString>

class Automation;
class UserDialogs;

// What the EEP commands say where there is no window automation: the program
// chooses the platform's at start-up (platform/SystemEnvironment), and there
// is none where EEP's windows cannot be reached.
namespace EepAutomation {

// What every EEP command says instead of waiting for a dialog that cannot come.
QString unavailableMessage();

// True when there is an automation; otherwise shows unavailableMessage with
// the error icon and returns false.
bool available(Automation* automation, UserDialogs& dialogs);

}  // namespace EepAutomation
