/*
 * Turns the words after the program's name into a Line and builds the texts that describe them.
 * One CliSyntax, made on first use, serves both the parsing in read() and the option list in
 * help(), so an option declared in makeSyntax() reaches both. read() parses, copies the values
 * into the Line, looks for a usage error and then sorts the words it does not know. Once Qt has
 * taken its own options, leaveToQt() corrects that result, so it has to run on a Line that read()
 * has filled.
 */
#include "app/GuiCommandLine.h"

#include "Version.h"
#include "shell/EepInstallation.h"
#include "shell/EepVersionOption.h"

#include <optional>
#include <utility>

namespace GuiCommandLine {

namespace {

const QString kResbase = QStringLiteral("--resbase");
const QString kPreview = QStringLiteral("--preview");
const QString kEep = QStringLiteral("--eep");
const QString kPlugin = QStringLiteral("--plugin");
const QString kHelp = QStringLiteral("--help");
const QString kVersion = QStringLiteral("--version");

CliSyntax makeSyntax()
{
    CliSyntax syntax;
    syntax.addValue(kResbase, QStringLiteral("DIR"),
                    QStringLiteral("EEP resource folder to use instead of the one EEP registered (a copied "
                                   "resource folder, or EEP's below a Wine prefix)"));
    syntax.addValue(kEep, QStringLiteral("N"),
                    QStringLiteral("EEP version for this run, as if chosen under \"EEP-Version\": 4, 5 or 6 "
                                   "(with --resbase there is no registry to detect it)"));
    syntax.addValue(kPlugin, QStringLiteral("N"),
                    QStringLiteral("EEP5's plugin, with --eep 5: 3, 4 or 5; 0 or none for none"));
    syntax.addValue(kPreview, QStringLiteral("MODEL.gsb"),
                    QStringLiteral("only the model preview window with this model, beside a running Trassomat; "
                                   "its meshes are looked up below --resbase, else below the resource folder the "
                                   "model lies in, else below EEP's"));
    syntax.completeWords(kEep, EepVersionOption::eepWords());
    syntax.completeWords(kPlugin, EepVersionOption::pluginWords());
    syntax.addSwitch(kHelp, QStringLiteral("this text"), QStringLiteral("-h"));
    syntax.addSwitch(kVersion, QStringLiteral("the program's version"));
    syntax.addOptionalPositional(QStringLiteral("uninstall"),
                                 QStringLiteral("asks whether to delete the settings and the program's data folder "
                                                "too, does so on \"Ja\", and ends without a window; only as the one "
                                                "and only argument, exactly as written"));
    syntax.completeWords(QStringLiteral("uninstall"), {QStringLiteral("uninstall")});
    // Qt's options and what shortcuts add are handed on, not refused.
    syntax.keepUnknownOptions();
    return syntax;
}

// Keeps "not given" (nullopt) apart from "given without a value" (an empty string);
// chooseVersion() answers the two differently.
std::optional<QString> given(const CliArguments& arguments, const QString& option)
{
    return arguments.has(option) ? std::optional<QString>(arguments.value(option)) : std::nullopt;
}

// "--eep N" and "--plugin N" as an entry of the version list; the English
// problem when they name none.
QString chooseVersion(const CliArguments& arguments, Line& line)
{
    const std::optional<QString> eep = given(arguments, kEep);
    const std::optional<QString> plugin = given(arguments, kPlugin);
    if (!eep)
        return plugin ? QStringLiteral("--plugin needs --eep 5") : QString();
    // An empty value is refused here by the option's own name, before fromOptions() sees it; --eep
    // is checked first, so it is the one named when both are empty.
    for (const auto& [name, value] : {std::pair{kEep, eep}, std::pair{kPlugin, plugin}}) {
        if (value && value->isEmpty())
            return QStringLiteral("%1 needs a number").arg(name);
    }
    const Expected<std::optional<EepVersion>> read = EepVersionOption::fromOptions(eep, plugin);
    if (!read)
        return read.failure().english();
    const std::optional<EepVersion> chosen = *read;
    // Version and plugin must both match: "--eep 5 --plugin 3" takes the entry with version 5 and
    // plugin 3, not another entry for 5. Entries that detect the version are skipped, since the
    // option names a fixed one. The line is written only on a match, so after a problem both of
    // its version fields stay empty.
    for (const EepVersionEntry& entry : EepInstallation::versionEntries()) {
        if (!entry.detect && entry.version == chosen->version && entry.plugin == chosen->plugin) {
            line.version = chosen;
            line.versionEntry = entry.text;
            return QString();
        }
    }
    return QStringLiteral("--eep %1 is not in the version list").arg(chosen->version);
}

// The refusal of a line, in the order the program has always named them.
QString usageError(const CliArguments& arguments, const QString& syntaxProblem, Line& line)
{
    const QString hint = QStringLiteral(" (trassomat --help lists the options)");
    // This call also stores the chosen version in the line, so it must run even where no error is
    // expected.
    const QString version = chooseVersion(arguments, line);
    if (!version.isEmpty())
        return version + hint;
    // Reads the line, not the arguments, so read() must have copied resbase and previewModel
    // before it calls this.
    if (arguments.has(kResbase) && line.resbase.isEmpty())
        return QStringLiteral("--resbase needs a folder: trassomat --resbase DIR");
    if (arguments.has(kPreview) && line.previewModel.isEmpty())
        return QStringLiteral("--preview needs a model file: trassomat --preview MODEL.gsb");
    // The parser's own problem comes last, so that the messages above, which name the missing
    // folder or model, win over it.
    return syntaxProblem.isEmpty() ? QString() : syntaxProblem + hint;
}

// Goes by the name alone, in any case ("Yard.ANL3" counts), and does not look at the disk. Unknown
// options stand among the same words, hence the test for a leading dash.
bool namesLayout(const QString& word)
{
    return word.endsWith(QStringLiteral(".anl3"), Qt::CaseInsensitive) && !word.startsWith(QLatin1Char('-'));
}

// The first layout among the words the program does not read itself.
void takeLayout(Line& line)
{
    // The layout leaves the unknown words, so it is not counted as a stray one; a second layout
    // stays among them.
    for (qsizetype i = 0; i < line.unknown.size(); ++i) {
        if (namesLayout(line.unknown[i])) {
            line.layout = line.unknown.takeAt(i);
            return;
        }
    }
}

}  // namespace

Line read(const QStringList& arguments)
{
    CliArguments given;
    qsizetype position = 0;
    const QString problem = syntax().read(arguments, position, given);
    Line line;
    // Help is tested first, so "--version --help" asks for help. The usage error is worked out
    // below in either case.
    if (given.has(kHelp))
        line.request = Request::Help;
    else if (given.has(kVersion))
        line.request = Request::Version;
    line.resbase = given.value(kResbase);
    line.previewModel = given.value(kPreview);
    line.usageError = usageError(given, problem, line);
    // Compares the whole list, so "Uninstall" or one further word leaves this false. When it is
    // true, the word is kept out of the unknown ones.
    line.uninstall = arguments == QStringList{QStringLiteral("uninstall")};
    if (!line.uninstall)
        line.unknown = given.positional();
    takeLayout(line);
    return line;
}

void Line::leaveToQt(const QStringList& remaining)
{
    uninstall = remaining == QStringList{QStringLiteral("uninstall")};
    QStringList left = remaining;
    QStringList stray;
    // Each match uses up one word of `left`, so a word given twice is stray twice only if Qt left
    // both. With "uninstall" alone remaining, nothing is stray: after "-platform offscreen
    // uninstall" Qt's two words are gone and the command stands.
    for (const QString& word : std::as_const(unknown)) {
        if (!uninstall && left.removeOne(word))
            stray << word;
    }
    unknown = stray;
    // A word ending in .anl3 may have been the value of one of Qt's options; if Qt took it, it is
    // no layout to open.
    if (!layout.isEmpty() && (uninstall || !left.contains(layout)))
        layout.clear();
}

const CliSyntax& syntax()
{
    // Built at the first call and then shared. The option names above are objects of this file, so
    // a static initialiser elsewhere must not call this: they might not be constructed yet.
    static const CliSyntax window = makeSyntax();
    return window;
}

QStringList usages()
{
    return {QStringLiteral("[--resbase DIR]"), QStringLiteral("[--resbase DIR] --eep N [--plugin N]"),
            QStringLiteral("[--resbase DIR] --preview MODEL.gsb"),
            QStringLiteral("[--resbase DIR] [--eep N [--plugin N]] LAYOUT.anl3"), QStringLiteral("uninstall")};
}

QString summary()
{
    return QStringLiteral("Trassomat, the toolbox for building EEP layouts: the window with its seven tools.");
}

QString notes()
{
    return QStringLiteral(
        "Qt's own options (-platform NAME, -style NAME, -display DISPLAY, ...) are read as well. A layout "
        "LAYOUT.anl3 opens on \"Landschaft generieren\". A second start brings the running window to the front "
        "and opens its layout there. The manual is trassomat.pdf beside the program or, installed, in "
        "PREFIX/share/doc/trassomat (\"Hilfe\" opens it); trassomat-cli --help lists the same tools without a window.");
}

QString environment()
{
    return QStringLiteral(
        "WINEPREFIX (the Wine prefix of EEP, else ~/.wine), WINE (the Wine that runs EEP, else wine from PATH).");
}

QString exitCodes()
{
    return QStringLiteral("0 success, 1 the model of --preview cannot be shown, 2 a usage error.");
}

QString help()
{
    QString text;
    // `text` is empty only for the first usage, which gets the "usage:" prefix; the others get
    // seven spaces instead, so that the program's name lines up.
    for (const QString& usage : usages())
        text += (text.isEmpty() ? QStringLiteral("usage: trassomat ") : QStringLiteral("       trassomat ")) + usage +
                QLatin1Char('\n');
    text += QLatin1Char('\n') + summary() + QStringLiteral("\n\nOptions:\n") + syntax().describeOptions() +
            QStringLiteral("\nCommand:\n") + syntax().describeArguments() + QLatin1Char('\n');
    // The parts come as unbroken paragraphs and are wrapped only here, with their label already in
    // front so that it counts towards the line's width.
    text += CliSyntax::wrap(notes(), 0) + QStringLiteral("\n\n");
    text += CliSyntax::wrap(QStringLiteral("Environment: ") + environment(), 0) + QLatin1Char('\n');
    text += CliSyntax::wrap(QStringLiteral("Exit codes: ") + exitCodes(), 0) + QLatin1Char('\n');
    return text;
}

QString version()
{
    return QStringLiteral("trassomat %1\n").arg(QLatin1String(trassomat::kVersionText));
}

}  // namespace GuiCommandLine
