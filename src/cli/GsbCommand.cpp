// trassomat-cli gsb FILE: the mesh names and the stored axes of a model file.

#include "CliCommand.h"
#include "PrintableText.h"
#include "formats/ModelAxes.h"
#include "formats/m_GSB.h"

#include <QDir>

namespace {

// Reads one model file and lists its mesh names, then its axes, as tab-separated lines. ReadGSB
// fills both the file data and the element list; the mesh names are drawn from the two together,
// the axes from the elements alone.
class GsbCommand : public CliCommand {
public:
    GsbCommand()
    {
        declare().addPositional(QStringLiteral("FILE"), QStringLiteral("the model file (.gsb)"));
        declare().completeFiles(QStringLiteral("FILE"), {QStringLiteral("gsb")});
    }
    QString name() const override { return QStringLiteral("gsb"); }
    QString summary() const override
    {
        return QStringLiteral("list a model file's mesh names and the axes the database stores");
    }
    QString details() const override
    {
        return QStringLiteral(
            "Prints mesh<TAB>NAME per mesh, then axis<TAB>NAME per axis, in UTF-8; control characters in "
            "names are printed as \\xHH.");
    }

    bool usesEnvironment() const override { return false; }

    int run(CliContext& context, const CliArguments& given) override
    {
        const QStringList& arguments = given.positional();
        GsbFile file;
        // The structure is initialised before ReadGSB fills it.
        InitGsbFile(file);
        GsbElementList elements;
        Failure failure;
        // Reading finishes before anything is printed, so a file that fails here leaves standard
        // output empty.
        if (!ReadGSB(arguments.first(), file, elements, &failure)) {
            context.err << "trassomat-cli gsb: " << failure.english() << "\n";
            return kExitFailed;
        }
        // Names come from the file and may hold control characters; escaping them keeps one name
        // to one line.
        for (const QString& mesh : GetMod2Names(file, elements))
            context.out << "mesh\t" << printableText(mesh) << "\n";
        for (const QString& axis : ModelAxes::storedAxes(elements))
            context.out << "axis\t" << printableText(axis) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(GsbCommand);

}  // namespace
