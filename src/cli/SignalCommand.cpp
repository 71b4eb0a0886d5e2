// trassomat-cli signal: the signal swapper without a window. "signal list"
// prints the installed signals as the tab lists them; "signal replace" does
// what the tab's button does with a layout file.

#include "CliCommand.h"
#include "PrintableText.h"
#include "TerminalProgress.h"
#include "signals/SignalList.h"
#include "signals/SignalReplacement.h"

#include <QDir>
#include <QLocale>

namespace {

const QString kList = QStringLiteral("list");
const QString kReplace = QStringLiteral("replace");
const QString kNumber = QStringLiteral("--number");
const QString kModel = QStringLiteral("--model");

class SignalCommand : public CliCommand {
public:
    SignalCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(QStringLiteral("ACTION"),
                             QStringLiteral("list: the installed signals; replace: change one signal of a layout"));
        syntax.completeWords(QStringLiteral("ACTION"), {QStringLiteral("list"), QStringLiteral("replace")});
        syntax.addOptionalPositional(QStringLiteral("LAYOUT.anl3"),
                                     QStringLiteral("the layout whose signal is replaced (with replace)"));
        syntax.addValue(kNumber, QStringLiteral("N"),
                        QStringLiteral("the number (key_id) of the signal in the layout, read as the tab's number box "
                                       "reads it: 0012 is 12, no number is 0 (with replace)"));
        syntax.addValue(kModel, QStringLiteral("NAME"),
                        QStringLiteral("the new signal by the name 'signal list' shows, in quotes (with replace)"));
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
            "every failure, which leaves the layout as it was. It needs EEP 4 to 6 (--eep N).");
    }

    QString checkArguments(const CliArguments& arguments) const override
    {
        const QStringList& given = arguments.positional();
        const QString& action = given.first();
        if (action == kList) {
            if (given.size() > 1)
                return QStringLiteral("unexpected argument '%1'").arg(given[1]);
            for (const QString& option : {kNumber, kModel}) {
                if (arguments.has(option))
                    return QStringLiteral("%1 belongs to replace, not to list").arg(option);
            }
        } else if (action == kReplace) {
            if (given.size() < 2)
                return QStringLiteral("missing argument LAYOUT.anl3");
            for (const QString& option : {kNumber, kModel}) {
                if (!arguments.has(option))
                    return QStringLiteral("replace needs %1").arg(option);
            }
            if (!SignalReplacement::keyText(arguments.value(kNumber), QLocale::system()))
                return QStringLiteral("--number '%1' is too large").arg(arguments.value(kNumber));
        } else {
            return QStringLiteral("unknown action '%1': list or replace").arg(action);
        }
        return QString();
    }
    // The resource folder, and with replace the EEP version, come from the
    // installation unless the line names them.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        const bool replace = arguments.positional().first() == kReplace;
        return !arguments.has(QStringLiteral("--resbase")) || (replace && !arguments.has(QStringLiteral("--eep")));
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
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
        const QString key = *SignalReplacement::keyText(arguments.value(kNumber), QLocale::system());
        const QString layout = QDir::fromNativeSeparators(arguments.positional().at(1));

        TerminalProgress job(context.err);
        const SignalReplacement::Outcome outcome = SignalReplacement::replace(layout, key, model, job);
        job.finishLine();
        switch (outcome.kind) {
            case SignalReplacement::Outcome::Kind::Replaced:
                context.out << SignalReplacement::replacedMessage() << "\n";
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
};

TRASSOMAT_CLI_COMMAND(SignalCommand);

}  // namespace
