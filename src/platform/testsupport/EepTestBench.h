#pragma once

#include "platform/testsupport/EepUserDialogs.h"
#include "platform/testsupport/SimulatedEep.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <QList>

// Everything an EEP command test needs: the simulated EEP, the user in front
// of it, and the shared state of the main window with its topmost switch.
struct EepTestBench {
    explicit EepTestBench(const EepVersion& version = EepVersion{6, 0}, bool alwaysOnTop = true)
        : onTopChecked(alwaysOnTop), topmost(alwaysOnTop)
    {
        state.eepVersion = version;
        state.setOnTop = [this](bool on) {
            topmost = on;
            onTopCalls.append(on);
        };
        state.onTopChecked = [this] { return onTopChecked; };
        dialogs.onMessage = [this](const QString&) { topmostAtMessage.append(topmost); };
    }

    SimulatedEep eep;
    EepUserDialogs dialogs{eep};
    SettingsStore settings;
    MemoryRegistry registry;
    AppState state{settings, dialogs, registry};

    // "Immer im Vordergrund", and whether the main window is topmost now.
    bool onTopChecked;
    bool topmost;
    QList<bool> onTopCalls;
    QList<bool> topmostAtMessage;
};
