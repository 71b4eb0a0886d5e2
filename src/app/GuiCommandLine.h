#pragma once

#include <QString>
#include <QStringList>

// The window program's command line: what `trassomat --help` lists, and
// what is answered before a window (or a display) is needed.
namespace GuiCommandLine {

// What the line asks for first.
enum class Request {
    Run,      // start the window (or the preview window with --preview)
    Help,     // --help, -h: print help() and end with 0
    Version,  // --version: print version() and end with 0
};

// `arguments` without the program's name. --help and --version win wherever
// they stand, as in trassomat-cli.
Request request(const QStringList& arguments);

// The text of `trassomat --help`, every option and the "uninstall" command.
QString help();
// "trassomat 1.2.3".
QString version();

// The EEP version that "--eep N" (with "--plugin N" for EEP5) chooses for
// this run: the text of its entry in the version list, as the command line
// takes them (N 4, 5 or 6; the plugin 3, 4 or 5, 0 for none). Both empty
// without --eep; `error` (English, for standard error) for a value that is
// no entry of the list.
struct VersionChoice {
    QString entry;
    QString error;
};
VersionChoice versionChoice(const QStringList& arguments);

// Arguments the program does not know (Qt's own options are gone by the
// time the application has read them). The program starts all the same:
// Windows shortcuts may pass more than the program reads.
QStringList unknownArguments(const QStringList& arguments);

}  // namespace GuiCommandLine
