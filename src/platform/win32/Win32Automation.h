#pragma once

#include "platform/win32/WindowAutomation.h"

namespace win32 {

// The window automation over the Win32 API (wide-character calls only).
// Windows are the visible top-level windows in Z order; a window's text is
// the text of its visible controls; controls are numbered per class in the
// order EnumChildWindows gives them, which is their creation order.
class Win32Automation : public WindowAutomation {
public:
    void WinActivate(const std::wstring& title, const std::wstring& text) override;
    int WinWaitActive(const std::wstring& title, const std::wstring& text, int timeoutSeconds) override;
    std::wstring WinGetTitle(const std::wstring& title, const std::wstring& text) override;
    int WinExists(const std::wstring& title, const std::wstring& text) override;
    void BlockInput(int flag) override;
    int ControlClick(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                     const std::wstring& button, int clicks) override;
    std::wstring ControlCommand(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                                const std::wstring& command, const std::wstring& option) override;
    std::wstring ControlGetText(const std::wstring& title, const std::wstring& text,
                                const std::wstring& control) override;
    int ControlSetText(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                       const std::wstring& newText) override;
    std::wstring ControlGetHandle(const std::wstring& title, const std::wstring& text,
                                  const std::wstring& control) override;
    int Opt(const std::wstring& option, int value) override;
    std::int64_t SendControlMessage(std::int32_t handle, std::uint32_t message, std::int64_t wParam,
                                    std::int64_t lParam) override;
    void UpdateControl(std::int32_t handle) override;

private:
    // 1 at the start of the title, 2 anywhere, 3 exactly; negative: any case.
    int m_matchMode = 1;
};

}  // namespace win32
