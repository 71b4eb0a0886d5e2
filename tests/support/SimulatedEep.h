#pragma once

#include "SimDesktop.h"
#include "SimUser.h"
#include "eep/Automation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// An EEP in process for the tests: windows with titles and texts, dialogs
// with controls that behave like the real ones, an active window (all on
// its SimDesktop), a clock that moves only while the program waits for a
// window, scripted user actions (its SimUser), and a record of everything
// the program did, which it keeps itself.
class SimulatedEep : public Automation {
public:
    // Titles of the two windows that always exist.
    static QString eepMainTitle() { return QStringLiteral("EEP - Eisenbahn.exe Professional - [Testanlage.anl3]"); }
    static QString ownMainTitle() { return QStringLiteral("Trassomat 0.1.0"); }

    SimulatedEep();
    ~SimulatedEep() override;

    SimWindow& eepMainWindow() { return *m_eepMain; }
    SimWindow& ownWindow() { return *m_own; }

    // A property dialog of EEP's main window, closed until opened.
    SimWindow& addDialog(const QString& title);
    // The user opens the dialog in EEP: it comes to the front and is active.
    void openDialog(SimWindow& dialog) { m_desktop.open(dialog); }

    // When the prompt `prompt` is confirmed, the user opens `dialog`
    // `afterSeconds` later (0: before confirming), or with nullptr never.
    // Each script line is used once, in the order given.
    void whenPrompted(const QString& prompt, SimWindow* dialog, double afterSeconds = 0)
    {
        m_user.whenPrompted(prompt, dialog, afterSeconds);
    }
    // The program's message box `text` was closed: its own window is active again.
    void messageClosed(const QString& text);

    double now() const { return m_user.now(); }
    SimWindow* activeWindow() const { return m_desktop.activeWindow(); }
    QString activeTitle() const;
    int matchMode() const { return m_desktop.matchMode(); }

    bool inputBlocked() const { return m_blocked; }
    const QList<int>& blockInputCalls() const { return m_blockCalls; }

    struct Wait {
        QString title;
        QString text;
        int timeoutSeconds = 0;
        int result = 0;
        bool whileBlocked = false;
    };
    const QList<Wait>& waits() const { return m_waits; }
    // True while the program waits for a window (inside WinWaitActive), where
    // it lets its own window paint at each look at the active window.
    bool waiting() const { return m_waiting; }
    // What happens in the program's window while it waits next, as the window
    // system delivers it: `action` is queued when that wait starts and runs
    // when the program lets its window's events run (with nothing queued
    // there, after the wait).
    void duringNextWait(std::function<void()> action) { m_duringWait.append(std::move(action)); }
    // Every call, one line each ("ControlClick(title|text|Button7|LEFT|1)").
    const QStringList& calls() const { return m_calls; }
    // The calls whose line starts with `prefix`.
    QStringList callsStartingWith(const QString& prefix) const;

    // Handles are handed out from this value on (to try handles with the top bit set).
    void setNextHandle(quint32 handle) { m_desktop.setNextHandle(handle); }

    // Automation
    void WinActivate(const QString& title, const QString& text) override;
    int WinWaitActive(const QString& title, const QString& text, int timeoutSeconds) override;
    QString WinGetTitle(const QString& title, const QString& text) override;
    int WinExists(const QString& title, const QString& text) override;
    void BlockInput(int flag) override;
    int ControlClick(const QString& title, const QString& text, const QString& control, const QString& button,
                     int clicks) override;
    QString ControlCommand(const QString& title, const QString& text, const QString& control, const QString& command,
                           const QString& option) override;
    QString ControlGetText(const QString& title, const QString& text, const QString& control) override;
    int ControlSetText(const QString& title, const QString& text, const QString& control,
                       const QString& newText) override;
    QString ControlGetHandle(const QString& title, const QString& text, const QString& control) override;
    int Opt(const QString& option, int value) override;
    qint64 SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam) override;
    void UpdateControl(qint32 handle) override;

private:
    void log(const QString& call, const QStringList& arguments);

    SimDesktop m_desktop;
    SimUser m_user{m_desktop};
    SimWindow* m_eepMain = nullptr;
    SimWindow* m_own = nullptr;
    bool m_blocked = false;
    QList<int> m_blockCalls;
    QList<Wait> m_waits;
    QStringList m_calls;
    bool m_waiting = false;
    QList<std::function<void()>> m_duringWait;
};
