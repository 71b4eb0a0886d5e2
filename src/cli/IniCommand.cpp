// trassomat-cli ini FILE SECTION KEY: one value of an INI file, as the tools
// read it.

#include "CliCommand.h"
#include "PrintableText.h"
#include "support/FileBytes.h"
#include "support/INI_Dateien.h"

#include <QDir>

namespace {

class IniCommand : public CliCommand {
public:
    IniCommand()
    {
        declare().addPositional(QStringLiteral("FILE"), QStringLiteral("the INI file"));
        declare().completeFiles(QStringLiteral("FILE"), {QStringLiteral("ini")});
        declare().addPositional(QStringLiteral("SECTION"), QStringLiteral("the section, in any case"));
        declare().addPositional(QStringLiteral("KEY"), QStringLiteral("the key, in any case"));
    }
    QString name() const override { return QStringLiteral("ini"); }
    QString summary() const override
    {
        return QStringLiteral("print one value of an INI file (empty when the section or key is missing)");
    }

    bool usesEnvironment() const override { return false; }

    int run(CliContext& context, const CliArguments& given) override
    {
        const QStringList& arguments = given.positional();
        // A missing section or key reads as "", but a file we cannot read is
        // an error of its own on the command line.
        QByteArray bytes;
        const Failure failure = FileBytes::read(arguments[0], bytes);
        if (failure.failed()) {
            context.err << "trassomat-cli ini: " << failure.english() << "\n";
            return kExitFailed;
        }
        context.out << printableText(ReadIniValueFromBytes(bytes, arguments[1], arguments[2])) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(IniCommand);

}  // namespace
