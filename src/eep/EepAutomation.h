#pragma once

#include <QString>

class Automation;
class UserDialogs;

// Where the EEP commands get their window automation from.
namespace EepAutomation {

// A stand-in's while one is set (the tests' simulated EEP), else the
// platform's; nullptr where EEP's windows cannot be reached.
Automation* current();

// What every EEP command says instead of waiting for a dialog that cannot come.
QString unavailableMessage();

// True when there is an automation; otherwise shows unavailableMessage with
// the error icon and returns false.
bool available(Automation* automation, UserDialogs& dialogs);

// Makes `automation` the current one for the scope's lifetime.
class ScopedOverride {
public:
    explicit ScopedOverride(Automation* automation);
    ~ScopedOverride();
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Automation* m_previous;
};

}  // namespace EepAutomation
