#pragma once

#include <QByteArray>
#include <QString>

// The copy of a layout as the signal replacement describes it, one byte at a
// time and one step after the other, kept plain so the tests can hold the
// fast copy to it: the first block unexamined, then every block with its
// number given the new name, NUL blocks left out, each block a line, and a
// line of one blank at the end. Two rules added to the plain steps: a tag
// whose first "name=" is not followed by a value in double quotes stays as
// it is, and `name` comes as the bytes to write (Windows-1252 or UTF-8).
namespace SignalReplacementReference {

struct Result {
    QByteArray output;
    int changedTags = 0;
};

Result copy(const QByteArray& layout, const QString& keyText, const QByteArray& name);

}  // namespace SignalReplacementReference
