#include "eep/EepAutomation.h"

#include "eep/Automation.h"
#include "shell/UserDialogs.h"

#ifdef _WIN32
#include "eep/NativeAutomationAdapter.h"
#include "platform/win32/WindowAutomation.h"
#endif

namespace EepAutomation {

namespace {

Automation*& override()
{
    static Automation* automation = nullptr;
    return automation;
}

Automation* platform()
{
#ifdef _WIN32
    // One instance for the whole run: the title match mode that a
    // contact-point duplication sets stays in force, as it does in the library.
    static NativeAutomationAdapter automation(win32::createWindowAutomation());
    return &automation;
#else
    // EEP runs under Wine here; the bridge into it is not there yet.
    return nullptr;
#endif
}

}  // namespace

Automation* current()
{
    return override() ? override() : platform();
}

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

ScopedOverride::ScopedOverride(Automation* automation) : m_previous(override())
{
    override() = automation;
}

ScopedOverride::~ScopedOverride()
{
    override() = m_previous;
}

}  // namespace EepAutomation
