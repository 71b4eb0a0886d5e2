#pragma once

#include "eep/EepCommandContext.h"

#include <QString>

class Automation;

// What a command that works in EEP's dialogs holds while it runs. The main
// window leaves the topmost state so that EEP's dialogs can come to the
// front; the user's input is blocked only while the command works in a
// dialog; every message releases the block first. However the command ends,
// the destructor releases a block still held and gives the main window back
// the topmost state of "Immer im Vordergrund".
class EepSession {
public:
    // `context.automation` must be set.
    explicit EepSession(const EepCommandContext& context);
    ~EepSession();
    EepSession(const EepSession&) = delete;
    EepSession& operator=(const EepSession&) = delete;

    Automation& automation() { return m_automation; }
    const EepVersion& version() const { return m_context.version; }

    void leaveTopmost();
    void restoreTopmost();

    void blockInput();
    void releaseInput();

    // The program's own main window to the front (by its title).
    void activateMainWindow();

    // A prompt (OK only, no icon) and an error (error icon); input released first.
    void prompt(const QString& text);
    void error(const QString& text);

    // Brings EEP's main window (`eepTitle`) to the front and waits up to
    // `seconds` for an active window with `title` and `text`.
    bool waitForDialog(const QString& eepTitle, const QString& title, const QString& text, int seconds);

private:
    const EepCommandContext& m_context;
    Automation& m_automation;
    bool m_blocked = false;
    bool m_leftTopmost = false;
};
