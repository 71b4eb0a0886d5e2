#pragma once

#include "shell/EepInstallation.h"
#include "support/CliArguments.h"
#include "support/CliSyntax.h"
#include "support/RegistryAccess.h"
#include "support/SettingsStore.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <map>
#include <memory>

// Exit codes of trassomat-cli.
enum CliExit { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// What every subcommand gets: the settings the window uses too, the EEP
// installation as resolved from the registry and the common options, and the
// two output streams (UTF-8).
struct CliContext {
    SettingsStore settings;
    std::unique_ptr<RegistryAccess> registry;
    QString commonAppData;
    QString respfad;
    QString databaseFolder;
    EepVersion eepVersion;
    QTextStream& out;
    QTextStream& err;

    // Writes what is waiting for standard output; false when it could not be
    // written, so that a command can stop before it changes anything.
    bool flushOutput();
};

// One subcommand. Each lives in a file of its own and registers itself with
// TRASSOMAT_CLI_COMMAND, so a new command touches no other file.
//
// A command declares its options and positional arguments in its
// constructor; the frame reads the line once, with the common options, and
// answers --help and every malformed line in the same words for all commands.
class CliCommand {
public:
    virtual ~CliCommand() = default;
    virtual QString name() const = 0;
    // One line for the list of commands.
    virtual QString summary() const = 0;
    // More for --help below the lists (how values are read, what the output holds); may be empty.
    virtual QString details() const { return QString(); }
    // A problem of the line that its syntax cannot see (how arguments go
    // together), reported as a usage error before anything runs; empty when none.
    virtual QString checkArguments(const CliArguments& /*arguments*/) const { return QString(); }
    // Whether the command works with the EEP installation found on this
    // system; the frame then reports what could not be read of it.
    virtual bool usesEepInstallation(const CliArguments& /*arguments*/) const { return false; }
    // Whether the command reads anything of the context but its two streams
    // (the settings, the registry, the folders, the EEP version). One that
    // does not runs without them being looked up: under Wine that means
    // reading the whole registry of the prefix, far longer than a small job.
    virtual bool usesEnvironment() const { return true; }
    // `arguments` hold the command's options, the common ones and the positional arguments.
    virtual int run(CliContext& context, const CliArguments& arguments) = 0;

    const CliSyntax& syntax() const { return m_syntax; }
    // "usage: trassomat-cli NAME ARGUMENTS [--option VALUE]...", wrapped.
    QString usageLine() const;
    // The text of "trassomat-cli NAME --help".
    QString help() const;

    // Prints the problem and the usage line to `err` and returns kExitUsage.
    int usageError(QTextStream& err, const QString& problem) const;
    int usageError(CliContext& context, const QString& problem) const { return usageError(context.err, problem); }

protected:
    CliSyntax& declare() { return m_syntax; }

private:
    CliSyntax m_syntax;
};

namespace CliCommands {
bool add(std::unique_ptr<CliCommand> command);
const std::map<QString, std::unique_ptr<CliCommand>>& all();

// What the program's help and its manual page say of it as a whole.
QString programUsage();  // "usage: trassomat-cli [common options] COMMAND [arguments]"
QString exitCodes();     // "0 success, 1 a failed job (...), 2 a usage error"
}  // namespace CliCommands

#define TRASSOMAT_CLI_COMMAND(Type) \
    [[maybe_unused]] static const bool registered##Type = CliCommands::add(std::make_unique<Type>())
