#include "TerminalProcess.h"

#include <QProcess>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

std::optional<TerminalRun> runCliOnTerminal(const QStringList& arguments, int timeoutMs)
{
#ifdef Q_OS_WIN
    Q_UNUSED(arguments);
    Q_UNUSED(timeoutMs);
    return std::nullopt;
#else
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        return std::nullopt;
    }
    const QByteArray terminal = ptsname(master);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    TerminalRun run;
    // The terminal's buffer is small: read it while the program runs.
    const auto drain = [&run, master] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            run.terminal.append(buffer, n);
    };
    QProcess process;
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
    drain();
    ::close(master);
    run.result.out = QString::fromUtf8(process.readAllStandardOutput());
    run.result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
#endif
}
