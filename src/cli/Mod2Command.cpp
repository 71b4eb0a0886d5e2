// trassomat-cli mod2 FILE: the texture IDs and light IDs of a mesh file.

#include "CliCommand.h"
#include "formats/m_MOD2.h"
#include "support/clsLliste.h"

#include <QDir>

namespace {

class Mod2Command : public CliCommand {
public:
    Mod2Command()
    {
        declare().addPositional(QStringLiteral("FILE"), QStringLiteral("the mesh file (.mod2)"));
        declare().completeFiles(QStringLiteral("FILE"), {QStringLiteral("mod2")});
    }
    QString name() const override { return QStringLiteral("mod2"); }
    QString summary() const override
    {
        return QStringLiteral("list a mesh file's texture IDs and light IDs as the database stores them");
    }
    QString details() const override
    {
        return QStringLiteral("Prints texture<TAB>ID and light<TAB>ID, each distinct and ascending.");
    }

    // run works on the named file alone and uses only the output streams of the context.
    bool usesEnvironment() const override { return false; }

    int run(CliContext& context, const CliArguments& given) override
    {
        const QStringList& arguments = given.positional();
        Mod2File file;
        Failure failure;
        // The whole file is read before the first line is printed, so a file that fails here
        // leaves standard output empty.
        if (!ReadMOD2(arguments.first(), file, &failure)) {
            context.err << "trassomat-cli mod2: " << failure.english() << "\n";
            return kExitFailed;
        }
        // The two lists of the database build: textures above 0, every light.
        clsLliste textures;
        // Neither sorted nor freed of duplicates in this command: the distinct, ascending order
        // that details() promises rests on how clsLliste adds its values.
        clsLliste lights;
        for (const Mod2Group& group : file.groups) {
            for (const Mod2Item& item : group.items) {
                // An item whose texture ID is 0 or negative adds no texture, but its lights are
                // still collected.
                if (item.textureId > 0)
                    textures.add(item.textureId);
                for (const Mod2LightEntry& light : item.lights)
                    lights.add(light.lightId());
            }
        }
        // clsLliste counts from 1, so the loop runs up to and including count(); the same holds
        // for the lights below.
        for (qint32 i = 1; i <= textures.count(); ++i)
            context.out << "texture\t" << textures.Item(i) << "\n";
        for (qint32 i = 1; i <= lights.count(); ++i)
            context.out << "light\t" << lights.Item(i) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(Mod2Command);

}  // namespace
