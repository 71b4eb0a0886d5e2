#pragma once

#include "EepUserDialogs.h"
#include "SimulatedEep.h"
#include "eep/EepCommandContext.h"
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
        state.topmost.set = [this](bool on) {
            topmost = on;
            onTopCalls.append(on);
        };
        state.topmost.checked = [this] { return onTopChecked; };
        state.topmost.activate = [this] { ++windowActivations; };
        dialogs.onMessage = [this](const QString&) { topmostAtMessage.append(topmost); };
    }

    // What a tab gives an EEP command: by default the simulated EEP.
    EepCommandContext command() { return command(&eep); }
    EepCommandContext command(Automation* automation)
    {
        return EepCommandContext{automation, state.dialogs, state.eepVersion, state.topmost};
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
    // How often the main window was brought to the front by the window system.
    int windowActivations = 0;
    QList<bool> topmostAtMessage;
};
