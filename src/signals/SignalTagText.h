#pragma once

#include "signals/SignalReplacement.h"

#include <QByteArrayView>
#include <optional>

namespace SignalReplacement {

// The first place of `bytes` in `text` from `from` on, or -1: the plain
// byte search that finds the candidates for a key's anchor.
qsizetype findBytes(QByteArrayView text, QByteArrayView bytes, qsizetype from);

// The value in double quotes of the first attribute of `block` whose name,
// in lower case, is `lowerName` followed by "=" (as `lowerAssign` gives it,
// "key_id="), found where an attribute may begin, as BlockChange finds the
// number and the name; std::nullopt when there is none or its value is not
// quoted.
std::optional<QByteArrayView> quotedAttribute(QByteArrayView block, QByteArrayView lowerAssign);

// The number of a numbered tag, `key_id="N"`, found as quickly as a layout's
// millions of blocks need it: std::nullopt for a block without one.
std::optional<QByteArrayView> keyValue(QByteArrayView block);

// Whether the lower case of `text` (Windows-1252, as for the number) equals
// the lower case of `other`.
bool equalIgnoringCase(QByteArrayView text, QByteArrayView other);

}  // namespace SignalReplacement
