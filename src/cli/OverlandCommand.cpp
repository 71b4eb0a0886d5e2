// trassomat-cli overland: the overland line calculator without a window.

#include "CliCommand.h"
#include "JsonValue.h"
#include "geometry/OverlandLine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

class OverlandCommand : public CliCommand {
public:
    OverlandCommand()
    {
        // The three numbers are declared as plain text, not as numbers, because OverlandLine reads
        // them itself in the user's locale, as the tab does.
        declare().addPositional(QStringLiteral("DISTANCE"), QStringLiteral("length of the line in m"));
        declare().addPositional(QStringLiteral("LEFT"), QStringLiteral("height of the left end in m"));
        declare().addPositional(QStringLiteral("RIGHT"), QStringLiteral("height of the right end in m"));
        declare().addSwitch(QStringLiteral("--json"),
                            QStringLiteral("print one JSON object of the three results, as numbers"));
    }
    QString name() const override { return QStringLiteral("overland"); }
    QString summary() const override
    {
        return QStringLiteral(
            "slope angles of the two halves of an overland line and the height where they meet "
            "(numbers as typed in the tab, e.g. 12,5; output in the decimal format of LANG/LC_ALL, --json as JSON "
            "numbers)");
    }

    bool usesEnvironment() const override { return false; }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        const bool json = arguments.has(QStringLiteral("--json"));
        const QStringList& values = arguments.positional();
        // The order must match the declarations in the constructor: distance, left height, right
        // height.
        const OverlandInput input{values[0], values[1], values[2]};
        // One locale serves for reading the input, writing the results and turning them back into
        // numbers for --json. Under a German locale a result shown as 12,5 is read back as 12.5; a
        // different locale in shownValue could misread it or leave it a string.
        const QLocale locale = QLocale::system();
        const OverlandResult result = OverlandLine::ueberlandl_berechnen(input, locale);
        if (json) {
            const QJsonObject object{{QStringLiteral("leftSlope"), shownValue(result.leftSlope, locale)},
                                     {QStringLiteral("rightSlope"), shownValue(result.rightSlope, locale)},
                                     {QStringLiteral("middleHeight"), shownValue(result.middleHeight, locale)}};
            context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << "\n";
        } else {
            context.out << "left slope: " << result.leftSlope << "\n"
                        << "right slope: " << result.rightSlope << "\n"
                        << "middle height: " << result.middleHeight << "\n";
        }
        // The results are not inspected, so the exit code is 0 even when they hold a message
        // instead of a number. A script can tell by the JSON type: a number for a value, a string
        // for a message.
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(OverlandCommand);

}  // namespace
