#pragma once

#include "signals/SignalReplacement.h"

#include <QByteArrayView>
#include <optional>

namespace SignalReplacement {

// The first place of `bytes` in `text` from `from` on, or -1: the plain
// byte search that finds the candidates for a key's anchor.
qsizetype findBytes(QByteArrayView text, QByteArrayView bytes, qsizetype from);

// One byte of a mark: the byte at `offset` from the mark's start, with the
// bits of `anyOf` set, is `byte` (0x20 takes an ASCII letter in either case).
struct Probe {
    qsizetype offset;
    char byte;
    char anyOf = 0;
};

// The first place of `text` where a mark of `width` bytes lies whose bytes
// are those of the three probes, or -1: a search that passes over a buffer
// thirty-two places at a time where the processor can, for the marks every
// tag of one kind holds ("_" three bytes before `="` for key_id).
qsizetype findProbes(QByteArrayView text, const Probe (&probes)[3], qsizetype width);

// The value in double quotes of the first attribute of `block` whose name,
// in lower case, is `lowerName` followed by "=" (as `lowerAssign` gives it,
// "key_id="), found where an attribute may begin, as BlockChange finds the
// number and the name; std::nullopt when there is none or its value is not
// quoted.
std::optional<QByteArrayView> quotedAttribute(QByteArrayView block, QByteArrayView lowerAssign);

// The number of a numbered tag, `key_id="N"`, found as quickly as a layout's
// millions of blocks need it: std::nullopt for a block without one.
std::optional<QByteArrayView> keyValue(QByteArrayView block);

// The first place in `region` of the bytes that every `key_id="N"` holds
// whatever its case (the "_", "=" and quote of `_id="`), or -1.
qsizetype findKeyMark(QByteArrayView region);
// Whether those bytes are only ever themselves in a block's lower case, so
// that a block without them holds no key_id (true for Windows-1252).
bool keyMarkIsPlain();
constexpr qsizetype kKeyMarkWidth = 5;

// Whether the lower case of `text` (Windows-1252, as for the number) equals
// the lower case of `other`.
bool equalIgnoringCase(QByteArrayView text, QByteArrayView other);

}  // namespace SignalReplacement
