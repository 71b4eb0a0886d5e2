#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1252, the ANSI code page in which EEP writes its files. Our own
// table rather than a system codec, so the result is the same everywhere.
namespace Cp1252 {

QString decode(QByteArrayView bytes);

// Characters outside the code page become "?", as the Windows conversion
// does; a surrogate pair counts as one character.
QByteArray encode(QStringView text);

}  // namespace Cp1252
