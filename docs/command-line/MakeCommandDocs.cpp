// make-command-docs OUT_FOLDER: the manual pages trassomat.1 and
// trassomat-cli.1 and the bash and zsh completions of trassomat-cli, made
// from the declarations both programs read their command lines with.

#include "Version.h"
#include "app/GuiCommandLine.h"
#include "cli/CliCommand.h"
#include "cli/CommonOptions.h"
#include "support/CommandLineDocs.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

// Gathers what the manual page of trassomat is rendered from. Usage, notes, options, environment
// and exit codes are all taken from GuiCommandLine, so a change there reaches the page without an
// edit here; only the one-line summary and the section titles are written out. main makes no
// completions from this one.
CommandLineDocs::Program windowProgram()
{
    CommandLineDocs::Program program;
    program.name = QStringLiteral("trassomat");
    program.version = QString::fromLatin1(trassomat::kVersionText);
    program.summary = QStringLiteral("the toolbox for building EEP layouts, in one window");
    program.synopsis = GuiCommandLine::usages();
    program.description = {GuiCommandLine::summary(), GuiCommandLine::notes()};
    program.options = &GuiCommandLine::syntax();
    program.argumentsTitle = QStringLiteral("COMMAND");
    program.sections = {{QStringLiteral("ENVIRONMENT"), {GuiCommandLine::environment()}},
                        {QStringLiteral("EXIT STATUS"), {GuiCommandLine::exitCodes()}},
                        {QStringLiteral("SEE ALSO"), {QStringLiteral("trassomat-cli(1)")}}};
    return program;
}

// One description serves three outputs: main hands the same Program to the manual page and to both
// completions, so a change here shows up in all of them.
CommandLineDocs::Program commandLineProgram()
{
    CommandLineDocs::Program program;
    program.name = QStringLiteral("trassomat-cli");
    program.version = QString::fromLatin1(trassomat::kVersionText);
    program.summary = QStringLiteral("Trassomat's tools for building EEP layouts, without a window");
    // section() counts fields from 0, so this drops the first two words of the usage line and
    // keeps the rest: "a b c d" would give "c d". A double blank counts as an empty field and
    // would shift the cut.
    program.synopsis = {CliCommands::programUsage().section(QLatin1Char(' '), 2), QStringLiteral("COMMAND --help")};
    program.description = {
        QStringLiteral("The tools of the Trassomat window for the command line, one command each. Every command "
                       "reads its line the same way: --opt value or --opt=value; a negative number such as -5 is "
                       "an argument, not an option; -- ends the options. The common options stand before or after "
                       "the command's name."),
        QStringLiteral("Numbers are read as they would be typed into the tabs (the first comma is the decimal "
                       "point); results are written as the tabs show them, in the locale of LC_ALL or LANG.")};
    // Only the address is stored, here and for each command below, so the syntax objects must
    // outlive the Program until main has rendered it.
    program.options = &CommonOptions::syntax();
    program.optionsTitle = QStringLiteral("COMMON OPTIONS");
    program.extraOptions = {
        {QStringLiteral("--"), QStringLiteral("ends the options: what follows are arguments, also when they begin "
                                              "with '-'")}};
    // The commands are listed in the order in which all() yields them.
    for (const auto& [name, command] : CliCommands::all())
        program.commands.push_back({name, command->summary(), command->details(), &command->syntax()});
    // The exit codes get their full stop here, so the text from CliCommands has to come without
    // one.
    program.sections = {
        {QStringLiteral("ENVIRONMENT"),
         {QStringLiteral("WINEPREFIX: the Wine prefix whose registry names EEP, else ~/.wine. LC_ALL, LANG: the "
                         "decimal separator of the results.")}},
        {QStringLiteral("EXIT STATUS"), {CliCommands::exitCodes() + QLatin1Char('.')}},
        {QStringLiteral("SEE ALSO"), {QStringLiteral("trassomat(1)")}}};
    return program;
}

bool write(const QDir& folder, const QString& name, const QString& text)
{
    QFile file(folder.filePath(name));
    // QFile buffers what it is given, so a full disk may show only at flush(); left to the
    // destructor, that error would go unnoticed. An empty text still counts as written, since only
    // a negative result is a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 || !file.flush()) {
        std::fprintf(stderr, "make-command-docs: cannot write %s: %s\n", qPrintable(file.fileName()),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    // argv[0] is the program itself, so 2 means exactly one argument. A wrong call ends with 2, a
    // failed folder or file with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-command-docs OUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes missing parent folders. It fails where a plain file already has that name.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "make-command-docs: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    const CommandLineDocs::Program window = windowProgram();
    const CommandLineDocs::Program cli = commandLineProgram();
    // The chain stops at the first file that fails; those written before it stay in the folder.
    // The leading underscore of the last name is zsh's convention for completion functions.
    const bool written = write(folder, QStringLiteral("trassomat.1"), CommandLineDocs::manPage(window)) &&
                         write(folder, QStringLiteral("trassomat-cli.1"), CommandLineDocs::manPage(cli)) &&
                         write(folder, QStringLiteral("trassomat-cli.bash"), CommandLineDocs::bashCompletion(cli)) &&
                         write(folder, QStringLiteral("_trassomat-cli"), CommandLineDocs::zshCompletion(cli));
    return written ? 0 : 1;
}
