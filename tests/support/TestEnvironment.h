#pragma once

#include <QString>
#include <QStringList>

// Test processes keep their settings and data in a folder of their own, so
// they never touch the user's and never see each other's.
namespace TestEnvironment {

// Points settings, data and Wine at a fresh temporary home; call before
// creating the application object.
void isolate();

// The folder `isolate` made.
QString sandbox();

// Runs a program of the build (its path from the environment variable
// `variable`, set by the test setup) and returns its exit code, or -1 when it
// could not be started or did not end within `timeoutMs`.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};
ProcessResult run(const QString& variable, const QStringList& arguments, int timeoutMs = 30000,
                  const QStringList& extraEnvironment = {});

// Takes the write access to the folder `folder` (its files stay writable as
// they are) from the program `run` starts with `withoutWriteAccess`: by its
// permissions, and, where the tests run as root, who writes anyway, by
// starting the program as the user "nobody" (65534). Everything the test made
// in the sandbox and the temporary folders then becomes readable for others.
// False where neither can be done (Windows).
bool takeWriteAccess(const QString& folder);
void giveWriteAccess(const QString& folder);
ProcessResult withoutWriteAccess(const QString& variable, const QStringList& arguments, int timeoutMs = 30000);

}  // namespace TestEnvironment
