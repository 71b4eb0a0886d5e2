#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// A command line as CliSyntax read it: the options given (by their long name,
// the last one given winning), their values, and the positional arguments in
// order.
class CliArguments {
public:
    bool has(const QString& option) const { return m_values.count(option) != 0; }
    // The option's value as typed; empty for a switch or an option not given.
    QString value(const QString& option) const;
    // The value of a number option, already checked against its range.
    std::optional<qint64> number(const QString& option) const;
    const QStringList& positional() const { return m_positional; }

    void set(const QString& option, const QString& value, std::optional<qint64> number = std::nullopt);
    void addPositional(const QString& argument) { m_positional.append(argument); }
    // After "--" every argument is positional, also in a later reading of the same line.
    bool optionsEnded() const { return m_optionsEnded; }
    void endOptions() { m_optionsEnded = true; }

private:
    struct Value {
        QString text;
        std::optional<qint64> number;
    };
    std::map<QString, Value> m_values;
    QStringList m_positional;
    bool m_optionsEnded = false;
};
