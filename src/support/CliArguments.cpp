/*
 * Stores options under their long name and looks them up without adding entries; setting one again
 * replaces its text and number together, so neither outlives the other.
 */
#include "support/CliArguments.h"

QString CliArguments::value(const QString& option) const
{
    const auto found = m_values.find(option);
    return found == m_values.end() ? QString() : found->second.text;
}

std::optional<qint64> CliArguments::number(const QString& option) const
{
    const auto found = m_values.find(option);
    return found == m_values.end() ? std::nullopt : found->second.number;
}

void CliArguments::set(const QString& option, const QString& value, std::optional<qint64> number)
{
    m_values[option] = Value{value, number};
}
