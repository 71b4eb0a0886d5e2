// trassomat-cli: Trassomat's tools without a window.

#include "CliCommand.h"
#include "CommonOptions.h"
#include "PrintableText.h"
#include "Version.h"
#include "platform/SystemEnvironment.h"
#include "support/CliArguments.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#ifdef Q_OS_WIN
#include <QDir>
#include <QProcess>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Built as trassomat-cli, this program holds the commands that draw nothing,
// and TRASSOMAT_CLI_DRAWING_PROGRAM names the program beside it that holds
// them all (see src/CMakeLists.txt). runLine answers kHandOver, never an exit
// code (those are 0 to 255), for a line that only that program can answer.
[[maybe_unused]] constexpr int kHandOver = -1;  // unused in the drawing program itself

// A standard stream the program was started without would be taken over by
// the next file it opens, and output meant for the terminal would land in
// that file. /dev/null opened for reading takes its place instead: writing
// to it fails, as writing to the closed stream would have.
void guardStandardStreams()
{
#ifndef Q_OS_WIN
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
#endif
}

void printHelp(QTextStream& stream)
{
    stream << CliCommands::programUsage() << "\n\nCommands:\n";
    for (const auto& [name, command] : CliCommands::all()) {
        const QString line = QStringLiteral("  ") + name.leftJustified(10) + QLatin1Char(' ') + command->summary();
        stream << CliSyntax::wrap(line, 13) << "\n";
    }
    // Every command's arguments and options at a glance; COMMAND --help explains them.
    stream << "\nArguments and options of each command:\n";
    for (const auto& [name, command] : CliCommands::all()) {
        const QString start = QStringLiteral("  trassomat-cli ") + name;
        stream << CliSyntax::wrap(QStringList{start} + command->syntax().synopsis(), int(start.size()) + 1) << "\n";
    }
    stream << "\nCommon options, before or after the command:\n"
           << CommonOptions::describe() << "\n"
           << "'trassomat-cli COMMAND --help' describes a command and its options.\n"
           << "Exit codes: " << CliCommands::exitCodes() << ".\n";
}

int globalUsageError(QTextStream& err, const QString& problem)
{
    err << "trassomat-cli: " << problem << "\n" << CliCommands::programUsage() << "\n";
    return kExitUsage;
}

int printVersion(QTextStream& out)
{
    out << "trassomat-cli " << trassomat::kVersionText << "\n";
    return kExitOk;
}

// Runs `command` on the line read for it; no failure of a command ends the
// program without a word.
int runCommand(CliCommand& command, const CliArguments& arguments, QTextStream& out, QTextStream& err)
{
    SettingsStore settings;
    SystemEnvironment::Environment environment;
    if (command.usesEnvironment() || command.usesEepInstallation(arguments))
        environment = SystemEnvironment::resolve(settings, CommonOptions::environmentOptions(arguments));
    if (command.usesEepInstallation(arguments)) {
        for (const QString& warning : environment.warnings)
            err << "trassomat-cli: warning: " << printableText(warning) << "\n";
        err.flush();
    }
    CliContext context{std::move(settings),
                       std::move(environment.registry),
                       environment.commonAppData,
                       environment.respfad,
                       environment.databaseFolder,
                       environment.eepVersion,
                       out,
                       err};
    try {
        return command.run(context, arguments);
    } catch (const std::bad_alloc&) {
        err << "trassomat-cli " << command.name() << ": not enough memory\n";
    } catch (const std::exception& exception) {
        err << "trassomat-cli " << command.name() << ": " << exception.what() << "\n";
    }
    return kExitFailed;
}

// Reads the command's part of the line after its name (with the common
// options already read before it), answers --help and --version, refuses a
// malformed line, and runs the command.
int readAndRun(CliCommand& command, const QStringList& line, qsizetype position, CliArguments& arguments,
               QTextStream& out, QTextStream& err)
{
    CliSyntax syntax = command.syntax();
    syntax.addOptions(CommonOptions::syntax());
    QString problem = syntax.read(line, position, arguments);
    if (arguments.has(QStringLiteral("--help"))) {
        out << command.help();
        return kExitOk;
    }
    if (arguments.has(QStringLiteral("--version")))
        return printVersion(out);
    if (problem.isEmpty())
        problem = syntax.checkPositionals(arguments);
    if (problem.isEmpty())
        problem = CommonOptions::check(arguments);
    if (problem.isEmpty())
        problem = command.checkArguments(arguments);
    if (!problem.isEmpty())
        return command.usageError(err, problem);
    return runCommand(command, arguments, out, err);
}

// Reads the line, finds the command and runs it.
int runLine(const QStringList& line, QTextStream& out, QTextStream& err)
{
    // Up to the command's name only the common options are known.
    CliArguments arguments;
    qsizetype position = 0;
    const QString commonProblem = CommonOptions::syntax().read(line, position, arguments, true);
    if (!commonProblem.isEmpty())
        return globalUsageError(err, commonProblem);
    if (position >= line.size()) {
        if (arguments.has(QStringLiteral("--version")))
            return printVersion(out);
#ifdef TRASSOMAT_CLI_DRAWING_PROGRAM
        // The list names every command, those of the drawing program too.
        return kHandOver;
#endif
        const bool help = arguments.has(QStringLiteral("--help"));
        printHelp(help ? out : err);
        return help ? kExitOk : kExitUsage;
    }
    const QString commandName = line[position++];
    const auto found = CliCommands::all().find(commandName);
    if (found == CliCommands::all().end()) {
#ifdef TRASSOMAT_CLI_DRAWING_PROGRAM
        return kHandOver;
#endif
        err << "trassomat-cli: unknown command '" << commandName << "'\n";
        printHelp(err);
        return kExitUsage;
    }
    return readAndRun(*found->second, line, position, arguments, out, err);
}

#ifdef TRASSOMAT_CLI_DRAWING_PROGRAM
// Runs the drawing program beside this one on the same line, with the same
// standard streams, and ends with its exit code. Where the system can, the
// drawing program takes this process's place, so that signals, the process
// ID and the exit status are its own.
int handOver(char** originalArgv, QTextStream& err)
{
    const QString program =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(TRASSOMAT_CLI_DRAWING_PROGRAM);
    err.flush();
    std::fflush(nullptr);
#ifdef Q_OS_WIN
    Q_UNUSED(originalArgv);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, QCoreApplication::arguments().mid(1));
    if (!process.waitForStarted(-1)) {
        err << "trassomat-cli: cannot run " << QDir::toNativeSeparators(program) << ": " << process.errorString()
            << "\n";
        return kExitFailed;
    }
    process.waitForFinished(-1);
    return process.exitCode();
#else
    const QByteArray path = QFile::encodeName(program);
    execv(path.constData(), originalArgv);
    err << "trassomat-cli: cannot run " << program << ": " << std::strerror(errno) << "\n";
    return kExitFailed;
#endif
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
    SystemEnvironment::prepareProcess();
    guardStandardStreams();
    // The line as it came, for the drawing program: QCoreApplication may take
    // arguments of its own out of argv.
    std::vector<char*> originalArgv(argv, argv + argc + 1);
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(SettingsStore::organisationName());
    QCoreApplication::setApplicationName(SettingsStore::applicationName());

    // Standard output written straight to its descriptor, so that a failed
    // write is seen with its reason (a full disk, a closed stream).
    QFile outFile;
    outFile.open(fileno(stdout), QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    QTextStream out(&outFile);
    QTextStream err(stderr);

    int code = runLine(app.arguments().mid(1), out, err);
#ifdef TRASSOMAT_CLI_DRAWING_PROGRAM
    if (code == kHandOver)
        code = handOver(originalArgv.data(), err);
#else
    Q_UNUSED(originalArgv);
#endif
    out.flush();
    if (out.status() != QTextStream::Ok || !outFile.flush()) {
        err << "trassomat-cli: cannot write to standard output: " << outFile.errorString() << "\n";
        code = kExitFailed;
    }
    err.flush();
    return code;
}
