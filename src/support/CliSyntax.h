#pragma once

#include "support/CliArguments.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What a value may be, for the shell's completion: any text, a file (of
// the given extensions, without the dot), a folder, or one of some words.
struct CliCompletion {
    enum class Kind { Text, File, Folder, Word };
    Kind kind = Kind::Text;
    QStringList words;  // the extensions of a file, the words of a word

    // The completion a value's name suggests: "MODEL.gsb" a model file,
    // "FILE" and "OUT" any file, "DIR" and "TARGET" a folder.
    static CliCompletion suggestedBy(const QString& valueName);
};

// One option: a switch ("--json"), or an option with a value ("--pieces N")
// that is a text or a whole number, the number in a range where one exists.
struct CliOption {
    struct Range {
        qint64 low;
        qint64 high;
    };

    QString name;       // "--pieces"
    QString valueName;  // "N"; empty for a switch
    QString help;
    bool number = false;
    // Without a range a number must fit in 32 bits.
    std::optional<Range> range;
    QString defaultText;  // for the help: "1", "the time of day"
    QString alias;        // "-h"
    CliCompletion completion;

    bool takesValue() const { return !valueName.isEmpty(); }
};

// One positional argument; the optional ones follow the required ones.
struct CliPositional {
    QString name;  // "FILE"
    QString help;
    bool optional = false;
    CliCompletion completion;
};

// What a command line may hold, read by one parser, so that every command
// names the same mistakes with the same words.
//
// An argument that begins with "-" is an option, except "-" alone and a
// negative number ("-5", "-0,5"), which are positional. "--opt=value" and
// "--opt value" both give a value; the value after a blank is taken as it
// stands, so that "--min -5" works. "--" ends the options.
class CliSyntax {
public:
    void addSwitch(const QString& name, const QString& help, const QString& alias = QString());
    void addValue(const QString& name, const QString& valueName, const QString& help,
                  const QString& defaultText = QString());
    void addNumber(const QString& name, const QString& valueName, const QString& help,
                   std::optional<CliOption::Range> range, const QString& defaultText = QString());
    void addPositional(const QString& name, const QString& help);
    void addOptionalPositional(const QString& name, const QString& help);
    // What the shell completes for the value of the option or positional
    // argument `name` declared before, where its name does not suggest it.
    void completeWords(const QString& name, const QStringList& words);
    void completeFiles(const QString& name, const QStringList& extensions);
    // Appends the options of `other` (the common options to a command's own).
    void addOptions(const CliSyntax& other);

    const std::vector<CliOption>& options() const { return m_options; }
    const std::vector<CliPositional>& positionals() const { return m_positionals; }
    const CliOption* find(const QString& nameOrAlias) const;

    // Reads `arguments` from `position` on into `result`. With
    // `untilPositional` it stops at the first positional argument and leaves
    // `position` there; otherwise it reads to the end. Returns the first
    // problem, or an empty text; a problem does not stop the reading, so
    // that a "--help" later on the line is still seen.
    QString read(const QStringList& arguments, qsizetype& position, CliArguments& result,
                 bool untilPositional = false) const;
    // Unknown options, and the "--" that ends the options, become positional
    // arguments instead of problems: for a program that hands on what it does
    // not read itself (the window program, whose line Qt reads as well).
    void keepUnknownOptions() { m_keepsUnknown = true; }
    // Too few or too many positional arguments in `result`, or an empty text.
    QString checkPositionals(const CliArguments& result) const;

    // The positional arguments, then the options: "FILE", "[--text TEXT]".
    QStringList synopsis() const;
    // The arguments and the options with their help, one per line, for --help.
    QString describeArguments() const;
    // `extraRows` (label, help) follow the options, aligned with them.
    QString describeOptions(const std::vector<std::pair<QString, QString>>& extraRows = {}) const;

    // "--pieces N", and the option's help with its range and default.
    static QString label(const CliOption& option);
    static QString fullHelp(const CliOption& option);

    // Whether `argument` is read as an option (or as the "--" that ends them).
    static bool looksLikeOption(const QString& argument);
    // `text` broken into lines of at most `width` characters, every line
    // after the first indented by `indent` blanks.
    static QString wrap(const QString& text, int indent, int width = kWidth);
    // The same for words that must stay whole, such as "[--min N]".
    static QString wrap(const QStringList& words, int indent, int width = kWidth);

    static constexpr int kWidth = 100;

private:
    void addOption(CliOption option);
    void setCompletion(const QString& name, const CliCompletion& completion);
    // One option at `position` (and its value after it); the problem or an empty text.
    QString readOption(const QStringList& arguments, qsizetype& position, CliArguments& result) const;
    QString readValue(const CliOption& option, const QString& value, CliArguments& result) const;

    std::vector<CliOption> m_options;
    std::vector<CliPositional> m_positionals;
    bool m_keepsUnknown = false;
};
