// trassomat-cli eep: what the program knows of the EEP installation.

#include "CliCommand.h"
#include "PrintableText.h"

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
        // The folders come from the registry and the settings, which may hold any character.
        context.out << "version: " << context.eepVersion.version << "\n"
                    << "plugin: " << context.eepVersion.plugin << "\n"
                    << "respfad: " << printableText(QDir::toNativeSeparators(context.respfad)) << "\n"
                    << "COMMON_APPDATA: " << printableText(QDir::toNativeSeparators(context.commonAppData)) << "\n"
                    << "database folder: " << printableText(QDir::toNativeSeparators(context.databaseFolder)) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(EepCommand);

}  // namespace
