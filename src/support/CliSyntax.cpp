/*
 * Parses a command line against declared options and positional arguments, and builds the help
 * texts from the same declarations. The add calls come first and fill two lists, which reading,
 * checking and help then walk in order of declaration. read() passes options through readOption()
 * and readValue() into a CliArguments and reports problems as text, where an empty text means
 * none. It does not judge how many positional arguments there are; checkPositionals() does that
 * afterwards on the filled result.
 */
#include "support/CliSyntax.h"

#include <algorithm>
#include <limits>

namespace {

// Label and help aligned in two columns, the help wrapped under itself.
QString describe(const std::vector<std::pair<QString, QString>>& rows)
{
    // The widest label sets the column for all rows. With labels of 4 and 10 characters it becomes
    // 14, so every help text starts after 14 characters and wrapped lines are indented by 14.
    qsizetype column = 0;
    for (const auto& row : rows)
        column = std::max(column, row.first.size());
    column += 4;  // two blanks before the label, two after
    QString text;
    for (const auto& [label, help] : rows) {
        const QString line = (QStringLiteral("  ") + label).leftJustified(column) + help;
        // The padding survives wrap(): splitting at single blanks turns a run of them into empty
        // words, which are joined with blanks again.
        text += CliSyntax::wrap(line, int(column)) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace

CliCompletion CliCompletion::suggestedBy(const QString& valueName)
{
    // "A.tar.gz" would give "gz", as the last dot counts. A name whose last dot is its first or
    // final character has no extension here and goes on to the fixed names below.
    const qsizetype dot = valueName.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot + 1 < valueName.size())
        return {Kind::File, {valueName.mid(dot + 1)}};
    if (valueName == QLatin1String("FILE") || valueName == QLatin1String("OUT"))
        return {Kind::File, {}};
    if (valueName == QLatin1String("DIR") || valueName == QLatin1String("TARGET"))
        return {Kind::Folder, {}};
    return {};
}

void CliSyntax::completeWords(const QString& name, const QStringList& words)
{
    setCompletion(name, {CliCompletion::Kind::Word, words});
}

void CliSyntax::completeFiles(const QString& name, const QStringList& extensions)
{
    setCompletion(name, {CliCompletion::Kind::File, extensions});
}

// Only the exact long name matches, not an alias, and a name that was not declared changes nothing
// without any notice.
void CliSyntax::setCompletion(const QString& name, const CliCompletion& completion)
{
    for (CliOption& option : m_options) {
        if (option.name == name)
            option.completion = completion;
    }
    for (CliPositional& positional : m_positionals) {
        if (positional.name == name)
            positional.completion = completion;
    }
}

void CliSyntax::addOption(CliOption option)
{
    // find() returns the first match, so a second option of the same name could never be reached.
    Q_ASSERT(!find(option.name));
    // The suggestion fills in only where the completion is still plain text. An option copied by
    // addOptions() thus keeps what completeWords() or completeFiles() set for it.
    if (option.takesValue() && option.completion.kind == CliCompletion::Kind::Text)
        option.completion = CliCompletion::suggestedBy(option.valueName);
    m_options.push_back(std::move(option));
}

void CliSyntax::addSwitch(const QString& name, const QString& help, const QString& alias)
{
    CliOption option;
    option.name = name;
    option.help = help;
    option.alias = alias;
    addOption(std::move(option));
}

void CliSyntax::addValue(const QString& name, const QString& valueName, const QString& help, const QString& defaultText)
{
    CliOption option;
    option.name = name;
    option.valueName = valueName;
    option.help = help;
    option.defaultText = defaultText;
    addOption(std::move(option));
}

void CliSyntax::addNumber(const QString& name, const QString& valueName, const QString& help,
                          std::optional<CliOption::Range> range, const QString& defaultText)
{
    CliOption option;
    option.name = name;
    option.valueName = valueName;
    option.help = help;
    option.number = true;
    option.range = range;
    option.defaultText = defaultText;
    addOption(std::move(option));
}

void CliSyntax::addPositional(const QString& name, const QString& help)
{
    // Arguments are matched by position alone. If an optional one stood before a required one, a
    // single given argument would fill the optional place and the required one would be reported
    // missing.
    Q_ASSERT(m_positionals.empty() || !m_positionals.back().optional);
    m_positionals.push_back({name, help, false, CliCompletion::suggestedBy(name)});
}

void CliSyntax::addOptionalPositional(const QString& name, const QString& help)
{
    m_positionals.push_back({name, help, true, CliCompletion::suggestedBy(name)});
}

void CliSyntax::addOptions(const CliSyntax& other)
{
    for (const CliOption& option : other.m_options)
        addOption(option);
}

// The pointer leads into m_options and is no longer valid once another option is added.
const CliOption* CliSyntax::find(const QString& nameOrAlias) const
{
    for (const CliOption& option : m_options) {
        // An empty alias is skipped, or an empty text would match the first option that has none.
        if (option.name == nameOrAlias || (!option.alias.isEmpty() && option.alias == nameOrAlias))
            return &option;
    }
    return nullptr;
}

// Only the first two characters decide: "-h" and "--" count as options, while "-" and even "-5x"
// do not.
bool CliSyntax::looksLikeOption(const QString& argument)
{
    if (argument.size() < 2 || argument[0] != QLatin1Char('-'))
        return false;
    // A negative number as typed in the tabs: "-5", "-0,5", "-.5".
    const QChar second = argument[1];
    return !(second.isDigit() || second == QLatin1Char(',') || second == QLatin1Char('.'));
}

QString CliSyntax::readValue(const CliOption& option, const QString& value, CliArguments& result) const
{
    if (!option.number) {
        result.set(option.name, value);
        return QString();
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    const CliOption::Range range =
        option.range.value_or(CliOption::Range{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()});
    // toLongLong() accepts whole numbers only, so "0,5" fails here as "abc" does. With a range of
    // 1 to 10, "10" passes and "11" is refused. A refused value is not stored, so one read earlier
    // for the same option stands.
    if (!ok || number < range.low || number > range.high) {
        // The typed value is filled in last, or in one call with the name, so that a "%2" inside
        // it is not taken for a place still to be filled.
        return option.range ? QStringLiteral("%1 needs a number from %2 to %3, not '%4'")
                                  .arg(option.name)
                                  .arg(range.low)
                                  .arg(range.high)
                                  .arg(value)
                            : QStringLiteral("%1 needs a number, not '%2'").arg(option.name, value);
    }
    result.set(option.name, value, number);
    return QString();
}

QString CliSyntax::readOption(const QStringList& arguments, qsizetype& position, CliArguments& result) const
{
    const QString& argument = arguments[position];
    // Only the first "=" splits, and only after "--". "--min=-5" gives equals = 5, the name
    // "--min" and the value "-5"; "--text=a=b" gives the value "a=b", and "-x=1" is looked up
    // whole.
    const qsizetype equals = argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : -1;
    const QString name = equals < 0 ? argument : argument.left(equals);
    const CliOption* option = find(name);
    if (!option) {
        // What follows an unknown option is not taken as its value; read() looks at it next as an
        // argument of its own.
        if (!m_keepsUnknown)
            return QStringLiteral("unknown option '%1'").arg(name);
        result.addPositional(argument);
        return QString();
    }
    if (!option->takesValue()) {
        // Even "--json=" with nothing after the sign is refused for a switch, whereas an option
        // that takes text accepts "--text=" as an empty value.
        if (equals >= 0)
            return QStringLiteral("%1 takes no value").arg(option->name);
        result.set(option->name, QString());
        return QString();
    }
    if (equals >= 0)
        return readValue(*option, argument.mid(equals + 1), result);
    // Moving position onto the value makes the loop in read() step past it. The next argument is
    // taken whatever it looks like, so "--text --json" gives "--json" as the text.
    if (position + 1 < arguments.size())
        return readValue(*option, arguments[++position], result);
    // Given, if without its value: a check of the value names the option too.
    result.set(option->name, QString());
    return QStringLiteral("%1 needs a value").arg(option->name);
}

QString CliSyntax::read(const QStringList& arguments, qsizetype& position, CliArguments& result,
                        bool untilPositional) const
{
    QString problem;
    for (; position < arguments.size(); ++position) {
        const QString& argument = arguments[position];
        QString found;
        // The test for ended options comes first, so in "-- -x --" both "-x" and the second "--"
        // are positional.
        if (result.optionsEnded() || !looksLikeOption(argument)) {
            if (untilPositional)
                return problem;
            result.addPositional(argument);
        } else if (argument == QLatin1String("--")) {
            if (m_keepsUnknown)
                result.addPositional(argument);
            result.endOptions();
        } else {
            found = readOption(arguments, position, result);
        }
        if (problem.isEmpty())
            problem = found;
    }
    return problem;
}

QString CliSyntax::checkPositionals(const CliArguments& result) const
{
    const QStringList& given = result.positional();
    if (given.size() > qsizetype(m_positionals.size()))
        return QStringLiteral("unexpected argument '%1'").arg(given[qsizetype(m_positionals.size())]);
    // The loop starts at the first place left unfilled. With FILE and OUT required and one
    // argument given, it begins at index 1 and names OUT.
    for (qsizetype i = given.size(); i < qsizetype(m_positionals.size()); ++i) {
        if (!m_positionals[size_t(i)].optional)
            return QStringLiteral("missing argument %1").arg(m_positionals[size_t(i)].name);
    }
    return QString();
}

QStringList CliSyntax::synopsis() const
{
    QStringList parts;
    for (const CliPositional& positional : m_positionals)
        parts.append(positional.optional ? QLatin1Char('[') + positional.name + QLatin1Char(']') : positional.name);
    for (const CliOption& option : m_options)
        parts.append(QLatin1Char('[') + label(option) + QLatin1Char(']'));
    return parts;
}

QString CliSyntax::describeArguments() const
{
    std::vector<std::pair<QString, QString>> rows;
    for (const CliPositional& positional : m_positionals)
        rows.emplace_back(positional.name, positional.help);
    return describe(rows);
}

QString CliSyntax::label(const CliOption& option)
{
    return option.takesValue() ? option.name + QLatin1Char(' ') + option.valueName : option.name;
}

// A range of 1 to 10 and a default of 1 add " (1 to 10, default 1)" to the help; with neither, the
// help stands alone.
QString CliSyntax::fullHelp(const CliOption& option)
{
    QStringList notes;
    if (option.range)
        notes.append(QStringLiteral("%1 to %2").arg(option.range->low).arg(option.range->high));
    if (!option.defaultText.isEmpty())
        notes.append(QStringLiteral("default %1").arg(option.defaultText));
    if (notes.isEmpty())
        return option.help;
    return option.help + QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString CliSyntax::describeOptions(const std::vector<std::pair<QString, QString>>& extraRows) const
{
    std::vector<std::pair<QString, QString>> rows;
    for (const CliOption& option : m_options) {
        const QString shown =
            option.alias.isEmpty() ? label(option) : option.alias + QStringLiteral(", ") + label(option);
        rows.emplace_back(shown, fullHelp(option));
    }
    // The extra rows are joined before describe() measures the labels, so a long one among them
    // widens the column for all.
    rows.insert(rows.end(), extraRows.begin(), extraRows.end());
    return describe(rows);
}

QString CliSyntax::wrap(const QString& text, int indent, int width)
{
    return wrap(text.split(QLatin1Char(' ')), indent, width);
}

// With a width of 10 and an indent of 2, "aaaa bbbb cccc" keeps two words on the first line (9
// characters); the third would make 14, so it starts a new line as "  cccc". A word longer than
// the width is not split and makes its line too long. The last line gets no line break, which
// describe() adds itself.
QString CliSyntax::wrap(const QStringList& words, int indent, int width)
{
    QString wrapped;
    QString line;
    bool first = true;
    for (const QString& word : words) {
        // A line breaks only after some text of its own, never inside its indent.
        if (!first && line.size() > indent && line.size() + 1 + word.size() > width) {
            wrapped += line + QLatin1Char('\n');
            line = QString(indent, QLatin1Char(' ')) + word;
            continue;
        }
        line += first ? word : QLatin1Char(' ') + word;
        first = false;
    }
    return wrapped + line;
}
