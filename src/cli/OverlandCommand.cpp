// trassomat-cli overland: the overland line calculator without a window.

#include "CliCommand.h"
#include "geometry/OverlandLine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

class OverlandCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("overland"); }
    QString summary() const override
    {
        return QStringLiteral(
            "slope angles of the two halves of an overland line and the height where they meet "
            "(numbers as typed in the tab, e.g. 12,5; output in the decimal format of LANG/LC_ALL)");
    }
    QString usage() const override { return QStringLiteral("[--json] DISTANCE LEFT RIGHT"); }

    int run(CliContext& context, const QStringList& arguments) override
    {
        bool json = false;
        QStringList values;
        for (const QString& argument : arguments) {
            if (argument == QLatin1String("--json"))
                json = true;
            else if (argument.startsWith(QLatin1String("--")))
                return usageError(context, QStringLiteral("unknown option '%1'").arg(argument));
            else
                values.append(argument);
        }
        if (values.size() != 3)
            return usageError(
                context, QStringLiteral("needs the distance and the two heights, got %1 value(s)").arg(values.size()));

        const OverlandInput input{values[0], values[1], values[2]};
        const OverlandResult result = OverlandLine::ueberlandl_berechnen(input, QLocale::system());
        if (json) {
            const QJsonObject object{{QStringLiteral("leftSlope"), result.leftSlope},
                                     {QStringLiteral("rightSlope"), result.rightSlope},
                                     {QStringLiteral("middleHeight"), result.middleHeight}};
            context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << "\n";
        } else {
            context.out << "left slope: " << result.leftSlope << "\n"
                        << "right slope: " << result.rightSlope << "\n"
                        << "middle height: " << result.middleHeight << "\n";
        }
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(OverlandCommand);

}  // namespace
