#include "CliCommand.h"

int CliCommand::usageError(CliContext& context, const QString& problem) const
{
    context.err << "trassomat-cli " << name() << ": " << problem << "\n"
                << "usage: trassomat-cli " << name() << " " << usage() << "\n";
    context.err.flush();
    return kExitUsage;
}

namespace CliCommands {

namespace {
std::map<QString, std::unique_ptr<CliCommand>>& registry()
{
    static std::map<QString, std::unique_ptr<CliCommand>> commands;
    return commands;
}
}  // namespace

bool add(std::unique_ptr<CliCommand> command)
{
    const QString name = command->name();
    registry()[name] = std::move(command);
    return true;
}

const std::map<QString, std::unique_ptr<CliCommand>>& all()
{
    return registry();
}

}  // namespace CliCommands
