#pragma once

#include "shell/EepInstallation.h"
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
};

// One subcommand. Each lives in a file of its own and registers itself with
// TRASSOMAT_CLI_COMMAND, so a new command touches no other file.
class CliCommand {
public:
    virtual ~CliCommand() = default;
    virtual QString name() const = 0;
    virtual QString summary() const = 0;
    // The arguments after the command's name, e.g. "FILE SECTION KEY".
    virtual QString usage() const = 0;
    // `arguments` are those after the command's name, the common options removed.
    virtual int run(CliContext& context, const QStringList& arguments) = 0;

    // Prints "usage: ..." with `problem` to stderr and returns kExitUsage.
    int usageError(CliContext& context, const QString& problem) const;
};

namespace CliCommands {
bool add(std::unique_ptr<CliCommand> command);
const std::map<QString, std::unique_ptr<CliCommand>>& all();
}  // namespace CliCommands

#define TRASSOMAT_CLI_COMMAND(Type) \
    [[maybe_unused]] static const bool registered##Type = CliCommands::add(std::make_unique<Type>())
