#include "support/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace NumberText {

namespace {

bool isSkipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The parts of a number as they were typed, the skipped characters removed.
struct TypedNumber {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    bool exponentNegative = false;
    std::string exponentDigits;
};

// Scans `text` from its start; false when no digit begins a number there.
bool scan(const QString& text, TypedNumber& number)
{
    // The characters that count, in order, so that "1 80" is 180.
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!isSkipped(c))
            kept.append(c);
    }
    qsizetype i = 0;
    const qsizetype n = kept.size();
    if (i < n && (kept[i] == QLatin1Char('+') || kept[i] == QLatin1Char('-'))) {
        number.negative = kept[i] == QLatin1Char('-');
        ++i;
    }
    while (i < n && isDigit(kept[i]))
        number.integerDigits.push_back(char(kept[i++].unicode()));
    if (i < n && kept[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(kept[i]))
            number.fractionDigits.push_back(char(kept[i++].unicode()));
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "-" and "." are
    // not.
    if (number.integerDigits.empty() && number.fractionDigits.empty())
        return false;
    if (i < n && QStringLiteral("EeDd").contains(kept[i])) {
        qsizetype j = i + 1;
        bool exponentNegative = false;
        if (j < n && (kept[j] == QLatin1Char('+') || kept[j] == QLatin1Char('-'))) {
            exponentNegative = kept[j] == QLatin1Char('-');
            ++j;
        }
        // An exponent letter without digits is where the number ends.
        if (j < n && isDigit(kept[j])) {
            number.exponentNegative = exponentNegative;
            while (j < n && isDigit(kept[j]))
                number.exponentDigits.push_back(char(kept[j++].unicode()));
        }
    }
    return true;
}

std::string withoutLeadingZeros(const std::string& digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// The exponent as a number, held within a range that keeps the sums below
// far from overflowing while still deciding every double correctly.
long long exponentValue(const TypedNumber& number)
{
    const std::string digits = withoutLeadingZeros(number.exponentDigits);
    // At most nine digits reach std::stoll, so it cannot throw; longer exponents all count as
    // 1000000000.
    long long value = digits.size() > 9 ? 1000000000LL : (digits.empty() ? 0 : std::stoll(digits));
    return number.exponentNegative ? -value : value;
}

}  // namespace

std::optional<double> readLeading(const QString& text)
{
    TypedNumber number;
    if (!scan(text, number))
        return 0.0;

    const long long exponent = exponentValue(number);
    // The plus sign is left out because std::from_chars rejects it, and an exponent letter D
    // becomes "e": "+.5D2" turns into "0.5e2".
    std::string chars = number.negative ? "-" : "";
    chars += number.integerDigits.empty() ? std::string("0") : number.integerDigits;
    if (!number.fractionDigits.empty())
        chars += "." + number.fractionDigits;
    chars += "e" + std::to_string(exponent);

    double value = 0.0;
    // std::from_chars ignores the locale. On a range error it leaves `value` alone without saying
    // whether the number was too large or too small, hence the work below.
    const auto [end, error] = std::from_chars(chars.data(), chars.data() + chars.size(), value);
    if (error == std::errc() && end == chars.data() + chars.size())
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;

    // Out of range: too large is a failure, too small is simply zero. The
    // decimal magnitude tells which.
    const std::string integerPart = withoutLeadingZeros(number.integerDigits);
    // The number is read as 0.ddd times ten to this power, its first digit not zero. "123e400"
    // gives 3 + 400 = 403, too large; "0.001e-400" gives -400 - 2 = -402, which becomes 0. The
    // sign is enough, as numbers near 1 never get here.
    long long magnitude = 0;
    if (!integerPart.empty()) {
        magnitude = static_cast<long long>(integerPart.size()) + exponent;
    } else {
        const auto firstNonZero = number.fractionDigits.find_first_not_of('0');
        if (firstNonZero == std::string::npos)
            return 0.0;
        magnitude = exponent - static_cast<long long>(firstNonZero);
    }
    if (magnitude > 0)
        return std::nullopt;
    return 0.0;
}

std::optional<double> readInLocale(const QString& text, const QLocale& locale)
{
    QString plain = text.trimmed();
    const QString group = locale.groupSeparator();
    // Separators go wherever they stand, without a check of the grouping: where the point
    // separates groups, "1.5" reads as 15.
    if (!group.isEmpty())
        plain.remove(group);
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString format(double value, const QLocale& locale)
{
    if (value == 0.0)
        value = 0.0;  // no "-0"
    char buffer[64];
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

double roundHalfEven(double value, int places)
{
    // Infinity and NaN have no digits to take apart below.
    if (!std::isfinite(value) || value == 0.0)
        return value;
    places = std::clamp(places, 0, 15);

    // The shortest digits that stand for the double: d.ddd e X.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const bool negative = text[0] == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.')
            digits.push_back(text[i]);
    }
    const int exponent = std::stoi(text.substr(ePos + 1));

    // How many of the digits lie before the place that is rounded to.
    const long keep = static_cast<long>(exponent) + 1 + places;
    // No digit lies beyond the wanted place, so the double goes back untouched.
    if (keep >= static_cast<long>(digits.size()))
        return value;
    // The first digit lies at least one place beyond the one that decides: 0.000004 to 4 places
    // has keep = -6 + 1 + 4 = -1.
    if (keep < 0)
        return 0.0;

    // For 2.00015 to 4 places the digits "200015" split into "20001" and "5": a tie after an odd
    // digit, so it goes up to 2.0002. 2.00005 leaves "20000" and "5" and goes down to 2. With keep
    // = 0 `kept` is empty and counts as even, so 0.00005 becomes 0 and 0.00006 becomes 0.0001.
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    const std::string rest = digits.substr(static_cast<std::size_t>(keep));
    bool up = rest[0] > '5';
    if (rest[0] == '5') {
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
        up = !exactHalf || lastOdd;
    }
    if (up) {
        // Adds one to the last digit and carries through nines: 9.99996 to 4 places keeps "99999",
        // which becomes "100000", that is 10.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
        else
            kept.insert(kept.begin(), '1');
    }
    // Returned without the sign, so -0.00004 does not become negative zero.
    if (kept.find_first_not_of('0') == std::string::npos)
        return 0.0;

    // `kept` is a whole number of units of the last place. Reading it back as text gives the
    // double nearest to that decimal, which scaling by a power of ten would not guarantee.
    const std::string rounded = (negative ? "-" : "") + kept + "e-" + std::to_string(places);
    double out = 0.0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), out);
    return out;
}

}  // namespace NumberText

std::optional<double> ToDouble(QString& s)
{
    // A second comma stays and ends the number: "1,234,5" becomes "1.234,5" and reads as 1.234.
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    return NumberText::readLeading(s);
}
