#pragma once

#include "support/Failure.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <utility>

// The window automation through which the program reads and fills EEP's
// dialogs: the operations of the AutoItX3 library with its results, so that
// the callers can be written exactly as the library is used. A window is named
// by a title and a text that it shows (an empty text matches any window, an
// empty title with an empty text is the active window); a control by its class
// name and instance number in creation order ("Edit6", "msctls_trackbar321").
// A missing window or control gives 0 or an empty text, never an error.
//
// Implementations: the native Win32 one (platform/win32, through
// NativeAutomationAdapter), the same run under Wine for EEP on Linux
// (platform/wine/WineBridgeAutomation), and SimulatedEep in the tests.
class Automation {
public:
    virtual ~Automation() = default;

    // Brings the first matching window to the front. A window that has an
    // open modal dialog passes the activation on to that dialog, as a click
    // on its owner would.
    virtual void WinActivate(const QString& title, const QString& text) = 0;
    // 1 once the active window matches, 0 when `timeoutSeconds` pass first.
    virtual int WinWaitActive(const QString& title, const QString& text, int timeoutSeconds) = 0;
    // The full title of the first matching window; "" when there is none.
    virtual QString WinGetTitle(const QString& title, const QString& text) = 0;
    // 1 when a matching window exists, else 0.
    virtual int WinExists(const QString& title, const QString& text) = 0;
    // 1 blocks the user's mouse and keyboard, 0 releases them.
    virtual void BlockInput(int flag) = 0;
    // Clicks the control at its centre; `button` "LEFT" (any case), `clicks` 1 or 2.
    // 1 when the control was found and clicked.
    virtual int ControlClick(const QString& title, const QString& text, const QString& control, const QString& button,
                             int clicks) = 0;
    // "IsChecked" ("1"/"0"), "Check", "UnCheck", "GetCurrentSelection" (the item's text),
    // "FindString" (option: an item's exact text, any case; result: its index from 0, "" when
    // absent), "SetCurrentSelection" (option: an index), "SelectString" (option: the start of
    // an item's text). Check and UnCheck click the box when it is not in the wanted state,
    // as a user would. Combo box changes notify the dialog as a user's choice does.
    virtual QString ControlCommand(const QString& title, const QString& text, const QString& control,
                                   const QString& command, const QString& option) = 0;
    virtual QString ControlGetText(const QString& title, const QString& text, const QString& control) = 0;
    // 1 when the control was found.
    virtual int ControlSetText(const QString& title, const QString& text, const QString& control,
                               const QString& newText) = 0;
    // The control's window handle as hexadecimal digits, "" when it is missing.
    virtual QString ControlGetHandle(const QString& title, const QString& text, const QString& control) = 0;
    // "WinTitleMatchMode": 1 a title matches at the start (the default), 2 anywhere,
    // 3 exactly; negative values the same without regard to case. Returns the previous value.
    virtual int Opt(const QString& option, int value) = 0;

    // Beside the library, the track bar rows talk to a control by its handle:
    // a window message and an immediate repaint.
    virtual qint64 SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam) = 0;
    virtual void UpdateControl(qint32 handle) = 0;

    // Also beside the library, asked as each EEP command starts: no failure
    // when EEP's windows can be reached, else why not. An automation that
    // works through a helper program starts it here.
    virtual Failure unreachable() { return Failure(); }

    // What the program does while an operation waits: for a window to become
    // active (up to 20 seconds while the user opens a dialog in EEP), for the
    // answer of a helper program. The window that started the command keeps
    // painting; without it, the user sees a frozen window. Called again at
    // least every tenth of a second of a wait; nothing when unset.
    void setWhileWaiting(std::function<void()> idle) { m_whileWaiting = std::move(idle); }

protected:
    void whileWaiting()
    {
        if (m_whileWaiting)
            m_whileWaiting();
    }
    bool hasWhileWaiting() const { return bool(m_whileWaiting); }

private:
    std::function<void()> m_whileWaiting;
};

// Messages and titles the commands use with it.
namespace AutomationNames {
inline constexpr quint32 TBM_GETPOS = 0x400;
inline constexpr quint32 TBM_SETPOS = 0x405;

// The start of EEP's main window title, and a part of it for the substring mode.
inline const QString kEepMainWindow = QStringLiteral("EEP - Eisenbahn.exe");
inline const QString kEepMainWindowPart = QStringLiteral("Eisenbahn.exe");
// The program's own main window; its caption begins with the application title.
inline const QString kOwnMainWindow = QStringLiteral("Trassomat");
// Texts only EEP's property dialogs show: any placed object's, and a track's.
inline const QString kPositionText = QStringLiteral("Pos. X:");
inline const QString kTrackText = QStringLiteral("Startposition");
// Part of the title of every contact-point dialog, found with the substring mode.
inline const QString kContactPointTitlePart = QStringLiteral("ontaktpunkt");
inline const QString kTitleMatchMode = QStringLiteral("WinTitleMatchMode");
}  // namespace AutomationNames
