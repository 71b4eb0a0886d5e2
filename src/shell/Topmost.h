#pragma once

#include <functional>

// The main window's topmost state, for commands that must let EEP's dialogs
// come to the front: `set` switches it, `checked` is the state of the
// "Immer im Vordergrund" check box to return to. `activate` brings the main
// window to the front by the window system itself, where the automation that
// reaches EEP cannot see it (EEP under Wine, the program a native window).
struct Topmost {
    std::function<void(bool on)> set = [](bool) {};
    std::function<bool()> checked = [] { return false; };
    std::function<void()> activate = [] {};
};
