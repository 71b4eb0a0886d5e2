#pragma once

#include "signals/SignalReplacement.h"

#include <QByteArrayView>

namespace SignalReplacement {

// The first place of `bytes` in `text` from `from` on, or -1: the plain
// byte search that finds the candidates for a key's anchor.
qsizetype findBytes(QByteArrayView text, QByteArrayView bytes, qsizetype from);

}  // namespace SignalReplacement
