// trassomat-cli mod2 FILE: the texture IDs and light IDs of a mesh file.

#include "CliCommand.h"
#include "formats/m_MOD2.h"
#include "support/clsLliste.h"

#include <QDir>

namespace {

class Mod2Command : public CliCommand {
public:
    QString name() const override { return QStringLiteral("mod2"); }
    QString summary() const override
    {
        return QStringLiteral("list a mesh file's texture IDs and light IDs as the database stores them");
    }
    QString usage() const override { return QStringLiteral("FILE"); }

    int run(CliContext& context, const QStringList& arguments) override
    {
        if (arguments.size() != 1)
            return usageError(context, arguments.isEmpty() ? QStringLiteral("no file given")
                                                           : QStringLiteral("too many arguments"));
        Mod2File file;
        QString error;
        if (!ReadMOD2(arguments.first(), file, &error)) {
            context.err << "trassomat-cli mod2: " << QDir::toNativeSeparators(arguments.first()) << ": "
                        << error << "\n";
            return kExitFailed;
        }
        // The two lists of the database build: textures above 0, every light.
        clsLliste textures;
        clsLliste lights;
        for (const Mod2Group& group : file.groups) {
            for (const Mod2Item& item : group.items) {
                if (item.textureId > 0)
                    textures.add(item.textureId);
                for (const Mod2LightEntry& light : item.lights)
                    lights.add(light.lightId());
            }
        }
        for (qint32 i = 1; i <= textures.count(); ++i)
            context.out << "texture\t" << textures.Item(i) << "\n";
        for (qint32 i = 1; i <= lights.count(); ++i)
            context.out << "light\t" << lights.Item(i) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(Mod2Command);

}  // namespace
