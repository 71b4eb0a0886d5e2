#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

// Runs trassomat-cli with its standard error on a pseudo-terminal, as a user
// at a terminal sees it: the progress bar draws only there. `err` of the
// result stays empty; `terminal` holds what the terminal was sent.
struct TerminalRun {
    TestEnvironment::ProcessResult result;
    QByteArray terminal;
};

// The terminal is `columns` wide and 24 rows high. nullopt where the system
// gives no pseudo-terminal.
std::optional<TerminalRun> runCliOnTerminal(const QStringList& arguments, int timeoutMs = 120000, int columns = 80);

// What a terminal `columns` wide shows after `sent` (UTF-8), line by line,
// with the scrolled-off lines kept and trailing blanks dropped: printable
// characters, carriage return, line feed, backspace, and "ESC [ K" (erase to
// the end of the line). A character written past the last column wraps to the
// next line, as xterm wraps. Any other control character or escape sequence
// is listed in `unknown`, so that a test sees what it cannot judge.
struct TerminalScreen {
    QStringList lines;
    QStringList unknown;
};
TerminalScreen terminalScreen(const QByteArray& sent, int columns);
