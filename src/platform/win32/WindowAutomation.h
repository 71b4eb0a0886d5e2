#pragma once

// The window automation of Windows in plain C++ (no Qt), so that it builds
// with any Windows compiler on its own and can be tried under Wine. The
// operations and results are those of the program's Automation interface
// (src/eep/Automation.h), which NativeAutomationAdapter maps onto this one.

#include <cstdint>
#include <memory>
#include <string>

namespace win32 {

class WindowAutomation {
public:
    virtual ~WindowAutomation() = default;

    virtual void WinActivate(const std::wstring& title, const std::wstring& text) = 0;
    virtual int WinWaitActive(const std::wstring& title, const std::wstring& text, int timeoutSeconds) = 0;
    virtual std::wstring WinGetTitle(const std::wstring& title, const std::wstring& text) = 0;
    virtual int WinExists(const std::wstring& title, const std::wstring& text) = 0;
    virtual void BlockInput(int flag) = 0;
    virtual int ControlClick(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                             const std::wstring& button, int clicks) = 0;
    virtual std::wstring ControlCommand(const std::wstring& title, const std::wstring& text,
                                        const std::wstring& control, const std::wstring& command,
                                        const std::wstring& option) = 0;
    virtual std::wstring ControlGetText(const std::wstring& title, const std::wstring& text,
                                        const std::wstring& control) = 0;
    virtual int ControlSetText(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                               const std::wstring& newText) = 0;
    virtual std::wstring ControlGetHandle(const std::wstring& title, const std::wstring& text,
                                          const std::wstring& control) = 0;
    virtual int Opt(const std::wstring& option, int value) = 0;
    virtual std::int64_t SendControlMessage(std::int32_t handle, std::uint32_t message, std::int64_t wParam,
                                            std::int64_t lParam) = 0;
    virtual void UpdateControl(std::int32_t handle) = 0;
};

#ifdef _WIN32
// The implementation over the Win32 API (Win32Automation.cpp).
std::unique_ptr<WindowAutomation> createWindowAutomation();
#endif

}  // namespace win32
