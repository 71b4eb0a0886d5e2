#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

// Runs trassomat-cli with its standard error on a pseudo-terminal, as a user
// at a terminal sees it: the progress bar draws only there. `err` of the
// result stays empty; `terminal` holds what the terminal showed.
struct TerminalRun {
    TestEnvironment::ProcessResult result;
    QByteArray terminal;
};

// nullopt where the system gives no pseudo-terminal.
std::optional<TerminalRun> runCliOnTerminal(const QStringList& arguments, int timeoutMs = 120000);
