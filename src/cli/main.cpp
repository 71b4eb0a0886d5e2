// trassomat-cli: Trassomat's tools without a window.

#include "CliCommand.h"
#include "CommonOptions.h"
#include "Version.h"
#include "platform/SystemEnvironment.h"
#include "shell/SettingKeys.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

void printHelp(QTextStream& stream)
{
    stream << "usage: trassomat-cli [common options] COMMAND [arguments]\n\n"
           << "Commands:\n";
    for (const auto& [name, command] : CliCommands::all())
        stream << "  " << name.leftJustified(10) << " " << command->summary() << "\n";
    stream << "\nCommon options:\n"
           << "  --resbase DIR    EEP resource folder to use instead of the registered one\n"
           << "  --db-folder DIR  folder of the model database instead of the stored setting\n"
           << "  --eep N          EEP main version, as if chosen in the version list\n"
           << "  --plugin N       EEP5 plugin bits (with --eep)\n"
           << "  --help           this text\n"
           << "  --version        the program's version\n\n"
           << "Exit codes: 0 success, 1 a failed job, 2 a usage error.\n";
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(SettingsStore::organisationName());
    QCoreApplication::setApplicationName(SettingsStore::applicationName());

    QTextStream out(stdout);
    QTextStream err(stderr);

    CommonOptions options;
    const QString error = CommonOptions::parse(app.arguments().mid(1), options);
    if (!error.isEmpty()) {
        err << "trassomat-cli: " << error << "\n";
        return kExitUsage;
    }
    if (options.version) {
        out << "trassomat-cli " << trassomat::kVersionText << "\n";
        return kExitOk;
    }
    if (options.rest.isEmpty()) {
        printHelp(options.help ? out : err);
        return options.help ? kExitOk : kExitUsage;
    }
    const QString commandName = options.rest.first();
    const auto found = CliCommands::all().find(commandName);
    if (found == CliCommands::all().end()) {
        err << "trassomat-cli: unknown command '" << commandName << "'\n";
        printHelp(err);
        return kExitUsage;
    }
    CliCommand& command = *found->second;
    if (options.help) {
        out << "usage: trassomat-cli " << command.name() << " " << command.usage() << "\n" << command.summary() << "\n";
        return kExitOk;
    }

    SettingsStore settings;
    SystemEnvironment::Options environmentOptions;
    environmentOptions.resbase = options.resbase;
    environmentOptions.databaseFolder = options.databaseFolder;
    if (options.eep)
        environmentOptions.version = EepVersion{*options.eep, options.plugin.value_or(0)};
    SystemEnvironment::Environment environment = SystemEnvironment::resolve(settings, environmentOptions);
    CliContext context{std::move(settings),
                       std::move(environment.registry),
                       environment.commonAppData,
                       environment.respfad,
                       environment.databaseFolder,
                       environment.eepVersion,
                       out,
                       err};

    const int code = command.run(context, options.rest.mid(1));
    out.flush();
    err.flush();
    return code;
}
