#pragma once

#include <QString>
#include <optional>

// Conversions between the text form of a stored setting and the type of the
// control it belongs to. A text that does not convert yields std::nullopt, so
// the caller can fall back to the key's default.
namespace SettingValue {

// Decimal integers; a number with a fraction is rounded half to even, as the
// original settings were written by a program that did so.
std::optional<qint32> toInt(const QString& text);

// "True"/"False" in any case, or a number where non-zero means true.
std::optional<bool> toBool(const QString& text);

QString fromInt(qint64 value);
QString fromBool(bool value);

}  // namespace SettingValue
