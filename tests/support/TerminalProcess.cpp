/*
 * Runs the command-line program with its standard error on a pseudo-terminal, and separately works
 * out what a terminal shows after a given series of bytes. The first function keeps the master
 * side, reads it while the program runs and returns the raw bytes; the second needs no process, so
 * it can replay those bytes or ones written by hand. A failed start or a timeout is reported in
 * the result's err.
 */
#include "TerminalProcess.h"

#include <QProcess>
#include <algorithm>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

std::optional<TerminalRun> runCliOnTerminal(const QStringList& arguments, int timeoutMs, int columns)
{
#ifdef Q_OS_WIN
    Q_UNUSED(arguments);
    Q_UNUSED(timeoutMs);
    Q_UNUSED(columns);
    return std::nullopt;
#else
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    // The program's side can be opened only after grantpt and unlockpt.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        return std::nullopt;
    }
    // Copied into a byte array, because ptsname returns a static buffer that a later call
    // overwrites.
    const QByteArray terminal = ptsname(master);
    // The size is set before the program starts, so its first query already sees the wanted width.
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = 24;
    ::ioctl(master, TIOCSWINSZ, &size);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    TerminalRun run;
    // The terminal's buffer is small: read it while the program runs.
    const auto drain = [&run, master] {
        char buffer[4096];
        // The master is non-blocking, so read returns -1 when nothing is waiting and the loop ends
        // instead of hanging.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            run.terminal.append(buffer, n);
    };
    QProcess process;
    // Runs in the child between fork and exec, where only simple system calls are allowed.
    // Descriptor 2 then leads to the terminal instead of the pipe made by QProcess.
    process.setChildProcessModifier([terminal] {
        const int fd = ::open(terminal.constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::close(fd);
        }
    });
    process.start(qEnvironmentVariable("TRASSOMAT_CLI"), arguments);
    if (!process.waitForStarted(30000)) {
        ::close(master);
        run.result.err = process.errorString();
        return run;
    }
    // Waits in slices of 20 ms to read in between. With a timeout of 100 the check first succeeds
    // at waited = 120, after the seventh slice.
    for (int waited = 0; !process.waitForFinished(20); waited += 20) {
        drain();
        if (waited > timeoutMs) {
            process.kill();
            process.waitForFinished();
            ::close(master);
            run.result.err = QStringLiteral("timed out");
            return run;
        }
    }
    // Fetches what was written between the last slice and the program's end, before the master is
    // closed.
    drain();
    ::close(master);
    run.result.out = QString::fromUtf8(process.readAllStandardOutput());
    run.result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
#endif
}

TerminalScreen terminalScreen(const QByteArray& sent, int columns)
{
    TerminalScreen screen;
    // One line exists from the start, so the current row is valid for the first character and
    // empty input gives one empty line.
    screen.lines.append(QString());
    qsizetype row = 0;
    int column = 0;
    // xterm holds a character written into the last column until the next
    // printable one, which then starts the next line.
    bool pendingWrap = false;
    const auto newLine = [&] {
        ++row;
        if (row >= screen.lines.size())
            screen.lines.append(QString());
    };
    const QString text = QString::fromUtf8(sent);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            column = 0;
            pendingWrap = false;
        } else if (c == QLatin1Char('\n')) {
            // The terminal's line discipline sends a line feed as CR LF.
            newLine();
            column = 0;
            pendingWrap = false;
        } else if (c == QLatin1Char('\b')) {
            column = std::max(column - 1, 0);
            pendingWrap = false;
        } else if (c == QChar(0x1B)) {
            if (text.mid(i, 3) == QStringLiteral("\x1b[K")) {
                QString& line = screen.lines[row];
                line.truncate(std::min<qsizetype>(line.size(), column));
                pendingWrap = false;
                // Together with the loop's own step this skips all three characters of the
                // sequence.
                i += 2;
            } else {
                // Only the ESC itself is consumed; the characters after it are listed here and
                // then also handled as ordinary input.
                screen.unknown.append(QStringLiteral("ESC ") + text.mid(i + 1, 4));
            }
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            screen.unknown.append(QStringLiteral("control 0x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')));
        } else {
            if (pendingWrap) {
                newLine();
                column = 0;
                pendingWrap = false;
            }
            QString& line = screen.lines[row];
            if (line.size() < column)
                line += QString(column - line.size(), QLatin1Char(' '));
            // Writing at the end extends the line, elsewhere it overwrites: "abc", a carriage
            // return and "X" leave "Xbc".
            if (line.size() == column)
                line += c;
            else
                line[column] = c;
            // The column stays where it is until the wrap happens. At 3 columns "abcd" gives "abc"
            // and "d", but a carriage return after "abc" stays on the same line.
            if (column == columns - 1)
                pendingWrap = true;
            else
                ++column;
        }
    }
    for (QString& line : screen.lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return screen;
}
