#include "app/GuiCommandLine.h"

#include "Version.h"
#include "shell/EepInstallation.h"
#include "shell/EepVersionOption.h"

#include <optional>
#include <utility>

namespace GuiCommandLine {

namespace {

bool asksFor(const QStringList& arguments, std::initializer_list<const char*> names)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        for (const char* name : names) {
            if (argument == QLatin1String(name))
                return true;
        }
    }
    return false;
}

// The options that take a value, alone ("--eep 6") or joined ("--eep=6").
const char* const kValueOptions[] = {"--resbase", "--preview", "--eep", "--plugin"};

// The value of `name` on the line: nullopt when it is not there, an empty
// text when it lacks one. The last one given counts.
std::optional<QString> optionValue(const QStringList& arguments, const QString& name)
{
    std::optional<QString> value;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (argument == name)
            value = i + 1 < arguments.size() ? arguments[++i] : QString();
        else if (argument.startsWith(name + QLatin1Char('=')))
            value = argument.mid(name.size() + 1);
    }
    return value;
}

}  // namespace

Request request(const QStringList& arguments)
{
    if (asksFor(arguments, {"--help", "-h"}))
        return Request::Help;
    if (asksFor(arguments, {"--version"}))
        return Request::Version;
    return Request::Run;
}

QString help()
{
    return QStringLiteral(
        "usage: trassomat [--resbase DIR]\n"
        "       trassomat [--resbase DIR] --eep N [--plugin N]\n"
        "       trassomat [--resbase DIR] --preview MODEL.gsb\n"
        "       trassomat uninstall\n"
        "\n"
        "Trassomat, the toolbox for building EEP layouts: the window with its seven tools.\n"
        "\n"
        "Options:\n"
        "  --resbase DIR        EEP resource folder to use instead of the one EEP registered\n"
        "                       (a copied resource folder, or EEP's below a Wine prefix)\n"
        "  --eep N              EEP version for this run, as if chosen under \"EEP-Version\":\n"
        "                       4, 5 or 6 (with --resbase there is no registry to detect it)\n"
        "  --plugin N           EEP5's plugin, with --eep 5: 3, 4 or 5; 0 or none for none\n"
        "  --preview MODEL.gsb  only the model preview window with this model, beside a running\n"
        "                       Trassomat; its meshes are looked up below --resbase, else below\n"
        "                       the resource folder the model lies in, else below EEP's\n"
        "  -h, --help           this text\n"
        "  --version            the program's version\n"
        "\n"
        "Command:\n"
        "  uninstall            asks whether to delete the settings and the program's data\n"
        "                       folder too, does so on \"Ja\", and ends without a window; only\n"
        "                       as the one and only argument, exactly as written\n"
        "\n"
        "Qt's own options (-platform NAME, -style NAME, -display DISPLAY, ...) are read as\n"
        "well. A second start brings the running window to the front. The manual is\n"
        "trassomat.pdf beside the program or, installed, in PREFIX/share/doc/trassomat\n"
        "(\"Hilfe\" opens it); trassomat-cli --help lists the same tools without a window.\n"
        "\n"
        "Environment: WINEPREFIX (the Wine prefix of EEP, else ~/.wine), WINE (the Wine that\n"
        "runs EEP, else wine from PATH).\n"
        "Exit codes: 0 success, 1 the model of --preview cannot be shown, 2 a usage error.\n");
}

QString version()
{
    return QStringLiteral("trassomat %1\n").arg(QLatin1String(trassomat::kVersionText));
}

VersionChoice versionChoice(const QStringList& arguments)
{
    const std::optional<QString> eep = optionValue(arguments, QStringLiteral("--eep"));
    const std::optional<QString> plugin = optionValue(arguments, QStringLiteral("--plugin"));
    if (!eep) {
        if (plugin)
            return {QString(), QStringLiteral("--plugin needs --eep 5")};
        return {};
    }
    for (const auto& [name, value] : {std::pair{"--eep", eep}, std::pair{"--plugin", plugin}}) {
        if (value && value->isEmpty())
            return {QString(), QStringLiteral("%1 needs a number").arg(QLatin1String(name))};
    }
    QString problem;
    const std::optional<EepVersion> chosen = EepVersionOption::fromOptions(eep, plugin, &problem);
    if (!chosen)
        return {QString(), problem};
    for (const EepVersionEntry& entry : EepInstallation::versionEntries()) {
        if (!entry.detect && entry.version == chosen->version && entry.plugin == chosen->plugin)
            return {entry.text, QString()};
    }
    return {QString(), QStringLiteral("--eep %1 is not in the version list").arg(chosen->version)};
}

QStringList unknownArguments(const QStringList& arguments)
{
    if (arguments.size() == 1 && arguments.first() == QLatin1String("uninstall"))
        return {};
    QStringList unknown;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        bool known = false;
        for (const char* option : kValueOptions) {
            const QLatin1String name(option);
            if (argument == name) {
                ++i;
                known = true;
            } else if (argument.startsWith(name + QLatin1Char('='))) {
                known = true;
            }
        }
        if (!known)
            unknown << argument;
    }
    return unknown;
}

}  // namespace GuiCommandLine
