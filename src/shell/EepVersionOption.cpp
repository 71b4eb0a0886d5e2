/*
 * Turns the texts of the two command-line options into an EepVersion, or into a Failure with a
 * German and an English text. fromOptions() checks the pair as a whole and leaves the single
 * values to mainVersion() and pluginBits(), which both parse through plainNumber(). The word lists
 * and help texts at the end describe the same accepted values and must change together with those
 * two parsers.
 */
#include "shell/EepVersionOption.h"

namespace EepVersionOption {

namespace {

// A whole number as typed, without signs or blanks: "5", "05".
std::optional<int> plainNumber(const QString& text)
{
    // Nine digits reach 999,999,999 at most, which fits an int, so the toInt() below cannot
    // overflow.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    // toInt() alone would also accept "+5" or " 5".
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toInt();
}

}  // namespace

std::optional<qint32> mainVersion(const QString& text)
{
    const std::optional<int> number = plainNumber(text);
    if (!number || *number < 4 || *number > 6)
        return std::nullopt;
    return *number;
}

std::optional<qint32> pluginBits(const QString& text)
{
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return 0;
    const std::optional<int> number = plainNumber(text);
    if (!number)
        return std::nullopt;
    // One bit per plugin, as the version list sets them: Plugin3 is 4.
    switch (*number) {
        case 0:
            return 0;
        case 3:
            return 4;
        case 4:
            return 8;
        case 5:
            return 16;
        default:
            return std::nullopt;
    }
}

Expected<std::optional<EepVersion>> fromOptions(const std::optional<QString>& eep, const std::optional<QString>& plugin)
{
    if (!eep) {
        // A plugin alone is refused rather than ignored, since the version it belongs to would be
        // a guess.
        if (plugin)
            return Failure(QStringLiteral("--plugin braucht --eep"), QStringLiteral("--plugin needs --eep"));
        // This is a success that holds an empty optional: no version was chosen, which the caller
        // must keep apart from a Failure.
        return std::optional<EepVersion>();
    }
    const std::optional<qint32> version = mainVersion(*eep);
    if (!version)
        return Failure(QStringLiteral("--eep braucht 4, 5 oder 6, nicht „%1“").arg(*eep),
                       QStringLiteral("--eep needs 4, 5 or 6, not '%1'").arg(*eep));
    qint32 bits = 0;
    if (plugin) {
        const std::optional<qint32> chosen = pluginBits(*plugin);
        if (!chosen)
            return Failure(
                QStringLiteral("--plugin braucht 3, 4 oder 5 (EEP5 Plugin3 bis Plugin5), oder 0 oder none, nicht „%1“")
                    .arg(*plugin),
                QStringLiteral("--plugin needs 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none, not '%1'")
                    .arg(*plugin));
        // Zero bits suit every version, so "--eep 4 --plugin none" passes and gives {4, 0}, while
        // "--eep 4 --plugin 3" is refused.
        if (*chosen != 0 && *version != 5)
            return Failure(QStringLiteral("--plugin %1 braucht --eep 5: nur EEP5 hat Plugins").arg(*plugin),
                           QStringLiteral("--plugin %1 needs --eep 5: only EEP5 has plugins").arg(*plugin));
        bits = *chosen;
    }
    // "--eep 5 --plugin 3" arrives here as {5, 4}, equal to the list's "EEP5 Plugin3".
    return std::optional<EepVersion>(EepVersion{*version, bits});
}

QStringList eepWords()
{
    return {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
}

QStringList pluginWords()
{
    return {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("none")};
}

QString eepHelp()
{
    return QStringLiteral("EEP version 4, 5 or 6, as if chosen in the version list");
}

QString pluginHelp()
{
    return QStringLiteral("EEP5's plugin 3, 4 or 5 (EEP5 Plugin3 to Plugin5), or 0 or none; with --eep 5");
}

}  // namespace EepVersionOption
