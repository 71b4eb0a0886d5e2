/*
 * Lets code written against Automation, with Qt types, drive a win32::WindowAutomation. The
 * adapter owns that object and passes each call on to it, so settings the object keeps between
 * calls last as long as the adapter does.
 */
#pragma once

#include "eep/Automation.h"

#include <memory>

namespace win32 {
// A forward declaration is enough for the unique_ptr member and keeps the win32 header away from
// includers.
class WindowAutomation;
}

// The program's Automation over the plain C++ window automation of
// platform/win32: texts cross as wide strings, nothing else changes.
class NativeAutomationAdapter : public Automation {
public:
    explicit NativeAutomationAdapter(std::unique_ptr<win32::WindowAutomation> native);
    // Must stay out of line: a destructor generated here would meet an incomplete type.
    ~NativeAutomationAdapter() override;

    void WinActivate(const QString& title, const QString& text) override;
    // Returns 0 when the time runs out in the polling wait, 1 as soon as the window is active.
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
    // Set once by the constructor.
    std::unique_ptr<win32::WindowAutomation> m_native;
};
