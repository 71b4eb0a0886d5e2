// trassomat-cli signal: the signal swapper without a window. "signal list"
// prints the installed signals as the tab lists them; "signal replace" does
// what the tab's button does with a layout file, or changes every signal of
// one model; "signal inventory" prints a layout's signals and switches.

#include "CliCommand.h"
#include "PrintableText.h"
#include "TerminalProgress.h"
#include "signals/SignalInventory.h"
#include "signals/SignalList.h"
#include "signals/SignalReplacement.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

const QString kList = QStringLiteral("list");
const QString kReplace = QStringLiteral("replace");
const QString kNumber = QStringLiteral("--number");
const QString kInventory = QStringLiteral("inventory");
const QString kModel = QStringLiteral("--model");
const QString kFromModel = QStringLiteral("--from-model");
const QString kDryRun = QStringLiteral("--dry-run");
const QString kJson = QStringLiteral("--json");

class SignalCommand : public CliCommand {
public:
    SignalCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(QStringLiteral("ACTION"),
                             QStringLiteral("list: the installed signals; replace: change signals of a layout; "
                                            "inventory: the signals and switches of a layout"));
        syntax.completeWords(QStringLiteral("ACTION"), {kList, kReplace, kInventory});
        syntax.addOptionalPositional(QStringLiteral("LAYOUT.anl3"),
                                     QStringLiteral("the layout whose signals are replaced or listed (with replace "
                                                    "and inventory)"));
        syntax.addValue(kNumber, QStringLiteral("N"),
                        QStringLiteral("the number (key_id) of the signal in the layout, read as the tab's number box "
                                       "reads it: 0012 is 12, no number is 0 (with replace)"));
        syntax.addValue(kModel, QStringLiteral("NAME"),
                        QStringLiteral("the new signal by the name 'signal list' shows, in quotes (with replace)"));
        syntax.addValue(kFromModel, QStringLiteral("OLD"),
                        QStringLiteral("in place of --number: every signal whose model is OLD, in any case, as "
                                       "'signal inventory' shows it (with replace)"));
        syntax.addSwitch(kDryRun, QStringLiteral("print the signals --from-model would change and change nothing "
                                                 "(with replace --from-model)"));
        syntax.addSwitch(kJson, QStringLiteral("print the inventory as a JSON array (with inventory)"));
    }
    QString name() const override { return QStringLiteral("signal"); }
    QString summary() const override
    {
        return QStringLiteral("list the installed signals, or replace one signal of a layout by another model");
    }
    QString details() const override
    {
        return QStringLiteral(
            "list prints NAME<TAB>MODEL FILE per signal below the resource folder's Signale\\Signale, in the "
            "order of the tab's list. replace writes every tag of the layout with key_id=\"N\" anew with NAME in "
            "capitals as its model (its name=\"...\"; a tag with the number but no name, such as a switch, is not "
            "a signal), keeps the previous layout as LAYOUT.anl3.bak and prints the tab's message: "
            "exit 0 for \"Signal erfolgreich getauscht\", 1 for \"Signal konnte nicht gefunden werden\" and for "
            "every failure, which leaves the layout as it was. It needs EEP 4 to 6 (--eep N). "
            "replace --from-model OLD does the same for every signal whose model is OLD and prints "
            "\"N Signale erfolgreich getauscht\"; with --dry-run it prints those signals as inventory does and "
            "leaves the layout alone. "
            "inventory prints, in the order of the layout, a line signal<TAB>NUMBER<TAB>MODEL<TAB>TRACK SYSTEM"
            "<TAB>TRACK<TAB>POSITION per signal (a tag with key_id and a name, the tags replace changes), then "
            "switch<TAB>NUMBER<TAB><TAB>TRACK SYSTEM<TAB>TRACK<TAB> per switch (a track with key_id but no name); "
            "--json gives an array of objects with number (text, as the layout writes it), model, track_system, "
            "track, position (a number, or null) and, for a switch, \"switch\": true. It needs no EEP "
            "installation.");
    }

    QString checkArguments(const CliArguments& arguments) const override
    {
        const QStringList& given = arguments.positional();
        const QString& action = given.first();
        if (action == kList || action == kInventory) {
            if (action == kList && given.size() > 1)
                return QStringLiteral("unexpected argument '%1'").arg(given[1]);
            if (action == kInventory && given.size() < 2)
                return QStringLiteral("missing argument LAYOUT.anl3");
            for (const QString& option : {kNumber, kModel, kFromModel, kDryRun}) {
                if (arguments.has(option))
                    return QStringLiteral("%1 belongs to replace, not to %2").arg(option, action);
            }
            if (action == kList && arguments.has(kJson))
                return QStringLiteral("--json belongs to inventory, not to list");
        } else if (action == kReplace) {
            if (given.size() < 2)
                return QStringLiteral("missing argument LAYOUT.anl3");
            if (arguments.has(kJson))
                return QStringLiteral("--json belongs to inventory, not to replace");
            if (arguments.has(kNumber) && arguments.has(kFromModel))
                return QStringLiteral("replace takes --number or --from-model, not both");
            if (!arguments.has(kNumber) && !arguments.has(kFromModel))
                return QStringLiteral("replace needs --number or --from-model");
            if (!arguments.has(kModel))
                return QStringLiteral("replace needs --model");
            if (arguments.has(kDryRun) && !arguments.has(kFromModel))
                return QStringLiteral("--dry-run belongs to replace --from-model");
            if (arguments.has(kFromModel) && arguments.value(kFromModel).isEmpty())
                return QStringLiteral("--from-model needs a model name");
            if (arguments.has(kNumber) && !SignalReplacement::keyText(arguments.value(kNumber), QLocale::system()))
                return QStringLiteral("--number '%1' is too large").arg(arguments.value(kNumber));
        } else {
            return QStringLiteral("unknown action '%1': list, replace or inventory").arg(action);
        }
        return QString();
    }
    // The resource folder, and with replace the EEP version, come from the
    // installation unless the line names them.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        if (arguments.positional().first() == kInventory)
            return false;
        const bool replace = arguments.positional().first() == kReplace;
        return !arguments.has(QStringLiteral("--resbase")) || (replace && !arguments.has(QStringLiteral("--eep")));
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        if (arguments.positional().first() == kInventory)
            return inventory(context, arguments);
        if (context.respfad.isEmpty()) {
            context.err << "trassomat-cli signal: no EEP resource folder; name one with --resbase DIR\n";
            return kExitFailed;
        }
        if (arguments.positional().first() == kList)
            return list(context);
        return replace(context, arguments);
    }

private:
    static QList<SignalList::Signal> signalList(CliContext& context)
    {
        TerminalProgress job(context.err);
        QList<SignalList::Signal> found = SignalList::collect(context.respfad, job);
        job.finishLine();
        return found;
    }

    static int list(CliContext& context)
    {
        for (const SignalList::Signal& entry : signalList(context))
            context.out << printableText(entry.name) << '\t' << printableText(QDir::toNativeSeparators(entry.file))
                        << '\n';
        return kExitOk;
    }

    static int replace(CliContext& context, const CliArguments& arguments)
    {
        if (!context.eepVersion.inRange(4, 6)) {
            context.err << "trassomat-cli signal: EEP version " << context.eepVersion.version
                        << " is not supported, only 4, 5 and 6 are: " << EepInstallation::refusalMessage() << "\n";
            return kExitFailed;
        }
        // As in the tab, the new model is one of the listed signals.
        const QString model = arguments.value(kModel);
        TerminalProgress search(context.err);
        const bool listed = SignalList::find(context.respfad, model, search).has_value();
        search.finishLine();
        if (!listed) {
            context.err << "trassomat-cli signal: no signal is listed as \"" << printableText(model)
                        << "\"; 'trassomat-cli signal list' shows the names\n";
            return kExitFailed;
        }
        const QString layout = QDir::fromNativeSeparators(arguments.positional().at(1));
        const bool byModel = arguments.has(kFromModel);
        if (byModel && arguments.has(kDryRun))
            return dryRun(context, layout, arguments.value(kFromModel));

        TerminalProgress job(context.err);
        const SignalReplacement::Outcome outcome =
            byModel ? SignalReplacement::replaceModel(layout, arguments.value(kFromModel), model, job)
                    : SignalReplacement::replace(
                          layout, *SignalReplacement::keyText(arguments.value(kNumber), QLocale::system()), model, job);
        job.finishLine();
        switch (outcome.kind) {
            case SignalReplacement::Outcome::Kind::Replaced:
                context.out << (byModel ? SignalReplacement::replacedCountMessage(outcome.changedTags)
                                        : SignalReplacement::replacedMessage())
                            << "\n";
                return kExitOk;
            case SignalReplacement::Outcome::Kind::NotFound:
                context.out << SignalReplacement::notFoundMessage() << "\n";
                return kExitFailed;
            case SignalReplacement::Outcome::Kind::Failed:
                context.err << "trassomat-cli signal: " << outcome.failure.english() << "\n";
                return kExitFailed;
        }
        return kExitFailed;
    }

    static QString line(const SignalInventory::Entry& entry)
    {
        return QStringList{entry.isSwitch ? QStringLiteral("switch") : QStringLiteral("signal"),
                           printableText(entry.number),
                           printableText(entry.model),
                           printableText(entry.trackSystem),
                           printableText(entry.track),
                           printableText(entry.position)}
            .join(QLatin1Char('\t'));
    }

    static QByteArray json(const SignalInventory::Entry& entry)
    {
        const auto text = [](const QString& value) { return value.isEmpty() ? QJsonValue() : QJsonValue(value); };
        QJsonValue position;
        if (!entry.position.isEmpty()) {
            bool ok = false;
            const double value = QLocale::c().toDouble(entry.position, &ok);
            position = ok ? QJsonValue(value) : QJsonValue(entry.position);
        }
        QJsonObject object{{QStringLiteral("number"), entry.number},
                           {QStringLiteral("model"), text(entry.model)},
                           {QStringLiteral("track_system"), text(entry.trackSystem)},
                           {QStringLiteral("track"), text(entry.track)},
                           {QStringLiteral("position"), position}};
        if (entry.isSwitch)
            object.insert(QStringLiteral("switch"), true);
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // The signals as they are read, then the switches in a second reading:
    // a large layout has hundreds of thousands of them, and keeping them
    // until the signals are out would make the memory grow with the file.
    static int inventory(CliContext& context, const CliArguments& arguments)
    {
        const QString layout = QDir::fromNativeSeparators(arguments.positional().at(1));
        const bool asJson = arguments.has(kJson);
        bool first = true;
        const auto print = [&](const SignalInventory::Entry& entry) {
            if (asJson) {
                context.out << (first ? "[\n" : ",\n") << QString::fromUtf8(json(entry));
                first = false;
            } else {
                context.out << line(entry) << '\n';
            }
        };
        qint64 switches = 0;
        for (const bool switchPass : {false, true}) {
            if (switchPass && switches == 0)
                break;
            TerminalProgress job(context.err);
            const Failure failure = SignalInventory::read(
                layout,
                [&](const SignalInventory::Entry& entry) {
                    if (!switchPass && entry.isSwitch)
                        ++switches;
                    else if (switchPass == entry.isSwitch)
                        print(entry);
                },
                job);
            job.finishLine();
            if (failure.failed()) {
                context.out.flush();
                context.err << "trassomat-cli signal: " << failure.english() << "\n";
                return kExitFailed;
            }
        }
        if (asJson)
            context.out << (first ? "[]\n" : "\n]\n");
        return kExitOk;
    }

    static int dryRun(CliContext& context, const QString& layout, const QString& oldModel)
    {
        int count = 0;
        TerminalProgress job(context.err);
        const Failure failure = SignalInventory::read(
            layout,
            [&](const SignalInventory::Entry& entry) {
                if (entry.isSwitch || !SignalInventory::sameModel(entry.model, oldModel))
                    return;
                context.out << line(entry) << '\n';
                ++count;
            },
            job);
        job.finishLine();
        if (failure.failed()) {
            context.err << "trassomat-cli signal: " << failure.english() << "\n";
            return kExitFailed;
        }
        if (count == 0) {
            context.out << SignalReplacement::notFoundMessage() << "\n";
            return kExitFailed;
        }
        context.out << QStringLiteral("%1 would change; nothing was changed (--dry-run)\n")
                           .arg(count == 1 ? QStringLiteral("1 signal") : QStringLiteral("%1 signals").arg(count));
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(SignalCommand);

}  // namespace
