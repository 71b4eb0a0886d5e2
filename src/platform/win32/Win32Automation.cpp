/*
 * Finds windows of any process by title and text, finds a control in them by class name and
 * instance number, then reads or drives it with messages. The operations that take a title look up
 * their target afresh on every call (findWindow, then findControl, then the action), so the object
 * keeps no handle between calls. Its one piece of state is the title match mode, set by Opt and
 * used by the title lookups. ControlGetHandle gives out a handle as text, which a caller can pass
 * back as a number to SendControlMessage and UpdateControl.
 */
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "platform/win32/Win32Automation.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <vector>

namespace win32 {

namespace {

// Messages to another process must not hang the program when that process does.
constexpr UINT kMessageTimeoutMs = 2000;
// How often a wait looks at the active window.
constexpr DWORD kPollMs = 100;
// Longer texts are cut: no dialog field is anywhere near this.
constexpr LRESULT kMaxTextLength = 1 << 20;

// Returns the message's own result, or 0 when the send failed or timed out. A control may also
// answer 0, so a caller that must tell the two apart passes `answered`.
LRESULT sendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* answered = nullptr)
{
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG gives up early on a thread the system already holds to be hung; SMTO_BLOCK
    // keeps this thread from handling other sent messages while it waits.
    const LRESULT sent =
        SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK, kMessageTimeoutMs, &result);
    if (answered)
        *answered = sent != 0;
    return sent ? static_cast<LRESULT>(result) : 0;
}

std::wstring lower(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// For a window of another process GetWindowText reads the caption the system keeps and sends no
// message, so a hung program cannot stall a search over many windows.
std::wstring titleOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return std::wstring();
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, title.data(), length + 1);
    // The title may have changed since its length was read; the string is cut to what was really
    // copied, which also drops the terminator.
    title.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return title;
}

// A control's text in any process: WM_GETTEXT, which the system carries
// across process borders (GetWindowText would not).
std::wstring controlText(HWND control)
{
    bool answered = false;
    LRESULT length = sendWithTimeout(control, WM_GETTEXTLENGTH, 0, 0, &answered);
    if (!answered || length <= 0)
        return std::wstring();
    length = std::min(length, kMaxTextLength);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        sendWithTimeout(control, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
    // If 5 characters were announced and 4 copied, 4 remain; a send that timed out counts as 0 and
    // leaves an empty text.
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

std::wstring classOf(HWND window)
{
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    return length > 0 ? std::wstring(name, static_cast<size_t>(length)) : std::wstring();
}

// Callback for controlsOf: `list` is the address of its vector, and TRUE keeps the enumeration
// going.
BOOL CALLBACK collectChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// Every control of a window, nested ones included, in the order the library
// numbers them.
std::vector<HWND> controlsOf(HWND window)
{
    std::vector<HWND> controls;
    EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// The line feed after each part keeps a searched text without one from matching across two
// controls: "Pos. X:" and "12,5" become "Pos. X:\n12,5\n".
std::wstring visibleText(HWND window)
{
    std::wstring text;
    for (HWND control : controlsOf(window)) {
        if (!IsWindowVisible(control))
            continue;
        const std::wstring part = controlText(control);
        if (!part.empty())
            text += part + L"\n";
    }
    return text;
}

// The caller must make sure that `part` fits into `text` at `position`; nothing is checked here.
// The comparison is ordinal, so it does not depend on the user's language.
bool sameAt(const std::wstring& text, size_t position, const std::wstring& part, bool anyCase)
{
    if (part.empty())
        return true;
    return CompareStringOrdinal(text.data() + position, static_cast<int>(part.size()), part.data(),
                                static_cast<int>(part.size()), anyCase ? TRUE : FALSE) == CSTR_EQUAL;
}

// With the title "Kontaktpunkt", the wanted "ontaktpunkt" fails in mode 1, which compares at
// position 0, and matches in mode 2 at position 1. An empty `wanted` fits every title in modes 1
// and 2, but just an empty title in mode 3.
bool titleMatches(const std::wstring& title, const std::wstring& wanted, int mode)
{
    const bool anyCase = mode < 0;
    // Keeps the comparisons below within the title.
    if (wanted.size() > title.size())
        return false;
    switch (std::abs(mode)) {
    case 2:
        for (size_t at = 0; at + wanted.size() <= title.size(); ++at) {
            if (sameAt(title, at, wanted, anyCase))
                return true;
        }
        return false;
    case 3: return wanted.size() == title.size() && sameAt(title, 0, wanted, anyCase);
    default: return sameAt(title, 0, wanted, anyCase);
    }
}

// The title is tested first, because collecting the visible text sends messages to every visible
// control of the window. The text must match in case whatever the mode.
bool windowMatches(HWND window, const std::wstring& title, const std::wstring& text, int mode)
{
    if (!window)
        return false;
    if (title.empty() && text.empty())
        return window == GetForegroundWindow();
    return titleMatches(titleOf(window), title, mode) &&
           (text.empty() || visibleText(window).find(text) != std::wstring::npos);
}

// Carries the search through the LPARAM of EnumWindows. The pointers refer to findWindow's
// arguments, which outlive the enumeration because it runs within that call.
struct WindowSearch {
    const std::wstring* title;
    const std::wstring* text;
    int mode;
    HWND found;
};

BOOL CALLBACK searchWindow(HWND window, LPARAM data)
{
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(data);
    if (!IsWindowVisible(window))
        return TRUE;
    if (windowMatches(window, *search.title, *search.text, search.mode)) {
        search.found = window;
        // FALSE ends the enumeration, so the topmost match wins.
        return FALSE;
    }
    return TRUE;
}

// The first matching window in Z order; an empty title and text: the active window.
HWND findWindow(const std::wstring& title, const std::wstring& text, int mode)
{
    if (title.empty() && text.empty())
        return GetForegroundWindow();
    WindowSearch search{&title, &text, mode, nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so the outcome is read from
    // `found` and not from the return value.
    EnumWindows(searchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Rebuilds each control's name from its class and a running count per class: the second control of
// class "Button" is "Button2", the first "msctls_trackbar32" is "msctls_trackbar321". Hidden
// controls count too, so showing or hiding one does not shift the numbers. Case matters here.
HWND findControl(HWND window, const std::wstring& classNN)
{
    if (!window || classNN.empty())
        return nullptr;
    // Class names may end in digits ("msctls_trackbar32"): compare the whole name.
    std::map<std::wstring, int> instances;
    for (HWND control : controlsOf(window)) {
        const std::wstring name = classOf(control);
        if (name + std::to_wstring(++instances[name]) == classNN)
            return control;
    }
    return nullptr;
}

void activate(HWND window)
{
    // Coming to the foreground does not restore a minimised window by itself.
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    // A window with an open modal dialog hands the activation on to it.
    HWND popup = GetLastActivePopup(window);
    if (popup && popup != window && IsWindowVisible(popup) && IsWindowEnabled(popup))
        window = popup;
    if (SetForegroundWindow(window))
        return;
    // The system gives the foreground to another window only with the
    // consent of the thread that holds it.
    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD ownThread = GetCurrentThreadId();
    // While the two threads share their input state, the system treats this one like the holder of
    // the foreground. They must be detached again, or their input queues would stay tied together.
    if (foregroundThread && foregroundThread != ownThread && AttachThreadInput(ownThread, foregroundThread, TRUE)) {
        SetForegroundWindow(window);
        BringWindowToTop(window);
        AttachThreadInput(ownThread, foregroundThread, FALSE);
    }
}

// Push buttons, check boxes and three-state boxes share this window class. Class names ignore
// case, hence lower().
bool isButton(HWND control)
{
    return lower(classOf(control)) == L"button";
}

// A button clicked as a user would: dialogs see the click, check boxes and
// three-state boxes move on. A button in an inactive dialog may ignore
// BM_CLICK, so its dialog comes to the front first.
void clickButton(HWND control)
{
    HWND dialog = GetAncestor(control, GA_ROOT);
    if (dialog && dialog != GetForegroundWindow())
        activate(dialog);
    sendWithTimeout(control, BM_CLICK, 0, 0);
}

void clickAtCentre(HWND control, int clicks)
{
    RECT area{};
    GetClientRect(control, &area);
    // Client coordinates, x in the low word and y in the high word: an area of 200 x 24 gives
    // (100, 12).
    const LPARAM at = MAKELPARAM((area.right - area.left) / 2, (area.bottom - area.top) / 2);
    for (int i = 0; i < clicks; ++i) {
        // A double click arrives as down, up, double-click, up, so the second press is a different
        // message.
        PostMessageW(control, i == 0 ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(control, WM_LBUTTONUP, 0, at);
    }
    // Posted clicks are handled when the control's thread gets to them.
    Sleep(10);
    // WM_NULL has no effect; the send merely waits, up to the timeout, until the control's thread
    // takes messages again.
    sendWithTimeout(control, WM_NULL, 0, 0);
}

// The indeterminate state of a three-state box counts as not checked.
bool isChecked(HWND control)
{
    return sendWithTimeout(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The dialog learns of a changed combo box as of a user's choice.
void notifySelection(HWND combo)
{
    HWND parent = GetParent(combo);
    if (!parent)
        return;
    const int id = GetDlgCtrlID(combo);
    // CB_SETCURSEL and CB_SELECTSTRING do not notify the parent themselves. WM_COMMAND carries the
    // control's id in the low word and the notification code in the high word.
    sendWithTimeout(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    sendWithTimeout(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Accepts a text that is a number to its end and not negative: "2" passes, "2x" and "-1" do not.
// The empty text is refused beforehand, since wcstol would stop at its terminator and yield 0.
bool parseIndex(const std::wstring& text, long& index)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    index = std::wcstol(text.c_str(), &end, 10);
    return end && *end == L'\0' && index >= 0;
}

std::wstring selectedItem(HWND combo)
{
    const LRESULT index = sendWithTimeout(combo, CB_GETCURSEL, 0, 0);
    // CB_ERR, which is -1, means that nothing is selected.
    if (index < 0)
        return std::wstring();
    const LRESULT length = sendWithTimeout(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_GETLBTEXT takes no buffer size, so the buffer must hold the whole item. An overlong item
    // is therefore refused and not cut as in controlText.
    if (length <= 0 || length > kMaxTextLength)
        return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        sendWithTimeout(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

HWND handleOf(std::int32_t handle)
{
    // Window handles carry 32 significant bits and are sign-extended in 64-bit processes.
    return reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
}

}  // namespace

void Win32Automation::WinActivate(const std::wstring& title, const std::wstring& text)
{
    if (HWND window = findWindow(title, text, m_matchMode))
        activate(window);
}

// Looks at the foreground window alone, not at windows behind it. The test comes before the
// deadline check, so a timeout of 0 or less still gets one look.
int Win32Automation::WinWaitActive(const std::wstring& title, const std::wstring& text, int timeoutSeconds)
{
    // Widened before the multiplication, so that a long timeout cannot overflow an int.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(0, timeoutSeconds)) * 1000;
    for (;;) {
        if (windowMatches(GetForegroundWindow(), title, text, m_matchMode))
            return 1;
        if (GetTickCount64() >= deadline)
            return 0;
        Sleep(kPollMs);
    }
}

std::wstring Win32Automation::WinGetTitle(const std::wstring& title, const std::wstring& text)
{
    HWND window = findWindow(title, text, m_matchMode);
    return window ? titleOf(window) : std::wstring();
}

int Win32Automation::WinExists(const std::wstring& title, const std::wstring& text)
{
    return findWindow(title, text, m_matchMode) ? 1 : 0;
}

// The leading :: reaches the Win32 function; without it the member would call itself.
void Win32Automation::BlockInput(int flag)
{
    // Without the right to block (elevation), input simply stays free.
    ::BlockInput(flag != 0 ? TRUE : FALSE);
}

// Returns 0 when the control is missing or the button is not "left" (in any case), otherwise 1
// once the clicks are sent, whether or not the control reacted.
int Win32Automation::ControlClick(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                                  const std::wstring& button, int clicks)
{
    HWND target = findControl(findWindow(title, text, m_matchMode), control);
    if (!target || lower(button) != L"left")
        return 0;
    // 0 becomes 1 and 5 becomes 2.
    clicks = std::clamp(clicks, 1, 2);
    if (isButton(target)) {
        for (int i = 0; i < clicks; ++i)
            clickButton(target);
    } else {
        clickAtCentre(target, clicks);
    }
    return 1;
}

// Command names are taken in any case. An empty result can mean a missing control, an unknown
// command, a command without a result or an empty answer.
std::wstring Win32Automation::ControlCommand(const std::wstring& title, const std::wstring& text,
                                             const std::wstring& control, const std::wstring& command,
                                             const std::wstring& option)
{
    HWND target = findControl(findWindow(title, text, m_matchMode), control);
    if (!target)
        return std::wstring();
    const std::wstring name = lower(command);

    if (name == L"ischecked")
        return isChecked(target) ? L"1" : L"0";
    if (name == L"check" || name == L"uncheck") {
        // Clicked like a user does, so that the dialog notices.
        if (isButton(target) && isChecked(target) != (name == L"check"))
            clickButton(target);
        return std::wstring();
    }
    if (name == L"getcurrentselection")
        return selectedItem(target);
    if (name == L"findstring") {
        // Compares whole items in any case; -1 starts the search at the top of the list. The index
        // comes back as text that SetCurrentSelection accepts.
        const LRESULT index = sendWithTimeout(target, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(option.c_str()));
        return index >= 0 ? std::to_wstring(index) : std::wstring();
    }
    if (name == L"setcurrentselection") {
        long index = 0;
        if (parseIndex(option, index) && sendWithTimeout(target, CB_SETCURSEL, static_cast<WPARAM>(index), 0) != CB_ERR)
            notifySelection(target);
        return std::wstring();
    }
    if (name == L"selectstring") {
        // Unlike FindString, this takes the first item that begins with the text.
        if (sendWithTimeout(target, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(option.c_str())) != CB_ERR)
            notifySelection(target);
        return std::wstring();
    }
    return std::wstring();
}

std::wstring Win32Automation::ControlGetText(const std::wstring& title, const std::wstring& text,
                                             const std::wstring& control)
{
    HWND target = findControl(findWindow(title, text, m_matchMode), control);
    return target ? controlText(target) : std::wstring();
}

// Returns 1 as soon as the control is found; the control's answer to WM_SETTEXT is not looked at.
int Win32Automation::ControlSetText(const std::wstring& title, const std::wstring& text, const std::wstring& control,
                                    const std::wstring& newText)
{
    HWND target = findControl(findWindow(title, text, m_matchMode), control);
    if (!target)
        return 0;
    sendWithTimeout(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(newText.c_str()));
    return 1;
}

std::wstring Win32Automation::ControlGetHandle(const std::wstring& title, const std::wstring& text,
                                               const std::wstring& control)
{
    HWND target = findControl(findWindow(title, text, m_matchMode), control);
    if (!target)
        return std::wstring();
    wchar_t digits[16];
    // The low 32 bits identify a window, so eight digits suffice; handleOf turns the number back
    // into a handle.
    std::swprintf(digits, 16, L"%08X",
                  static_cast<unsigned>(static_cast<std::uint32_t>(reinterpret_cast<uintptr_t>(target))));
    return digits;
}

// Returns the mode in force before the call, so a caller can restore it. From mode 1, a value of 2
// returns 1 and switches; a following 5 returns 2 and changes nothing. An unknown option gives 0,
// which is no valid mode.
int Win32Automation::Opt(const std::wstring& option, int value)
{
    if (lower(option) != L"wintitlematchmode")
        return 0;
    const int previous = m_matchMode;
    if (value != 0 && std::abs(value) <= 3)
        m_matchMode = value;
    return previous;
}

// The parameters go out as plain numbers. From WM_USER upwards the system does not carry
// pointed-to data across processes, so a pointer would mean nothing to the receiver.
std::int64_t Win32Automation::SendControlMessage(std::int32_t handle, std::uint32_t message, std::int64_t wParam,
                                                 std::int64_t lParam)
{
    HWND target = handleOf(handle);
    if (!IsWindow(target))
        return 0;
    return sendWithTimeout(target, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void Win32Automation::UpdateControl(std::int32_t handle)
{
    HWND target = handleOf(handle);
    if (IsWindow(target))
        UpdateWindow(target);
}

std::unique_ptr<WindowAutomation> createWindowAutomation()
{
    return std::make_unique<Win32Automation>();
}

}  // namespace win32
