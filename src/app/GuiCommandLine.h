#pragma once

#include "shell/EepInstallation.h"
#include "support/CliSyntax.h"

#include <QString>
#include <QStringList>
#include <optional>

// The window program's command line: what `trassomat --help` lists, and
// what is answered before a window (or a display) is needed.
namespace GuiCommandLine {

// What the line asks for first.
enum class Request {
    Run,      // start the window (or the preview window with --preview)
    Help,     // --help, -h: print help() and end with 0
    Version,  // --version: print version() and end with 0
};

// The line as the program reads it, once, before the application exists.
struct Line {
    // --help and --version win wherever they stand, as in trassomat-cli.
    Request request = Request::Run;
    QString resbase;       // "--resbase DIR"; empty without
    QString previewModel;  // "--preview MODEL.gsb": only the model preview window
    // "--eep N" (with "--plugin N" for EEP5): the version for this run and the
    // text of its entry in the version list. Without --eep both are empty.
    std::optional<EepVersion> version;
    QString versionEntry;
    // "uninstall" as the one and only argument, exactly as written.
    bool uninstall = false;
    // An EEP layout to open on "Landschaft generieren", as a desktop's "open
    // with" passes it: the first word that names an .anl3 file.
    QString layout;
    // Words the program does not know. It starts all the same: Windows
    // shortcuts may pass more than the program reads.
    QStringList unknown;
    // A line the program refuses before it opens (exit code 2): the text for
    // standard error after "Trassomat: "; empty for a line that may run.
    QString usageError;

    // Qt's own options (-platform NAME, ...) are taken by the application,
    // which leaves `remaining` (the line without the program's name): what Qt
    // took is no stray word, and "uninstall" is alone once Qt's are gone.
    void leaveToQt(const QStringList& remaining);
};

// `arguments` without the program's name.
Line read(const QStringList& arguments);

// The options the program reads, as declared for the help and the manual page.
const CliSyntax& syntax();

// The text of `trassomat --help`, every option and the "uninstall" command,
// and its parts, which the manual page shows too.
QString help();
QStringList usages();  // what may follow the program's name
QString summary();
QString notes();
QString environment();
QString exitCodes();
// "trassomat 1.2.3".
QString version();

}  // namespace GuiCommandLine
