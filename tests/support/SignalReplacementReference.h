#pragma once

#include <QByteArray>
#include <QString>

// The copy of a layout as the signal replacement describes it, one byte at a
// time and one step after the other, kept plain so the tests can hold the
// fast copy to it: the first block unexamined, then every block with its
// number given the new name, NUL blocks left out, each block a line, and a
// line of one blank at the end. Rules added to the plain steps: the number
// and the name count only as attributes of their own, `key_id` and `name`
// after a blank, a tab or a line break (not `xkey_id`, not `gsbname`); a tag
// whose first such name is not followed by a value in double quotes stays as
// it is; the new name is written in capitals with XML's entities for
// " & < and >, in UTF-8 when `utf8` says the layout is, else Windows-1252.
namespace SignalReplacementReference {

struct Result {
    QByteArray output;
    int changedTags = 0;
};

Result copy(const QByteArray& layout, const QString& keyText, const QString& newName, bool utf8 = false);

}  // namespace SignalReplacementReference
