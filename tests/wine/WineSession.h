#pragma once

#include <QProcessEnvironment>
#include <QString>

// The Wine of this test run, as tests/wine/wine-session started it: its
// display, its fresh prefix, and the Windows programs built for the tests.
struct WineSession {
    // Not empty: why the bridge tests cannot run here; they are skipped with it.
    QString skipReason;
    // For every Wine process of a test: display, prefix, quiet debug output.
    QProcessEnvironment environment;
    QString wine;
    QString prefix;
    QString bridgeExe;
    QString fakeEepExe;
    QString smokeExe;

    // Reads the session the test fixture of CTest started.
    static WineSession load();

    // The path as a Windows program under Wine writes it (drive Z: is the root).
    static QString windowsPath(const QString& path);
};
