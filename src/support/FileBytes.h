#pragma once

#include <QByteArray>
#include <QString>

namespace FileBytes {

// Reads a whole file into `bytes`. The path is resolved without regard to
// case first (EEP's names are case-insensitive). Files of 2 GiB and more are
// refused: EEP's formats count their lengths in signed 32-bit numbers.
// On failure `error` (when given) receives an English reason.
bool read(const QString& path, QByteArray& bytes, QString* error = nullptr);

}  // namespace FileBytes
