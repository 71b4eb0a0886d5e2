#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QString>

// Single values of the small INI files EEP keeps beside its models, with the
// meaning of the Windows private-profile functions: section and key names
// compared without regard to case and without surrounding blanks, the first
// match wins, a value in matching quotes loses them, values are cut to 254
// characters. Files are Windows-1252. Our own implementation, so it behaves
// the same everywhere.

// The value, trimmed by TrimIniValue; "" when the file, section or key is missing.
QString ReadIniValue(const QString& fileName, const QString& section, const QString& key);
// The same on a file's bytes.
QString ReadIniValueFromBytes(const QByteArray& bytes, const QString& section, const QString& key);

// Removes characters with codes 0 to 32 and double quotes from both ends,
// one by one; the text is changed and returned.
QString& TrimIniValue(QString& text);

// Writes `key=value` into the first section of that name: an existing key
// line is replaced, a new one goes after the section's last line, a missing
// section is appended, a missing file created. Every other byte of the file
// stays as it was. Non-zero on success; on failure `failure` (when given)
// says why, and it is empty after a success.
qint32 WriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                     Failure* failure = nullptr);
// Removes the key's line from the first section of that name. Non-zero on
// success, also when there was nothing to remove.
qint32 DeleteIniKey(const QString& fileName, const QString& section, const QString& key, Failure* failure = nullptr);
// Removes the first section of that name with all its lines.
qint32 DeleteIniSection(const QString& fileName, const QString& section, Failure* failure = nullptr);

// The edits of the three functions above on a file's bytes.
namespace IniBytes {
QByteArray writeValue(QByteArray bytes, const QString& section, const QString& key, const QString& value);
QByteArray deleteKey(QByteArray bytes, const QString& section, const QString& key);
QByteArray deleteSection(QByteArray bytes, const QString& section);
}  // namespace IniBytes
