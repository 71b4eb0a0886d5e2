// A small Windows program that tries the window automation on a dialog of
// its own: an edit box, a combo box, a check box, a three-state box and a
// track bar, found by title and text and addressed by class and instance as
// EEP's dialogs are. Exit code: the number of failed checks. Built by
// scripts/check-win32; meant to be run under Windows or Wine.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "platform/win32/WindowAutomation.h"

#include <windows.h>
// The common controls need the types of windows.h.
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok)
        ++failures;
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int y)
{
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, y, 200, 24, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The dialog the checks work on, shown, with the title `title`.
HWND showDialog(const std::wstring& title)
{
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = dialogProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TrassomatSmokeDialog";
    RegisterClassW(&windowClass);
    HWND dialog = CreateWindowExW(0, L"TrassomatSmokeDialog", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                  300, 320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    child(dialog, L"Static", L"Pos. X:", 0, 10);
    child(dialog, L"Edit", L"12,5", WS_BORDER, 40);
    HWND combo = child(dialog, L"ComboBox", L"", CBS_DROPDOWNLIST, 70);
    for (const wchar_t* item : {L"Länge + Kurvenradius", L"Winkel + Kurvenradius", L"Winkel + Länge"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    child(dialog, L"Button", L"Umkehr", BS_AUTOCHECKBOX, 100);
    child(dialog, L"Button", L"Kupplung vorn", BS_AUTO3STATE, 130);
    HWND bar = child(dialog, TRACKBAR_CLASSW, L"", 0, 160);
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    pumpMessages();
    return dialog;
}

// Windows found, or not, by their title and text in both title match modes.
void checkFinding(win32::WindowAutomation& a, const std::wstring& title)
{
    check(a.Opt(L"WinTitleMatchMode", 1) == 1, "the title match mode starts at 1");
    check(a.WinExists(L"Gibt es nicht 4711", L"") == 0, "a missing window does not exist");
    check(a.ControlGetHandle(L"Gibt es nicht 4711", L"", L"Edit1").empty(), "a missing control has no handle");
    check(a.WinExists(L"Kontaktpunkt für", L"") == 1, "found by the start of its title");
    check(a.WinExists(L"ontaktpunkt", L"") == 0, "not found by a part of its title in mode 1");
    a.Opt(L"WinTitleMatchMode", 2);
    check(a.WinGetTitle(L"ontaktpunkt", L"") == title, "found by a part of its title in mode 2");
    check(a.WinGetTitle(L"", L"Pos. X:") == title, "found by its text with an empty title");
    check(a.WinExists(L"", L"Startposition") == 0, "a text it does not show does not match");
}

// The edit box read and written, the combo box's items found and chosen.
void checkTextAndChoice(win32::WindowAutomation& a, const std::wstring& title)
{
    check(a.ControlGetText(title, L"", L"Edit1") == L"12,5", "edit box read");
    a.ControlSetText(title, L"", L"Edit1", L"80");
    check(a.ControlGetText(title, L"", L"Edit1") == L"80", "edit box written");
    a.ControlClick(title, L"", L"Edit1", L"LEFT", 1);
    pumpMessages();

    const std::wstring index = a.ControlCommand(title, L"", L"ComboBox1", L"FindString", L"winkel + länge");
    check(index == L"2", "FindString finds the exact item in any case");
    a.ControlCommand(title, L"", L"ComboBox1", L"SetCurrentSelection", index);
    check(a.ControlCommand(title, L"", L"ComboBox1", L"GetCurrentSelection", L"") == L"Winkel + Länge",
          "selection set and read");
    a.ControlCommand(title, L"", L"ComboBox1", L"SelectString", L"Winkel");
    check(a.ControlCommand(title, L"", L"ComboBox1", L"GetCurrentSelection", L"") == L"Winkel + Kurvenradius",
          "SelectString picks the first item that begins so");
    check(a.ControlCommand(title, L"", L"ComboBox1", L"FindString", L"Winkel").empty(),
          "FindString of a part finds nothing");
}

// The check box set by command, the three-state box clicked through its states.
void checkBoxes(win32::WindowAutomation& a, const std::wstring& title)
{
    a.ControlCommand(title, L"", L"Button1", L"Check", L"");
    check(a.ControlCommand(title, L"", L"Button1", L"IsChecked", L"") == L"1", "check box checked");
    a.ControlCommand(title, L"", L"Button1", L"UnCheck", L"");
    check(a.ControlCommand(title, L"", L"Button1", L"IsChecked", L"") == L"0", "check box unchecked");

    // unchecked -> checked -> indeterminate -> unchecked
    std::wstring cycle;
    for (int i = 0; i < 3; ++i) {
        a.ControlClick(title, L"", L"Button2", L"LEFT", 1);
        pumpMessages();
        cycle += a.ControlCommand(title, L"", L"Button2", L"IsChecked", L"");
    }
    check(cycle == L"100", "three-state box cycles");
}

// The track bar moved through its handle; the dialog activated, input blocked and freed.
void checkTrackBarAndActivation(win32::WindowAutomation& a, const std::wstring& title)
{
    const std::wstring handle = a.ControlGetHandle(title, L"", L"msctls_trackbar321");
    check(handle.size() == 8, "track bar handle as eight hexadecimal digits");
    const auto value = static_cast<std::int32_t>(std::stoul(handle, nullptr, 16));
    a.SendControlMessage(value, TBM_SETPOS, 1, 38);
    a.UpdateControl(value);
    check(a.SendControlMessage(value, TBM_GETPOS, 0, 0) == 38, "track bar position written and read");

    a.WinActivate(title, L"");
    check(a.WinWaitActive(L"", L"Pos. X:", 2) == 1, "activated and found active");
    a.BlockInput(1);
    a.BlockInput(0);
}

}  // namespace

int main()
{
    const std::wstring title = L"Kontaktpunkt für Fahrzeug: Rauchprobe";
    HWND dialog = showDialog(title);
    std::unique_ptr<win32::WindowAutomation> a = win32::createWindowAutomation();
    checkFinding(*a, title);
    checkTextAndChoice(*a, title);
    checkBoxes(*a, title);
    checkTrackBarAndActivation(*a, title);

    DestroyWindow(dialog);
    std::printf("%d failed\n", failures);
    return failures;
}
