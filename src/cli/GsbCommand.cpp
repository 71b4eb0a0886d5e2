// trassomat-cli gsb FILE: the mesh names and the stored axes of a model file.

#include "CliCommand.h"
#include "formats/ModelAxes.h"
#include "formats/m_GSB.h"

#include <QDir>

namespace {

class GsbCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("gsb"); }
    QString summary() const override
    {
        return QStringLiteral("list a model file's mesh names and the axes the database stores");
    }
    QString usage() const override { return QStringLiteral("FILE"); }

    int run(CliContext& context, const QStringList& arguments) override
    {
        if (arguments.size() != 1)
            return usageError(context, arguments.isEmpty() ? QStringLiteral("no file given")
                                                           : QStringLiteral("too many arguments"));
        GsbFile file;
        InitGsbFile(file);
        GsbElementList elements;
        QString error;
        if (!ReadGSB(arguments.first(), file, elements, &error)) {
            context.err << "trassomat-cli gsb: " << QDir::toNativeSeparators(arguments.first()) << ": "
                        << error << "\n";
            return kExitFailed;
        }
        for (const QString& mesh : GetMod2Names(file, elements))
            context.out << "mesh\t" << mesh << "\n";
        for (const QString& axis : ModelAxes::storedAxes(elements))
            context.out << "axis\t" << axis << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(GsbCommand);

}  // namespace
