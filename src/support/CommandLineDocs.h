#pragma once

#include "support/CliSyntax.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The manual page and the shell completions of a program, made from the
// declarations its command line is read with, so that neither can tell of
// an option the program does not take.
namespace CommandLineDocs {

struct Command {
    QString name;
    QString summary;
    QString details;  // paragraphs, one per line; may be empty
    const CliSyntax* syntax = nullptr;
};

struct Program {
    QString name;     // "trassomat-cli"
    QString version;  // "1.2.3"
    QString summary;  // the one line of NAME
    // What follows the program's name in each line of SYNOPSIS.
    QStringList synopsis;
    QStringList description;  // paragraphs
    // The program's own options, which hold for every command, and its
    // positional arguments when it has no commands.
    const CliSyntax* options = nullptr;
    QString optionsTitle = QStringLiteral("OPTIONS");
    QString argumentsTitle = QStringLiteral("ARGUMENTS");
    // More rows of the options' list (label, text), such as "--".
    std::vector<std::pair<QString, QString>> extraOptions;
    std::vector<Command> commands;
    // Sections after the options: title and paragraphs ("EXIT STATUS").
    std::vector<std::pair<QString, QStringList>> sections;
};

// The page in man(7) form, for section 1.
QString manPage(const Program& program);

// A bash completion script (no bash-completion helpers needed): commands,
// options, the values of options and arguments as CliCompletion declares.
QString bashCompletion(const Program& program);

// The same for zsh's completion system (#compdef).
QString zshCompletion(const Program& program);

// `text` as roff takes it literally: backslashes, minus signs and a leading
// dot or apostrophe escaped.
QString roffText(const QString& text);

}  // namespace CommandLineDocs
