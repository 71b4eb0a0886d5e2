/*
 * Builds the help and usage-error texts of the subcommands and keeps the registry that maps a
 * command's name to its object. Commands enter through add() while static objects are initialised,
 * and all() later hands out the same map. The texts are put together from the command's own
 * virtual methods and its declared syntax.
 */
#include "CliCommand.h"

#include "CommonOptions.h"

bool CliContext::flushOutput()
{
    out.flush();
    return out.status() == QTextStream::Ok;
}

QString CliCommand::usageLine() const
{
    const QString start = QStringLiteral("usage: trassomat-cli ") + name();
    // The second argument is the width of the start plus one blank: 28 + 1 = 29 for "connect".
    return CliSyntax::wrap(QStringList{start} + m_syntax.synopsis(), int(start.size()) + 1);
}

QString CliCommand::help() const
{
    QString text = usageLine() + QLatin1Char('\n') + CliSyntax::wrap(summary(), 0) + QLatin1Char('\n');
    if (!m_syntax.positionals().empty())
        text += QStringLiteral("\nArguments:\n") + m_syntax.describeArguments();
    if (!m_syntax.options().empty())
        text += QStringLiteral("\nOptions:\n") + m_syntax.describeOptions();
    const QString more = details();
    if (!more.isEmpty()) {
        text += QLatin1Char('\n');
        for (const QString& paragraph : more.split(QLatin1Char('\n')))
            text += CliSyntax::wrap(paragraph, 0) + QLatin1Char('\n');
    }
    text += QStringLiteral("\nCommon options:\n") + CommonOptions::describe();
    return text;
}

int CliCommand::usageError(QTextStream& err, const QString& problem) const
{
    err << "trassomat-cli " << name() << ": " << problem << "\n" << usageLine() << "\n";
    err.flush();
    return kExitUsage;
}

namespace CliCommands {

namespace {
std::map<QString, std::unique_ptr<CliCommand>>& registry()
{
    // A local static is built at the first call, so add() finds a finished map whichever file's
    // static objects are initialised first.
    static std::map<QString, std::unique_ptr<CliCommand>> commands;
    return commands;
}
}  // namespace

bool add(std::unique_ptr<CliCommand> command)
{
    const QString name = command->name();
    // A second command of the same name replaces the first, which is destroyed.
    registry()[name] = std::move(command);
    return true;
}

const std::map<QString, std::unique_ptr<CliCommand>>& all()
{
    return registry();
}

QString programUsage()
{
    return QStringLiteral("usage: trassomat-cli [common options] COMMAND [arguments]");
}

QString exitCodes()
{
    return QStringLiteral("0 success, 1 a failed job (also when standard output cannot be written), 2 a usage error");
}

}  // namespace CliCommands
