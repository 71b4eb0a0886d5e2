#pragma once

#include <QByteArray>
#include <QString>

// Layout files (".anl3") of any size built in code, shaped as EEP writes
// them: an XML text of tracks `<Gleis GleisID="N" ... gsbname="...">` with
// nested elements, text between tags, CR LF line breaks and indentation.
// Every third track is a switch, which carries `weichenstellung` and a
// number (`Key_Id`) but no `name`; the signals are contact tags
// `<Meldung ... name="..." Key_Id="N">` inside the tracks. Two of the signals
// carry the number `matchingKey`, every other signal a number that is not
// it; the switches are numbered from `firstSwitchKey` on, passing over
// `matchingKey`. The same options give the same bytes.
namespace LayoutGenerator {

struct Options {
    qint64 bytes = 1 << 20;  // about this size
    int signalTags = 100;
    int matchingKey = 7;
    int firstSwitchKey = 100000;
    quint64 seed = 1;
    bool utf8 = false;  // the XML declaration names UTF-8
};

QByteArray make(const Options& options);

// Writes the layout to `path` piece by piece, so that memory stays small
// however large it is. False, with `error` set, when it cannot be written.
bool write(const QString& path, const Options& options, QString* error = nullptr);

}  // namespace LayoutGenerator
