#pragma once

#include <functional>

// The main window's topmost state, for commands that must let EEP's dialogs
// come to the front: `set` switches it, `checked` is the state of the
// "Immer im Vordergrund" check box to return to.
struct Topmost {
    std::function<void(bool on)> set = [](bool) {};
    std::function<bool()> checked = [] { return false; };
};
