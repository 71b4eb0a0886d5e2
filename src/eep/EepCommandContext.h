#pragma once

#include "shell/EepInstallation.h"
#include "shell/Topmost.h"

class Automation;
class UserDialogs;

// What a command that works in EEP's dialogs is given by the tab that starts
// it: the window automation the tab holds, the user's dialogs, the EEP version
// chosen when the command starts, and the main window's topmost state.
struct EepCommandContext {
    // nullptr where EEP's windows cannot be reached.
    Automation* automation = nullptr;
    UserDialogs& dialogs;
    EepVersion version;
    Topmost topmost;
};
