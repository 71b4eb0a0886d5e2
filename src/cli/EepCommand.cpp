// trassomat-cli eep: what the program knows of the EEP installation.

#include "CliCommand.h"

#include <QDir>

namespace {

class EepCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("eep"); }
    QString summary() const override
    {
        return QStringLiteral("print the EEP version and plugin, respfad, COMMON_APPDATA and the database folder");
    }
    bool usesEepInstallation(const CliArguments&) const override { return true; }

    int run(CliContext& context, const CliArguments&) override
    {
        context.out << "version: " << context.eepVersion.version << "\n"
                    << "plugin: " << context.eepVersion.plugin << "\n"
                    << "respfad: " << QDir::toNativeSeparators(context.respfad) << "\n"
                    << "COMMON_APPDATA: " << QDir::toNativeSeparators(context.commonAppData) << "\n"
                    << "database folder: " << QDir::toNativeSeparators(context.databaseFolder) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(EepCommand);

}  // namespace
