#include "app/GuiCommandLine.h"

#include "Version.h"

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
        "       trassomat [--resbase DIR] --preview MODEL.gsb\n"
        "       trassomat uninstall\n"
        "\n"
        "Trassomat, the toolbox for building EEP layouts: the window with its seven tools.\n"
        "\n"
        "Options:\n"
        "  --resbase DIR        EEP resource folder to use instead of the one EEP registered\n"
        "                       (a copied resource folder, or EEP's below a Wine prefix)\n"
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
        "trassomat.pdf beside the program (\"Hilfe\" opens it); trassomat-cli --help lists\n"
        "the same tools without a window.\n"
        "\n"
        "Environment: WINEPREFIX (the Wine prefix of EEP, else ~/.wine), WINE (the Wine that\n"
        "runs EEP, else wine from PATH).\n"
        "Exit codes: 0 success, 1 the model of --preview cannot be shown, 2 a usage error.\n");
}

QString version()
{
    return QStringLiteral("trassomat %1\n").arg(QLatin1String(trassomat::kVersionText));
}

QStringList unknownArguments(const QStringList& arguments)
{
    if (arguments.size() == 1 && arguments.first() == QLatin1String("uninstall"))
        return {};
    QStringList unknown;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--resbase") || argument == QLatin1String("--preview"))
            ++i;
        else
            unknown << argument;
    }
    return unknown;
}

}  // namespace GuiCommandLine
