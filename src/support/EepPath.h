#pragma once

#include <QString>

// EEP names its files with "\" and Windows compares file names without case.
// These helpers turn such names into native paths that exist on this file
// system, also where names are case-sensitive.
namespace EepPath {

// Joins an EEP-relative path ("\Modelle\Bahn\x.mod2", leading "\" optional)
// to a native root folder. Each component is matched without regard to case
// when the exact name does not exist; components that match nothing are kept
// as written, so the result names the file that would be created.
QString toNative(const QString& root, const QString& eepRelative);

// Resolves a native path component by component without regard to case.
QString resolveCaseInsensitive(const QString& nativePath);

}  // namespace EepPath
