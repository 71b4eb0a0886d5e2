// trassomat-cli connect: the track connection calculator without a window.

#include "CliCommand.h"
#include "geometry/TrackConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

class ConnectCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("connect"); }
    QString summary() const override
    {
        return QStringLiteral(
            "straight piece and curve that join two tracks (exit 1 when it reads \"Berechnung nicht "
            "möglich\")");
    }
    QString usage() const override
    {
        return QStringLiteral(
            "[--json] [--pieces N] [--x1 X] [--y1 Y] [--angle1 A] [--length1 L] [--dir1 D] [--start1] "
            "[--x2 X] [--y2 Y] [--angle2 A] [--length2 L] [--dir2 D] [--start2]\n"
            "  Each track: start point x/y (m), curve angle (degrees, 0 straight), length (m), direction at "
            "its\n"
            "  start (degrees); --startN connects at \"Anfang\" instead of \"Ende\". Values are read as "
            "typed\n"
            "  in the tab (\"12,5\" works); defaults are the tab's: 0, 0, 0, 60, 0, \"Ende\", --pieces 1 (1 "
            "to 10).");
    }

    int run(CliContext& context, const QStringList& arguments) override
    {
        ConnectionInput input;
        bool json = false;
        const std::map<QString, QString*> texts{
            {QStringLiteral("--x1"), &input.track1.x},
            {QStringLiteral("--y1"), &input.track1.y},
            {QStringLiteral("--angle1"), &input.track1.curveAngle},
            {QStringLiteral("--length1"), &input.track1.length},
            {QStringLiteral("--dir1"), &input.track1.direction},
            {QStringLiteral("--x2"), &input.track2.x},
            {QStringLiteral("--y2"), &input.track2.y},
            {QStringLiteral("--angle2"), &input.track2.curveAngle},
            {QStringLiteral("--length2"), &input.track2.length},
            {QStringLiteral("--dir2"), &input.track2.direction},
        };
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments[i];
            const qsizetype eq = argument.indexOf(QLatin1Char('='));
            const QString option = eq > 0 ? argument.left(eq) : argument;
            if (argument == QLatin1String("--json")) {
                json = true;
            } else if (argument == QLatin1String("--start1")) {
                input.track1.atStart = true;
            } else if (argument == QLatin1String("--start2")) {
                input.track2.atStart = true;
            } else if (texts.count(option) || option == QLatin1String("--pieces")) {
                QString value;
                if (eq > 0) {
                    value = argument.mid(eq + 1);
                } else if (i + 1 < arguments.size()) {
                    // Taken as it stands, so that negative numbers like "-5" work.
                    value = arguments[++i];
                } else {
                    return usageError(context, QStringLiteral("%1 needs a value").arg(option));
                }
                if (option == QLatin1String("--pieces")) {
                    bool ok = false;
                    input.pieces = value.toInt(&ok);
                    if (!ok || input.pieces < TrackConnection::kMinPieces || input.pieces > TrackConnection::kMaxPieces)
                        return usageError(context,
                                          QStringLiteral("--pieces needs a whole number from %1 to %2, not '%3'")
                                              .arg(TrackConnection::kMinPieces)
                                              .arg(TrackConnection::kMaxPieces)
                                              .arg(value));
                } else {
                    *texts.at(option) = value;
                }
            } else {
                return usageError(context, QStringLiteral("unexpected argument '%1'").arg(argument));
            }
        }

        const ConnectionResult result = TrackConnection::gleisverb_berechnen(input, QLocale::system());
        // A computation that stopped early leaves the radius boxes as they were: "0".
        const QString radius1 = result.radius1.value_or(QStringLiteral("0"));
        const QString radius2 = result.radius2.value_or(QStringLiteral("0"));
        if (json) {
            const QJsonObject object{
                {QStringLiteral("radius1"), radius1},      {QStringLiteral("radius2"), radius2},
                {QStringLiteral("track1"), result.track1}, {QStringLiteral("track2"), result.track2},
                {QStringLiteral("radius"), result.radius}, {QStringLiteral("pieceAngle"), result.pieceAngle},
                {QStringLiteral("failed"), result.failed},
            };
            context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << "\n";
        } else {
            context.out << "radius 1: " << radius1 << "\n"
                        << "radius 2: " << radius2 << "\n"
                        << "track 1: " << result.track1 << "\n"
                        << "track 2: " << result.track2 << "\n"
                        << "radius: " << result.radius << "\n"
                        << "piece angle: " << result.pieceAngle << "\n";
        }
        if (result.failed) {
            context.err << "trassomat-cli connect: no connection: " << TrackConnection::describe(result.failure)
                        << "\n";
            return kExitFailed;
        }
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(ConnectCommand);

}  // namespace
