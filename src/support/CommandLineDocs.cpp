/*
 * Turns a Program record into three texts: a roff manual page, a bash completion script and a zsh
 * completion function. The three public functions walk the same CliSyntax options and positionals,
 * and the helpers above them render one piece each. Plain text is escaped where it enters the
 * output: roffText for the page, quoted for the shells, and zshDescription inside quoted for
 * _arguments specs. The bash script joins lookup functions generated from the declarations to a
 * fixed frame that calls them. Nothing is kept between calls. Program::options and the syntax of
 * each command are dereferenced without a check, so the caller must set them.
 */
#include "support/CommandLineDocs.h"

namespace CommandLineDocs {

namespace {

// ---- the manual page ----------------------------------------------------

QString bold(const QString& text)
{
    // The escaping is done on the text alone, before the font codes are put around it; roffText
    // over the whole would turn their backslashes into printed ones. Callers therefore pass plain
    // text, and must not escape the result again.
    return QStringLiteral("\\fB") + roffText(text) + QStringLiteral("\\fR");
}

QString italic(const QString& text)
{
    return QStringLiteral("\\fI") + roffText(text) + QStringLiteral("\\fR");
}

// "\fB--pieces\fR \fIN\fR", with the alias before it.
QString optionTerm(const CliOption& option)
{
    // Alias "-n", name "--pieces" and value name "N" give "\fB\-n\fR, \fB\-\-pieces\fR \fIN\fR".
    // The result is finished roff, ready for item().
    QString term = option.alias.isEmpty() ? QString() : bold(option.alias) + QStringLiteral(", ");
    term += bold(option.name);
    if (option.takesValue())
        term += QLatin1Char(' ') + italic(option.valueName);
    return term;
}

// Puts .PP on a line of its own between the texts, so "a" and "b" give the three lines "a", ".PP",
// "b". The closing newline matters, because a request that a caller appends next is recognised
// only at the start of a line. An empty list gives a single newline.
QString paragraphs(const QStringList& texts)
{
    QStringList shown;
    for (const QString& text : texts)
        shown.append(roffText(text));
    return shown.join(QStringLiteral("\n.PP\n")) + QLatin1Char('\n');
}

// One entry of a .TP list: roff takes the line after the request as the label and indents what
// follows. `term` must already be in roff form, as bold(), italic() and optionTerm() return it,
// while `text` is plain and escaped here.
QString item(const QString& term, const QString& text)
{
    return QStringLiteral(".TP\n") + term + QLatin1Char('\n') + roffText(text) + QLatin1Char('\n');
}

// The arguments, then the options, as a list of terms.
QString syntaxItems(const CliSyntax& syntax)
{
    QString text;
    for (const CliPositional& positional : syntax.positionals())
        text += item(italic(positional.name), positional.help);
    for (const CliOption& option : syntax.options())
        text += item(optionTerm(option), CliSyntax::fullHelp(option));
    return text;
}

QString commandSection(const Program& program, const Command& command)
{
    QString text = QStringLiteral(".SS ") + roffText(command.name) + QLatin1Char('\n');
    // The command's own synopsis line: program and command name together in bold, then the parts
    // of the synopsis with a space between them. The .PP keeps the summary from being filled into
    // the same paragraph.
    text += bold(program.name + QLatin1Char(' ') + command.name) + QLatin1Char(' ') +
            roffText(command.syntax->synopsis().join(QLatin1Char(' '))) + QStringLiteral("\n.PP\n");
    text += roffText(command.summary) + QLatin1Char('\n');
    text += syntaxItems(*command.syntax);
    // The .PP ends the indentation of the list before it; without it the details would read as
    // part of the last option's help. Each line of the details becomes a paragraph.
    if (!command.details.isEmpty())
        text += QStringLiteral(".PP\n") + paragraphs(command.details.split(QLatin1Char('\n')));
    return text;
}

// ---- shell completion ---------------------------------------------------

// `text` in single quotes for a shell.
QString quoted(const QString& text)
{
    QString inner = text;
    // A single-quoted shell string cannot contain its own quote, so each one closes the string,
    // adds an escaped quote and opens the string again: "it's" becomes 'it'\''s'.
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// A completion as the bash script's helper takes it: "file gsb", "folder".
QString bashCompletionWords(const CliCompletion& completion)
{
    // The first word names the branch of the script's helper, the rest are its arguments. The
    // script splits this string at spaces, so each extension or word must be free of them.
    switch (completion.kind) {
        case CliCompletion::Kind::Text:
            return QStringLiteral("text");
        case CliCompletion::Kind::File:
            // Lower case is needed because the script lowers the file name before comparing the
            // extension: "GSB" is written as "gsb" and then also matches "Plan.GSB".
            return (QStringList{QStringLiteral("file")} + completion.words).join(QLatin1Char(' ')).toLower();
        case CliCompletion::Kind::Folder:
            return QStringLiteral("folder");
        case CliCompletion::Kind::Word:
            return (QStringList{QStringLiteral("word")} + completion.words).join(QLatin1Char(' '));
    }
    return QStringLiteral("text");
}

// Aliases and names in one line separated by spaces, which the script hands to compgen -W as its
// word list.
QString optionNames(const CliSyntax& syntax)
{
    QStringList names;
    for (const CliOption& option : syntax.options()) {
        if (!option.alias.isEmpty())
            names.append(option.alias);
        names.append(option.name);
    }
    return names.join(QLatin1Char(' '));
}

// The case branches "PATTERN) echo HOW ;;" of the options that take a value.
QString bashValueCases(const CliSyntax& syntax, const QString& command)
{
    QString text;
    for (const CliOption& option : syntax.options()) {
        if (!option.takesValue())
            continue;
        // The script matches against "COMMAND OPTION". For command "pack" the pattern is 'pack
        // --pieces'; for the program's own options it is *' --pieces', which fits behind whichever
        // command was given, and behind none. The star stays outside the quotes so that the shell
        // treats it as a wildcard.
        const QString pattern = command.isEmpty() ? QStringLiteral("*") + quoted(QLatin1Char(' ') + option.name)
                                                  : quoted(command + QLatin1Char(' ') + option.name);
        text += QStringLiteral("        %1) echo %2 ;;\n").arg(pattern, quoted(bashCompletionWords(option.completion)));
    }
    return text;
}

// Builds the three lookup functions the fixed frame calls. Their case branches are collected
// first, one string per function, and then set into the template together.
QString bashFunctions(const Program& program, const QString& base)
{
    QString values;
    QString positionals;
    QString options;
    for (const Command& command : program.commands) {
        values += bashValueCases(*command.syntax, command.name);
        // Positionals are keyed by command and index from 0, as the frame counts them: the first
        // argument of "pack" is 'pack 0'.
        for (std::size_t i = 0; i < command.syntax->positionals().size(); ++i)
            positionals += QStringLiteral("        %1) echo %2 ;;\n")
                               .arg(quoted(command.name + QLatin1Char(' ') + QString::number(i)),
                                    quoted(bashCompletionWords(command.syntax->positionals()[i].completion)));
        options +=
            QStringLiteral("        %1) echo %2 ;;\n").arg(quoted(command.name), quoted(optionNames(*command.syntax)));
    }
    // These wildcard branches must come after those of the commands: case takes the first pattern
    // that matches, so an option a command declares itself wins over a program option of the same
    // name.
    values += bashValueCases(*program.options, QString());
    // The program's own positionals have an empty command, which leaves the space in front: ' 0'
    // is the first one.
    for (std::size_t i = 0; i < program.options->positionals().size(); ++i)
        positionals += QStringLiteral("        %1) echo %2 ;;\n")
                           .arg(quoted(QLatin1Char(' ') + QString::number(i)),
                                quoted(bashCompletionWords(program.options->positionals()[i].completion)));
    // The "return 1" of the first two functions is a signal to the frame. From _value it means
    // that the next word is not this option's value, from _positional that there is nothing to
    // offer. All five texts go in through one arg() call, so a percent sign in a declared name or
    // word is not taken for a place marker.
    return QStringLiteral(
               "# What the value of option $2 of command $1 is (the command empty before it); false for a "
               "switch.\n"
               "%1_value() {\n    case \"$1 $2\" in\n%2        *) return 1 ;;\n    esac\n}\n\n"
               "# What positional argument $2 (from 0) of command $1 is.\n"
               "%1_positional() {\n    case \"$1 $2\" in\n%3        *) return 1 ;;\n    esac\n}\n\n"
               "# The options command $1 takes, its own and the common ones.\n"
               "%1_options() {\n    case $1 in\n%4    esac\n    echo %5\n}\n\n")
        .arg(base, values, positionals, options, quoted(optionNames(*program.options)));
}

// The parts of the bash script that do not depend on the declarations.
const char* const kBashFrame = R"bash(# Sets COMPREPLY for a value: "file [EXTENSION...]" (files of those
# extensions, in any case, and folders to reach them), "folder",
# "word WORD...", "text" (nothing to offer).
%1_complete() {
    local kind=$1 IFS=$'\n' entry lower extension
    shift
    COMPREPLY=()
    case $kind in
    file)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur"))
        for entry in $(compgen -f -- "$cur"); do
            [[ -d $entry ]] && continue
            if (($# == 0)); then
                COMPREPLY+=("$entry")
                continue
            fi
            lower=${entry,,}
            for extension; do
                if [[ $lower == *."$extension" ]]; then
                    COMPREPLY+=("$entry")
                    break
                fi
            done
        done
        ;;
    folder)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur"))
        ;;
    word)
        COMPREPLY=($(compgen -W "$*" -- "$cur"))
        ;;
    esac
}

%1() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command= positional=0 ended= option= how i word
    COMPREPLY=()
    # The command and how many arguments stand before the word completed;
    # bash splits "--opt=value" into "--opt", "=" and "value".
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -z $ended && $word == -- ]]; then
            ended=1
        elif [[ -z $ended && $word == -?* && $word != -[0-9.,]* ]]; then
            if [[ ${COMP_WORDS[i+1]} == = ]]; then
                ((i += 2))
            elif %1_value "$command" "$word" >/dev/null; then
                ((i++))
            fi
        elif [[ -n $command_words && -z $command ]]; then
            command=$word
        else
            ((positional++))
        fi
    done
    if [[ $cur == = ]]; then
        cur=
        option=$prev
    elif [[ $prev == = ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ -z $ended && $prev == -?* ]]; then
        option=$prev
    fi
    if [[ -n $option ]] && how=$(%1_value "$command" "$option"); then
        %1_complete $how
    elif [[ -z $ended && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(%1_options "$command")" -- "$cur"))
    elif [[ -n $command_words && -z $command ]]; then
        COMPREPLY=($(compgen -W "$command_words" -- "$cur"))
    elif how=$(%1_positional "$command" "$positional"); then
        %1_complete $how
    fi
}
)bash";

// ---- zsh ------------------------------------------------------------------

// `text` for a description in square brackets or after a colon.
QString zshDescription(const QString& text)
{
    QString shown = text;
    // Backslashes go first; done later, this would double the ones the other replacements add.
    // "a:b [c]" becomes "a\:b \[c\]", so that _arguments does not end the description at the
    // bracket or the field at the colon.
    shown.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    shown.replace(QLatin1Char('['), QStringLiteral("\\["));
    shown.replace(QLatin1Char(']'), QStringLiteral("\\]"));
    shown.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return shown;
}

// The last field of an _arguments spec, which says how to complete the value.
QString zshAction(const CliCompletion& completion)
{
    switch (completion.kind) {
        case CliCompletion::Kind::Text:
            // A single space is the action for a value that is required but has no matches to
            // offer; zsh then shows just the description.
            return QStringLiteral(" ");
        case CliCompletion::Kind::File:
            if (completion.words.isEmpty())
                return QStringLiteral("_files");
            // A group of one at the end would be taken for glob qualifiers.
            if (completion.words.size() == 1)
                return QStringLiteral("_files -g \"*.(#i)%1\"").arg(completion.words.first());
            // (#i) makes the part of the pattern after it ignore case. The words "gsb" and "gsm"
            // give "*.(#i)(gsb|gsm)".
            return QStringLiteral("_files -g \"*.(#i)(%1)\"").arg(completion.words.join(QLatin1Char('|')));
        case CliCompletion::Kind::Folder:
            return QStringLiteral("_files -/");
        case CliCompletion::Kind::Word:
            return QLatin1Char('(') + completion.words.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return QStringLiteral(" ");
}

// One shell word, or brace expression, for each option, in the spec form of _arguments: name, help
// in brackets, then for a value its name and action.
QStringList zshOptionArguments(const CliSyntax& syntax)
{
    QStringList arguments;
    for (const CliOption& option : syntax.options()) {
        const QString help = QLatin1Char('[') + zshDescription(option.help) + QLatin1Char(']');
        QString value;
        if (option.takesValue())
            value =
                QLatin1Char(':') + zshDescription(option.valueName) + QLatin1Char(':') + zshAction(option.completion);
        // The "=" lets the value follow either in the same word, "--pieces=5", or as the next one.
        const QString name = option.takesValue() ? option.name + QLatin1Char('=') : option.name;
        if (option.alias.isEmpty()) {
            arguments.append(quoted(name + help + value));
        } else {
            // An alias gives '(-n --pieces)'{-n,--pieces=}'[help]:N: '. The braces stay outside
            // the quotes so that zsh expands this into two specs, one for each spelling. The list
            // in front excludes both spellings once either has been typed.
            arguments.append(quoted(QStringLiteral("(%1 %2)").arg(option.alias, option.name)) + QLatin1Char('{') +
                             option.alias + QLatin1Char(',') + name + QLatin1Char('}') + quoted(help + value));
        }
    }
    return arguments;
}

QStringList zshPositionalArguments(const CliSyntax& syntax)
{
    QStringList arguments;
    // zsh counts arguments from 1, unlike the bash functions above. A double colon after the
    // number marks the argument as optional: "1:file:_files" against "2::folder:_files -/".
    int number = 1;
    for (const CliPositional& positional : syntax.positionals()) {
        arguments.append(quoted(QString::number(number++) +
                                (positional.optional ? QStringLiteral("::") : QStringLiteral(":")) +
                                zshDescription(positional.name) + QLatin1Char(':') + zshAction(positional.completion)));
    }
    return arguments;
}

// One branch of the "case $words[1]" in zshCompletion's function. It relies on the variables that
// function declares: $common, so that the program's options are offered after a command too, and
// ret, which it clears when something matched. -S stops offering options after "--".
QString zshCommandBranch(const Command& command)
{
    const QStringList arguments = zshOptionArguments(*command.syntax) + zshPositionalArguments(*command.syntax);
    return QStringLiteral("    (%1)\n        _arguments -S $common \\\n            %2 && ret=0\n        ;;\n")
        .arg(command.name, arguments.join(QStringLiteral(" \\\n            ")));
}

}  // namespace

// Escapes character by character in one pass, so the backslash of an added "\-" is not escaped in
// turn. "a-b\c" becomes "a\-b\ec".
QString roffText(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\e");
        else if (c == QLatin1Char('-'))
            escaped += QStringLiteral("\\-");
        else
            escaped += c;
    }
    // This has to follow the escaping, which would break up the "\&" added here. That mark prints
    // nothing, but it keeps a dot or apostrophe from standing first in the line, where roff would
    // read the line as a request and drop it from the text.
    QStringList lines = escaped.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            line.prepend(QStringLiteral("\\&"));
    }
    return lines.join(QLatin1Char('\n'));
}

// Writes the sections in their fixed order; the pieces added here end with a newline, so the next
// request starts a line. The headings for commands and arguments appear only when there are
// entries, the one for options in any case.
QString manPage(const Program& program)
{
    QString page =
        QStringLiteral(".\\\" The manual page of %1, made from its command line's declarations.\n").arg(program.name);
    // The empty third field is the date, left out so that the same declarations give the same
    // page. Name and version share the quoted field after it.
    page += QStringLiteral(".TH %1 1 \"\" \"%2 %3\" \"User Commands\"\n")
                .arg(roffText(program.name.toUpper()), roffText(program.name), roffText(program.version));
    // Option names stay whole: a name broken at its hyphens cannot be found again.
    page += QStringLiteral(".nh\n");
    // "name \- summary" on one line is the form from which whatis and apropos take their entries.
    page += QStringLiteral(".SH NAME\n") + roffText(program.name) + QStringLiteral(" \\- ") +
            roffText(program.summary) + QLatin1Char('\n');
    page += QStringLiteral(".SH SYNOPSIS\n");
    // The .br keeps each form of the call on its own line; roff would otherwise fill them into one
    // paragraph.
    for (const QString& line : program.synopsis)
        page += bold(program.name) + QLatin1Char(' ') + roffText(line) + QStringLiteral("\n.br\n");
    page += QStringLiteral(".SH DESCRIPTION\n") + paragraphs(program.description);
    if (!program.commands.empty()) {
        page += QStringLiteral(".SH COMMANDS\n");
        for (const Command& command : program.commands)
            page += commandSection(program, command);
    }
    if (!program.options->positionals().empty()) {
        page += QStringLiteral(".SH ") + roffText(program.argumentsTitle) + QLatin1Char('\n');
        for (const CliPositional& positional : program.options->positionals())
            page += item(bold(positional.name), positional.help);
    }
    page += QStringLiteral(".SH ") + roffText(program.optionsTitle) + QLatin1Char('\n');
    for (const CliOption& option : program.options->options())
        page += item(optionTerm(option), CliSyntax::fullHelp(option));
    // Without structured bindings: g++'s UBSan takes them for a null reference on an empty list.
    for (const auto& row : program.extraOptions)
        page += item(bold(row.first), row.second);
    // The titles and texts are plain here; roffText and paragraphs() escape them.
    for (const auto& section : program.sections)
        page += QStringLiteral(".SH ") + roffText(section.first) + QLatin1Char('\n') + paragraphs(section.second);
    return page;
}

QString bashCompletion(const Program& program)
{
    // The common prefix of the script's functions: "trassomat-cli" gives "_trassomat_cli", and
    // from it "_trassomat_cli_value" and the others.
    QString base = QLatin1Char('_') + program.name;
    base.replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList commandNames;
    for (const Command& command : program.commands)
        commandNames.append(command.name);
    QString frame = QString::fromUtf8(kBashFrame);
    // Replaces every marker in the frame with the prefix. It comes before the command names are
    // inserted, so a name is never searched for markers.
    frame.replace(QStringLiteral("%1"), base);
    // Declares command_words at the top of the main function, by way of the line that text occurs
    // in. With no commands it is an empty string, and the frame then counts the first plain word
    // as a positional argument instead of taking it for a command.
    frame.replace(
        QStringLiteral("    local cur="),
        QStringLiteral("    local command_words=%1\n    local cur=").arg(quoted(commandNames.join(QLatin1Char(' ')))));
    // The frame finds the lookup functions by name when a completion runs, so what matters is that
    // both parts use the same `base`.
    return QStringLiteral("# bash completion of %1, made from its command line's declarations.\n\n").arg(program.name) +
           bashFunctions(program, base) + frame + QStringLiteral("\ncomplete -F %1 %2\n").arg(base, program.name);
}

QString zshCompletion(const Program& program)
{
    QStringList commands;
    QString branches;
    for (const Command& command : program.commands) {
        // _describe takes "name:description" entries, so a colon in the summary must be escaped,
        // which zshDescription does.
        commands.append(quoted(command.name + QLatin1Char(':') + zshDescription(command.summary)));
        branches += zshCommandBranch(command);
    }
    const QString function = QLatin1Char('_') + program.name;
    const QStringList common = zshOptionArguments(*program.options);
    // The first _arguments call completes the command itself or sets $state. The "*::" form
    // narrows $words to the command and what follows it, so $words[1] is the command name and the
    // branch's own _arguments counts positionals from 1 after it. curcontext is local because -C
    // changes it. The call in the last line is for autoloading: the first completion runs the
    // whole file, which defines the function and must then also run it.
    return QStringLiteral(
               "#compdef %1\n"
               "# zsh completion of %1, made from its command line's declarations.\n\n"
               "%2() {\n"
               "  local -a common commands\n"
               "  common=(\n    %3\n  )\n"
               "  commands=(\n    %4\n  )\n"
               "  local curcontext=$curcontext state state_descr line ret=1\n"
               "  typeset -A opt_args\n"
               "  _arguments -C -S $common '1:command:->command' '*::argument:->argument' && ret=0\n"
               "  case $state in\n"
               "  (command)\n"
               "    _describe -t commands command commands && ret=0\n"
               "    ;;\n"
               "  (argument)\n"
               "    curcontext=${curcontext%:*:*}:%1-$words[1]:\n"
               "    case $words[1] in\n%5    esac\n"
               "    ;;\n"
               "  esac\n"
               "  return ret\n"
               "}\n\n"
               "%2 \"$@\"\n")
        .arg(program.name, function, common.join(QStringLiteral("\n    ")), commands.join(QStringLiteral("\n    ")),
             branches);
}

}  // namespace CommandLineDocs
