// fake-eep.exe: a stand-in for EEP under Wine, for the tests of the bridge.
// A main window titled like EEP's, and on request property dialogs of real
// Win32 controls, created in the order the test gives (so that their class
// names and instance numbers are those of EEP's dialogs) and filled with the
// test's values. A dialog's push button "OK" writes the dialog's values to the
// file named in the request and closes it; "Abbrechen" closes it without
// writing. The dialogs are modal to the main window, as EEP's are.
//
// Requests on standard input, answers on standard output, one line each, in
// the bridge's line format (BridgeProtocol.h):
//   open <TAB> TITLE <TAB> RESULT-FILE {<TAB> KIND <TAB> TEXT <TAB> VALUE <TAB> MIN <TAB> MAX <TAB> ITEMS}
//        KIND: label, edit, combo, check, three, ok, cancel, button, trackbar;
//        VALUE: the selection, check state (0, 1, 2) or position; ITEMS: a
//        combo box's items, separated by line feeds
//        -> ok <TAB> 1 when the dialog came to the front (0 when it did not)
//   state <TAB> TITLE  -> ok <TAB> open | confirmed | cancelled | unknown
//   values <TAB> TITLE -> ok {<TAB> CONTROL <TAB> VALUE} of an open dialog, as OK writes them
//   foreground         -> ok <TAB> TITLE of the system's foreground window ("" for none), so
//                         that a test can wait for EEP to come to the front as a user sees it
//   clipboard          -> ok <TAB> TEXT on the clipboard ("" for none): what a message box
//                         copied with Ctrl+C, for a test that must say what a message said
//   quit               -> ok, and the program ends
// The greeting "fake-eep <TAB> ready" comes once the main window is shown.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "platform/win32/BridgeProtocol.h"

#include <windows.h>
// The common controls need the types of windows.h.
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_APP_REQUEST = WM_APP + 1;
constexpr int kFirstId = 100;
constexpr int kRows = 14;

enum class Kind { Label, Edit, Combo, Check, Three, Ok, Cancel, Push, TrackBar };

struct Control {
    Kind kind;
    HWND window;
};

struct Dialog {
    std::wstring title;
    std::wstring resultFile;
    HWND window = nullptr;
    std::vector<Control> controls;
    std::string state = "open";
};

struct Request {
    std::vector<std::string> fields;
    std::string answer;
    bool quit = false;
};

HWND mainWindow = nullptr;
std::vector<std::unique_ptr<Dialog>> dialogs;

bool readLine(std::FILE* in, std::string& line)
{
    line.clear();
    int c = 0;
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (c == EOF && line.empty())
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

void writeLine(const std::vector<std::string>& fields)
{
    const std::string out = bridge::joinFields(fields) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

std::wstring wide(const std::string& text)
{
    return bridge::wideFromUtf8(text);
}

bool kindOf(const std::string& name, Kind& kind)
{
    static const std::map<std::string, Kind> kinds = {
        {"label", Kind::Label},   {"edit", Kind::Edit},   {"combo", Kind::Combo},
        {"check", Kind::Check},   {"three", Kind::Three}, {"ok", Kind::Ok},
        {"cancel", Kind::Cancel}, {"button", Kind::Push}, {"trackbar", Kind::TrackBar},
    };
    const auto found = kinds.find(name);
    if (found == kinds.end())
        return false;
    kind = found->second;
    return true;
}

std::wstring classOf(HWND window)
{
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    return length > 0 ? std::wstring(name, static_cast<size_t>(length)) : std::wstring();
}

std::wstring textOf(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring selectedItem(HWND combo)
{
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return std::wstring();
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

// The values as the test reads them: control name (class and instance, as
// the automation names it) and value of every value-holding control.
std::vector<std::string> valuesOf(const Dialog& dialog)
{
    std::map<std::wstring, int> instances;
    std::vector<std::string> out;
    for (const Control& control : dialog.controls) {
        const std::wstring className = classOf(control.window);
        const std::wstring name = className + std::to_wstring(++instances[className]);
        std::wstring value;
        switch (control.kind) {
            case Kind::Edit:
                value = textOf(control.window);
                break;
            case Kind::Combo:
                value = selectedItem(control.window);
                break;
            case Kind::Check:
            case Kind::Three:
                value = std::to_wstring(SendMessageW(control.window, BM_GETCHECK, 0, 0));
                break;
            case Kind::TrackBar:
                value = std::to_wstring(SendMessageW(control.window, TBM_GETPOS, 0, 0));
                break;
            case Kind::Label:
            case Kind::Ok:
            case Kind::Cancel:
            case Kind::Push:
                continue;
        }
        out.push_back(bridge::utf8FromWide(name));
        out.push_back(bridge::utf8FromWide(value));
    }
    return out;
}

// One line per control: name <TAB> value.
std::string valueLines(const std::vector<std::string>& values)
{
    std::string out;
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        out += bridge::joinFields({values[i], values[i + 1]}) + "\n";
    return out;
}

bool writeFile(const std::wstring& path, const std::string& content)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == content.size();
}

Dialog* dialogOf(HWND window)
{
    for (auto& dialog : dialogs) {
        if (dialog->window == window)
            return dialog.get();
    }
    return nullptr;
}

// As a modal dialog ends: the owner is enabled again before the dialog goes,
// so that it gets the activation back.
void close(Dialog& dialog, const char* state)
{
    dialog.state = state;
    HWND window = dialog.window;
    dialog.window = nullptr;
    EnableWindow(mainWindow, TRUE);
    DestroyWindow(window);
}

LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialog* dialog = dialogOf(window);
    if (dialog && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const int index = LOWORD(wParam) - kFirstId;
        if (index >= 0 && index < static_cast<int>(dialog->controls.size())) {
            const Kind kind = dialog->controls[static_cast<size_t>(index)].kind;
            if (kind == Kind::Ok) {
                const bool written = writeFile(dialog->resultFile, valueLines(valuesOf(*dialog)));
                close(*dialog, written ? "confirmed" : "unwritten");
                return 0;
            }
            if (kind == Kind::Cancel) {
                close(*dialog, "cancelled");
                return 0;
            }
        }
    }
    if (dialog && message == WM_CLOSE) {
        close(*dialog, "cancelled");
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createControl(HWND dialog, int index, Kind kind, const std::wstring& text)
{
    const wchar_t* className = L"Button";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    int height = 24;
    switch (kind) {
        case Kind::Label:
            className = L"Static";
            style = WS_CHILD | WS_VISIBLE;
            break;
        case Kind::Edit:
            className = L"Edit";
            style |= WS_BORDER | ES_AUTOHSCROLL;
            break;
        case Kind::Combo:
            className = L"ComboBox";
            // A drop-down list has no edit box of its own, which would count as one of the dialog's.
            style |= CBS_DROPDOWNLIST | WS_VSCROLL;
            height = 200;
            break;
        case Kind::Check:
            style |= BS_AUTOCHECKBOX;
            break;
        case Kind::Three:
            style |= BS_AUTO3STATE;
            break;
        case Kind::Ok:
        case Kind::Cancel:
        case Kind::Push:
            style |= BS_PUSHBUTTON;
            break;
        case Kind::TrackBar:
            className = TRACKBAR_CLASSW;
            break;
    }
    const int x = 10 + (index / kRows) * 200;
    const int y = 10 + (index % kRows) * 28;
    return CreateWindowExW(0, className, text.c_str(), style, x, y, 190, height, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + index)), GetModuleHandleW(nullptr),
                           nullptr);
}

std::string open(const std::vector<std::string>& fields)
{
    constexpr size_t kPerControl = 6;
    if (fields.size() < 3 || (fields.size() - 3) % kPerControl != 0)
        return bridge::joinFields({"error", "open takes a title, a result file and six fields per control"});
    auto dialog = std::make_unique<Dialog>();
    dialog->title = wide(fields[1]);
    dialog->resultFile = wide(fields[2]);
    const int count = static_cast<int>((fields.size() - 3) / kPerControl);
    const int columns = (count + kRows - 1) / kRows;
    dialog->window =
        CreateWindowExW(WS_EX_DLGMODALFRAME, L"FakeEepDialog", dialog->title.c_str(),
                        WS_POPUP | WS_CAPTION | WS_SYSMENU, 120, 80, 30 + std::max(1, columns) * 200,
                        60 + std::min(count, kRows) * 28, mainWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!dialog->window)
        return bridge::joinFields({"error", "the dialog window could not be created"});
    for (int i = 0; i < count; ++i) {
        const auto at = fields.begin() + 3 + static_cast<std::ptrdiff_t>(i * kPerControl);
        Kind kind;
        if (!kindOf(at[0], kind)) {
            DestroyWindow(dialog->window);
            return bridge::joinFields({"error", "unknown control kind: " + at[0]});
        }
        const int value = std::atoi(at[2].c_str());
        HWND control = createControl(dialog->window, i, kind, wide(at[1]));
        switch (kind) {
            case Kind::Combo: {
                std::string items = at[5];
                size_t start = 0;
                while (!items.empty() && start <= items.size()) {
                    const size_t end = items.find('\n', start);
                    const std::wstring item =
                        wide(items.substr(start, end == std::string::npos ? std::string::npos : end - start));
                    SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
                    if (end == std::string::npos)
                        break;
                    start = end + 1;
                }
                SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
                break;
            }
            case Kind::Check:
            case Kind::Three:
                SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
                break;
            case Kind::TrackBar:
                SendMessageW(control, TBM_SETRANGE, TRUE,
                             MAKELPARAM(std::atoi(at[3].c_str()), std::atoi(at[4].c_str())));
                SendMessageW(control, TBM_SETPOS, TRUE, value);
                break;
            default:
                break;
        }
        dialog->controls.push_back(Control{kind, control});
    }
    // Modal to EEP's main window: the main window hands its activation on to it.
    EnableWindow(mainWindow, FALSE);
    ShowWindow(dialog->window, SW_SHOW);
    SetForegroundWindow(dialog->window);
    const bool active = GetForegroundWindow() == dialog->window;
    dialogs.push_back(std::move(dialog));
    return bridge::joinFields({"ok", active ? "1" : "0"});
}

std::string state(const std::vector<std::string>& fields)
{
    if (fields.size() != 2)
        return bridge::joinFields({"error", "state takes a title"});
    const std::wstring title = wide(fields[1]);
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if ((*it)->title == title)
            return bridge::joinFields({"ok", (*it)->state});
    }
    return bridge::joinFields({"ok", "unknown"});
}

std::string values(const std::vector<std::string>& fields)
{
    if (fields.size() != 2)
        return bridge::joinFields({"error", "values takes a title"});
    const std::wstring title = wide(fields[1]);
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if ((*it)->title == title && (*it)->window) {
            std::vector<std::string> answer = valuesOf(**it);
            answer.insert(answer.begin(), "ok");
            return bridge::joinFields(answer);
        }
    }
    return bridge::joinFields({"error", "no open dialog of that title"});
}

std::string foreground()
{
    // GetWindowText reads another program's caption without a message to it,
    // so a busy program cannot hold this answer up.
    wchar_t title[512] = {};
    if (HWND window = GetForegroundWindow())
        GetWindowTextW(window, title, 512);
    return bridge::joinFields({"ok", bridge::utf8FromWide(title)});
}

std::string clipboard()
{
    std::wstring text;
    if (OpenClipboard(mainWindow)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return bridge::joinFields({"ok", bridge::utf8FromWide(text)});
}

void carryOut(Request& request)
{
    const std::string& op = request.fields.empty() ? std::string() : request.fields[0];
    if (op == "open") {
        request.answer = open(request.fields);
    } else if (op == "state") {
        request.answer = state(request.fields);
    } else if (op == "values") {
        request.answer = values(request.fields);
    } else if (op == "foreground") {
        request.answer = foreground();
    } else if (op == "clipboard") {
        request.answer = clipboard();
    } else if (op == "quit") {
        request.answer = "ok";
        request.quit = true;
    } else {
        request.answer = bridge::joinFields({"error", "unknown request: " + op});
    }
}

LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_APP_REQUEST:
            carryOut(*reinterpret_cast<Request*>(lParam));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Requests are read on a thread of their own and carried out by the window
// thread, which owns every window.
DWORD WINAPI readRequests(void*)
{
    std::string line;
    while (readLine(stdin, line)) {
        Request request;
        const std::optional<std::vector<std::string>> fields = bridge::splitFields(line);
        if (fields) {
            request.fields = *fields;
            SendMessageW(mainWindow, WM_APP_REQUEST, 0, reinterpret_cast<LPARAM>(&request));
        } else {
            request.answer = bridge::joinFields({"error", "a field is not escaped correctly"});
        }
        std::fwrite(request.answer.data(), 1, request.answer.size(), stdout);
        std::fwrite("\n", 1, 1, stdout);
        std::fflush(stdout);
        if (request.quit)
            break;
    }
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int main()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW mainClass{};
    mainClass.lpfnWndProc = mainProc;
    mainClass.hInstance = instance;
    mainClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    mainClass.lpszClassName = L"FakeEepMain";
    WNDCLASSW dialogClass = mainClass;
    dialogClass.lpfnWndProc = dialogProc;
    dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    dialogClass.lpszClassName = L"FakeEepDialog";
    if (!RegisterClassW(&mainClass) || !RegisterClassW(&dialogClass))
        return 1;
    mainWindow = CreateWindowExW(0, L"FakeEepMain", L"EEP - Eisenbahn.exe Professional - [Testanlage.anl3]",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr, instance, nullptr);
    if (!mainWindow)
        return 1;
    UpdateWindow(mainWindow);
    writeLine({"fake-eep", "ready"});

    HANDLE reader = CreateThread(nullptr, 0, readRequests, nullptr, 0, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (reader)
        CloseHandle(reader);
    return 0;
}
