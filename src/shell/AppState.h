#pragma once

#include "shell/EepInstallation.h"
#include "shell/Topmost.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class DesktopSession;
class SettingsStore;
class UserDialogs;
class RegistryAccess;

// What the main window holds for the whole run and shares with its tools.
// Tools read the fields at the moment a command starts.
struct AppState {
    AppState(SettingsStore& settingsStore, UserDialogs& userDialogs, RegistryAccess& registryAccess)
        : settings(settingsStore), dialogs(userDialogs), registry(registryAccess)
    {
    }

    SettingsStore& settings;
    UserDialogs& dialogs;
    RegistryAccess& registry;

    QString commonAppData;
    QString respfad;
    EepVersion eepVersion;
    // Seed of the pseudo-random generator, taken from the time of day at start-up.
    quint32 randomSeed = 0;
    // Set by a click on a running command's "Abbrechen", cleared when it ends.
    bool cancelRequested = false;

    // The main window's topmost state; the window sets the hooks.
    Topmost topmost;

    // EEP's resource folder read again from the registry, as the catalogue
    // does at its start (or the folder "--resbase" named); unset: `respfad`.
    std::function<QString()> readResourceFolder;
    // The screen saver switch and mouse confinement of the platform; none when null.
    DesktopSession* desktop = nullptr;
};

// Milliseconds since midnight: the seed the program starts with.
quint32 timeOfDaySeed();
