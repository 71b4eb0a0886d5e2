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
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

const QString kList = QStringLiteral("list");
const QString kReplace = QStringLiteral("replace");
const QString kNumber = QStringLiteral("--number");
const QString kInventory = QStringLiteral("inventory");
const QString kModel = QStringLiteral("--model");
const QString kFromModel = QStringLiteral("--from-model");
const QString kDryRun = QStringLiteral("--dry-run");
const QString kJson = QStringLiteral("--json");

// The switches of an inventory until the signals are out: in memory up to
// a megabyte, beyond that in a temporary file. Where no temporary file
// can be made they stay in memory.
class Spool {
public:
    // Packs an entry as three fields, each a four-byte length followed by that many UTF-8 bytes.
    // Number "12", track system "1" and an empty track take 6 + 5 + 4 = 15 bytes. Model and
    // position are not kept, so they are empty when the entry comes back.
    void hold(const SignalInventory::Entry& entry)
    {
        // The order of the fields must be the same as in entries(), since nothing in the bytes
        // tells them apart.
        for (const QString* text : {&entry.number, &entry.trackSystem, &entry.track}) {
            const QByteArray bytes = text->toUtf8();
            const quint32 size = quint32(bytes.size());
            m_held.append(reinterpret_cast<const char*>(&size), sizeof size);
            m_held.append(bytes);
        }
        // Emptied, not given back: the same memory holds the next megabyte.
        if (m_held.size() >= kHeldBytes && spill())
            m_held.resize(0);
    }

    // Hands the held switches to `each` in the order they came; false when
    // the temporary file cannot be read back.
    template <typename Each>
    bool each(Each&& each)
    {
        // The file comes before the buffer because it holds the older entries; the other way round
        // would break the order of the layout.
        if (m_file) {
            // After the writing the file position is at the end, so reading has to go back to the
            // start.
            if (!m_file->seek(0))
                return failed();
            // Read into the memory of one buffer, which keeps its size.
            QByteArray part;
            // Reads as many bytes as were successfully written, at most a megabyte at a time: 2.5
            // MiB in the file are asked for as 1, 1 and 0.5 MiB.
            for (qint64 left = m_fileBytes; left > 0;) {
                const qsizetype kept = part.size();
                const qsizetype wanted = qsizetype(std::min<qint64>(left, kHeldBytes));
                // The new bytes go behind the `kept` ones, the start of an entry that the previous
                // read cut off.
                part.resize(kept + wanted);
                const qint64 count = m_file->read(part.data() + kept, wanted);
                // The loop still expects bytes here, so reading none means that the file is
                // shorter than what was written, and counts as a failure like a read error.
                if (count <= 0)
                    return failed();
                // A read may deliver less than was asked for; the unused room is cut off, or
                // entries() would take it for data.
                part.resize(kept + qsizetype(count));
                left -= count;
                // Drops the entries that were handed on and leaves an incomplete one at the front
                // for the next round.
                part.remove(0, entries(part, each));
            }
        }
        entries(m_held, each);
        return true;
    }

    QString reason() const { return m_reason; }

private:
    static constexpr qsizetype kHeldBytes = qsizetype(1) << 20;

    // True means that all of m_held is in the file and the caller may empty it. After false the
    // caller must keep it, for those bytes are nowhere else.
    bool spill()
    {
        // One failure is final: later calls return at once instead of trying the file again for
        // each further entry.
        if (m_noFile)
            return false;
        if (!m_file) {
            m_file = std::make_unique<QTemporaryFile>();
            if (!m_file->open()) {
                m_file.reset();
                m_noFile = true;
                return false;
            }
        }
        // A short write counts as failure too, so m_fileBytes only ever grows by complete buffers
        // and always ends between two entries.
        if (m_file->write(m_held) == m_held.size()) {
            m_fileBytes += m_held.size();
            return true;
        }
        // A full disk: what the file holds stands, the rest stays in memory.
        m_file->resize(m_fileBytes);
        // m_file stays in place, unlike after a failed open: each() still reads the earlier
        // entries from it and then goes on with those in memory.
        m_noFile = true;
        return false;
    }

    // Returns false in every case, so that each() can note the reason and leave in one statement.
    bool failed()
    {
        if (m_file)
            m_reason = m_file->errorString();
        return false;
    }

    // The whole entries at the start of `bytes`, handed to `each`; returns
    // the bytes they took.
    template <typename Each>
    static qsizetype entries(const QByteArray& bytes, Each& each)
    {
        qsizetype at = 0;
        SignalInventory::Entry entry;
        entry.isSwitch = true;
        for (;;) {
            // `next` runs ahead through the three fields, while `at` moves only when all of them
            // were complete. An entry cut off in its second field is therefore not counted, and is
            // read again from its start once the rest has arrived.
            qsizetype next = at;
            QString* fields[] = {&entry.number, &entry.trackSystem, &entry.track};
            bool whole = true;
            for (QString* field : fields) {
                quint32 size = 0;
                // Both the length and the text it announces are checked against the end of the
                // bytes before they are touched. With 3 bytes left there is no complete length,
                // and with a length of 5 and 4 bytes behind it no complete text.
                if (next + qsizetype(sizeof size) > bytes.size()) {
                    whole = false;
                    break;
                }
                // Copied instead of read through a pointer, because after texts of varying length
                // a field can start at an address that is not aligned for a quint32.
                std::memcpy(&size, bytes.constData() + next, sizeof size);
                next += sizeof size;
                if (next + qsizetype(size) > bytes.size()) {
                    whole = false;
                    break;
                }
                *field = QString::fromUtf8(bytes.constData() + next, qsizetype(size));
                next += qsizetype(size);
            }
            if (!whole)
                return at;
            // The same entry object is refilled on every round, so `each` has to use or copy it
            // before it returns, and gets it as const.
            each(std::as_const(entry));
            at = next;
        }
    }

    // The entries that are not in the file: the newest ones, or all of them as long as nothing was
    // spilled.
    QByteArray m_held;
    std::unique_ptr<QTemporaryFile> m_file;
    // How much of the file is valid. It bounds the reading in each() and is the length the file is
    // cut back to after a failed write.
    qint64 m_fileBytes = 0;
    // Set once a temporary file could not be opened or written, and not reset; from then on
    // everything stays in m_held.
    bool m_noFile = false;
    QString m_reason;
};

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

    // Settles all combinations of action and options before run starts. run relies on it: it takes
    // the layout with at(1), and assumes that replace has exactly one of --number and
    // --from-model.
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
            // replace() dereferences the result of keyText with the same text and the same locale,
            // which is allowed only because a number without a result is refused here.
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
        // For example, replace with --resbase but without --eep still asks the installation, for
        // the version; list with --resbase does not.
        return !arguments.has(QStringLiteral("--resbase")) || (replace && !arguments.has(QStringLiteral("--eep")));
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        // Comes before the test of the resource folder, because an inventory reads nothing but the
        // layout.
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
    // Progress goes to standard error and its line is finished before the caller prints, so the
    // list on standard output stays free of it.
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
        // Only replace depends on the version; list and inventory have branched off before this.
        if (!context.eepVersion.inRange(4, 6)) {
            context.err << "trassomat-cli signal: EEP version " << context.eepVersion.version
                        << " is not supported, only 4, 5 and 6 are: " << EepInstallation::refusalMessage() << "\n";
            return kExitFailed;
        }
        // As in the tab, the new model is one of the listed signals.
        const QString model = arguments.value(kModel);
        TerminalProgress search(context.err);
        // The name is looked up before the layout is opened, so a mistyped --model leaves the
        // layout untouched.
        const bool listed = SignalList::find(context.respfad, model, search).has_value();
        search.finishLine();
        if (!listed) {
            context.err << "trassomat-cli signal: no signal is listed as \"" << printableText(model)
                        << "\"; 'trassomat-cli signal list' shows the names\n";
            return kExitFailed;
        }
        const QString layout = QDir::fromNativeSeparators(arguments.positional().at(1));
        const bool byModel = arguments.has(kFromModel);
        // Branches off only after the version and the new model were checked, so a dry run refuses
        // the same wrong --model as the real one.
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
            // Finding no signal is an answer, not an error: its message goes to standard output
            // like the one for success, and only the exit code differs. Failures go to standard
            // error.
            case SignalReplacement::Outcome::Kind::NotFound:
                context.out << SignalReplacement::notFoundMessage() << "\n";
                return kExitFailed;
            case SignalReplacement::Outcome::Kind::Failed:
                context.err << "trassomat-cli signal: " << outcome.failure.english() << "\n";
                return kExitFailed;
        }
        return kExitFailed;
    }

    // Always six fields: an empty one keeps its tab, so the columns stay in place. A switch with
    // number 12, track system 1 and track 7 has an empty model between two tabs, and its line ends
    // with the tab before the empty position.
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
        // Turns an attribute without a value into null. The number is not passed through it and
        // remains text, so leading zeros as in 0012 survive.
        const auto text = [](const QString& value) { return value.isEmpty() ? QJsonValue() : QJsonValue(value); };
        QJsonValue position;
        // Read in the C locale, because the layout writes its numbers the same way whatever the
        // user's settings are: "12.5" becomes the number 12.5. Text that is no number is kept as a
        // string, and an empty position stays null.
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
        // The key is added for switches only; a signal has no such key at all, not one that is
        // false.
        if (entry.isSwitch)
            object.insert(QStringLiteral("switch"), true);
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // The signals as they are read, then the switches, from one reading: a
    // large layout has hundreds of thousands of switches, which wait in a
    // spool of a megabyte and beyond it in a temporary file, so that
    // the memory does not grow with the layout.
    static int inventory(CliContext& context, const CliArguments& arguments)
    {
        const QString layout = QDir::fromNativeSeparators(arguments.positional().at(1));
        const bool asJson = arguments.has(kJson);
        // Shared by both passes over `shown`, so that the first switch continues the array that
        // the signals began.
        bool first = true;
        const auto shown = [&](const SignalInventory::Entry& entry) {
            // The separator is written before each entry, since it is not known while reading
            // whether another one follows: the first gets the opening bracket, the later ones a
            // comma.
            QString text = asJson ? QString::fromLatin1(first ? "[\n" : ",\n") + QString::fromUtf8(json(entry))
                                  : line(entry) + QLatin1Char('\n');
            first = false;
            return text;
        };
        Spool switches;
        TerminalProgress job(context.err);
        const Failure failure = SignalInventory::read(
            layout,
            [&](const SignalInventory::Entry& entry) {
                // Signals are printed as soon as they are read; switches have to wait, because
                // they are to follow the last signal of the layout.
                if (!entry.isSwitch)
                    context.out << shown(entry);
                else
                    switches.hold(entry);
            },
            job);
        job.finishLine();
        if (failure.failed()) {
            // Signals may already have been printed; flushing brings them out before the message
            // on standard error. The array is then left without its closing bracket, so a script
            // should look at the exit code first.
            context.out.flush();
            context.err << "trassomat-cli signal: " << failure.english() << "\n";
            return kExitFailed;
        }
        const bool written = switches.each([&](const SignalInventory::Entry& entry) { context.out << shown(entry); });
        if (!written) {
            context.out.flush();
            context.err << "trassomat-cli signal: cannot read back the switches of " << printableText(layout)
                        << " from the temporary file: " << switches.reason() << "\n";
            return kExitFailed;
        }
        // Closes the array. If no entry was shown, the opening bracket is still missing as well,
        // so both are written at once.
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
                // Passes over switches, which have no model to replace, and signals of other
                // models; sameModel decides what counts as the same name.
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
        // Gives the message and the exit code that a real replacement gives when it finds no
        // signal, so a script can use the dry run as a test.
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
