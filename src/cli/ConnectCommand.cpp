// trassomat-cli connect: the track connection calculator without a window.

#include "CliCommand.h"
#include "JsonValue.h"
#include "geometry/TrackConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

// The values of the tracks stay texts all the way: run() copies them from the line into a
// ConnectionInput, and the calculation gets them together with the locale.
class ConnectCommand : public CliCommand {
public:
    ConnectCommand()
    {
        // The defaults are the tab's initial values.
        const ConnectionInput initial;
        // Track 1's initial texts are shown as defaults for the options of both tracks, while
        // run() falls back on each track's own initial text. The help is right for track 2 as long
        // as both tracks start with equal values.
        const TrackInput& track = initial.track1;
        CliSyntax& syntax = declare();
        syntax.addSwitch(
            QStringLiteral("--json"),
            QStringLiteral("print one JSON object of the results: numbers as numbers, other texts as shown"));
        // The limits come from the calculation itself, so the accepted range follows when they
        // change.
        syntax.addNumber(QStringLiteral("--pieces"), QStringLiteral("N"), QStringLiteral("number of pieces"),
                         CliOption::Range{TrackConnection::kMinPieces, TrackConnection::kMaxPieces},
                         QString::number(initial.pieces));
        // Each round declares one track's options by adding its number: "--x" becomes "--x1" and
        // then "--x2". run() spells the full names out, so a changed name must be changed there
        // too.
        for (const char* number : {"1", "2"}) {
            const QString n = QString::fromLatin1(number);
            // Puts the track's number in place of %1. The lambda refers to `n`, so it must not
            // outlive this round of the loop.
            const auto help = [&n](const char* what) { return QString::fromUtf8(what).arg(n); };
            syntax.addValue(QStringLiteral("--x") + n, QStringLiteral("X"), help("x of track %1's start point in m"),
                            track.x);
            syntax.addValue(QStringLiteral("--y") + n, QStringLiteral("Y"), help("y of track %1's start point in m"),
                            track.y);
            syntax.addValue(QStringLiteral("--angle") + n, QStringLiteral("A"),
                            help("curve angle of track %1 in degrees, 0 for a straight track"), track.curveAngle);
            syntax.addValue(QStringLiteral("--length") + n, QStringLiteral("L"), help("length of track %1 in m"),
                            track.length);
            syntax.addValue(QStringLiteral("--dir") + n, QStringLiteral("D"),
                            help("direction of track %1 at its start in degrees"), track.direction);
            syntax.addSwitch(QStringLiteral("--start") + n, help("connect track %1 at \"Anfang\" instead of \"Ende\""));
        }
    }
    QString name() const override { return QStringLiteral("connect"); }
    QString summary() const override
    {
        return QStringLiteral(
            "straight piece and curve that join two tracks (exit 1 when it reads \"Berechnung nicht "
            "möglich\")");
    }
    QString details() const override
    {
        return QStringLiteral(
            "Values are read as typed in the tab (\"12,5\" works); defaults are the tab's. The output uses the "
            "decimal format of LANG/LC_ALL; --json writes numbers as JSON numbers under every locale.");
    }

    // run() touches just the two streams of the context. Should it ever read a setting or a
    // folder, this must return true, or those members would not have been looked up.
    bool usesEnvironment() const override { return false; }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        ConnectionInput input;
        const bool json = arguments.has(QStringLiteral("--json"));
        input.track1.atStart = arguments.has(QStringLiteral("--start1"));
        input.track2.atStart = arguments.has(QStringLiteral("--start2"));
        // Without --pieces the initial value of ConnectionInput stays, the same one the help shows
        // as default.
        input.pieces = int(arguments.number(QStringLiteral("--pieces")).value_or(input.pieces));
        // Pairs each text option with the field it fills. The pointers lead into `input`, which
        // must outlive the map. An option declared in the constructor but not listed here would be
        // accepted and have no effect.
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
        // An option that is not given leaves the initial text in place, while one given with an
        // empty value replaces it by an empty text.
        for (const auto& [option, text] : texts) {
            if (arguments.has(option))
                *text = arguments.value(option);
        }

        // One locale serves the calculation and the JSON values, so a result is read back in the
        // format it was written in. With a German locale "12,5" stands for twelve and a half.
        const QLocale locale = QLocale::system();
        const ConnectionResult result = TrackConnection::gleisverb_berechnen(input, locale);
        // A computation that stopped early leaves the radius boxes as they were: "0".
        const QString radius1 = result.radius1.value_or(QStringLiteral("0"));
        const QString radius2 = result.radius2.value_or(QStringLiteral("0"));
        if (json) {
            // QJsonObject keeps its keys sorted, so the output begins with "failed" and
            // "pieceAngle" whatever the order here. Readers should go by the keys.
            const QJsonObject object{
                {QStringLiteral("radius1"), shownValue(radius1, locale)},
                {QStringLiteral("radius2"), shownValue(radius2, locale)},
                {QStringLiteral("track1"), shownValue(result.track1, locale)},
                {QStringLiteral("track2"), shownValue(result.track2, locale)},
                {QStringLiteral("radius"), shownValue(result.radius, locale)},
                {QStringLiteral("pieceAngle"), shownValue(result.pieceAngle, locale)},
                {QStringLiteral("failed"), result.failure.failed()},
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
        // The results are printed in either case. The reason goes to standard error, so with
        // --json standard output still holds just the one object, whose "failed" agrees with the
        // exit code.
        if (result.failure.failed()) {
            context.err << "trassomat-cli connect: no connection: " << result.failure.english() << "\n";
            return kExitFailed;
        }
        return kExitOk;
    }
};

// This creates the command during static initialisation, so its constructor must not rely on
// anything that main() sets up.
TRASSOMAT_CLI_COMMAND(ConnectCommand);

}  // namespace
