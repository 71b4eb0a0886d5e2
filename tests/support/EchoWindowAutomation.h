/*
 * Stands in for real windows with string joining and simple arithmetic, so that a test can work
 * out the expected answer from what it passed in. Calls that act on a window overwrite the one
 * string "last", which therefore has to be read before the next such call. Calls that only ask
 * leave it alone and answer through their result.
 */
#pragma once

#include "platform/win32/WindowAutomation.h"

#include <string>

// Windows for the layers above the native window automation, which must
// carry umlauts and every argument across unchanged: each operation puts its
// arguments into `last` or into its result.
class EchoWindowAutomation : public win32::WindowAutomation {
public:
    std::wstring last;
    void WinActivate(const std::wstring& title, const std::wstring& text) override { last = title + L"|" + text; }
    // The timeout is not part of "last"; it shows in the result instead, where 15 gives 1 and any
    // other value 0.
    int WinWaitActive(const std::wstring& title, const std::wstring& text, int timeout) override
    {
        last = title + L"|" + text;
        return timeout == 15 ? 1 : 0;
    }
    std::wstring WinGetTitle(const std::wstring& title, const std::wstring& text) override
    {
        return L"Kontaktpunkt für " + title + text;
    }
    int WinExists(const std::wstring& title, const std::wstring&) override { return title == L"Gleis" ? 1 : 0; }
    void BlockInput(int flag) override { last = std::to_wstring(flag); }
    int ControlClick(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                     const std::wstring& button, int clicks) override
    {
        last = title + text + control + button + std::to_wstring(clicks);
        return 1;
    }
    std::wstring ControlCommand(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                                const std::wstring& command, const std::wstring& option) override
    {
        return title + text + control + command + option;
    }
    std::wstring ControlGetText(const std::wstring&, const std::wstring&, const std::wstring& control) override
    {
        return L"Länge " + control;
    }
    int ControlSetText(const std::wstring&, const std::wstring&, const std::wstring&,
                       const std::wstring& newText) override
    {
        last = newText;
        return 1;
    }
    std::wstring ControlGetHandle(const std::wstring&, const std::wstring&, const std::wstring&) override
    {
        return L"000A0B2C";
    }
    // The result depends on both arguments: "WinTitleMatchMode" with 2 gives 1, another option
    // name gives 0.
    int Opt(const std::wstring& option, int value) override { return option == L"WinTitleMatchMode" ? value - 1 : 0; }
    std::int64_t SendControlMessage(std::int32_t handle, std::uint32_t message, std::int64_t wParam,
                                    std::int64_t lParam) override
    {
        // The handle is widened first so that the sum is signed and 64 bits wide: handle -1 with
        // zeros elsewhere gives -1, where adding it to the unsigned message directly would give
        // 4294967295.
        return std::int64_t(handle) + message + wParam + lParam;
    }
    void UpdateControl(std::int32_t handle) override { last = std::to_wstring(handle); }
};
