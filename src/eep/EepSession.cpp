/*
 * Holds what a running command must undo: one flag records a blocked input, another a main window
 * taken out of the topmost state, and the destructor undoes whichever is still set. Messages drop
 * the block first, because a blocked user could not press OK.
 */
#include "eep/EepSession.h"

#include "eep/Automation.h"
#include "support/UserDialogs.h"

// Context and automation are kept as references, so both must outlive the session.
EepSession::EepSession(const EepCommandContext& context) : m_context(context), m_automation(*context.automation) {}

EepSession::~EepSession()
{
    if (m_blocked)
        releaseInput();
    if (m_leftTopmost)
        restoreTopmost();
}

void EepSession::leaveTopmost()
{
    m_context.topmost.set(false);
    m_leftTopmost = true;
}

void EepSession::restoreTopmost()
{
    // Applies what checked() reports now, not a state remembered from leaveTopmost().
    m_context.topmost.set(m_context.topmost.checked());
    m_leftTopmost = false;
}

void EepSession::blockInput()
{
    m_automation.BlockInput(1);
    m_blocked = true;
}

void EepSession::releaseInput()
{
    m_automation.BlockInput(0);
    m_blocked = false;
}

void EepSession::activateMainWindow()
{
    m_automation.WinActivate(AutomationNames::kOwnMainWindow, QString());
    m_context.topmost.activate();
}

void EepSession::prompt(const QString& text)
{
    if (m_blocked)
        releaseInput();
    m_context.dialogs.message(text, UserDialogs::Icon::None, UserDialogs::Buttons::Ok);
}

void EepSession::error(const QString& text)
{
    if (m_blocked)
        releaseInput();
    m_context.dialogs.message(text, UserDialogs::Icon::Error, UserDialogs::Buttons::Ok);
}

bool EepSession::waitForDialog(const QString& eepTitle, const QString& title, const QString& text, int seconds)
{
    m_automation.WinActivate(eepTitle, QString());
    return m_automation.WinWaitActive(title, text, seconds) != 0;
}
