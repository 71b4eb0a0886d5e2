#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <optional>

class JobContext;

// Replaces the model of one numbered signal in an EEP layout file (".anl3"):
// the layout is copied block by block (m_struklesen) into "L.tmp", every
// block whose tag carries key_id="N" gets the new model's name, and when a
// tag changed, the old layout becomes "L.bak" and the new one takes its place.
namespace SignalReplacement {

// The number box's text as the tags carry the number: read from its start as
// number boxes are read, a comma not taken as a decimal point, no number
// giving 0, written as its shortest decimal text ("0012" gives "12").
// std::nullopt when the number is too large for a double.
std::optional<QString> keyText(const QString& typed, const QLocale& locale);

// `name` in capitals as Windows-1252 has them ("ä" gives "Ä"); a character
// whose capital the code page lacks ("ß", "µ") stays as it is.
QString capitals(const QString& name);

// The value a renamed tag's `name` gets: `name` in capitals, then with XML's
// entities for & " < and > (their names stay in lower case), so that a
// display name with quotes leaves the layout well-formed.
QString nameValue(const QString& name);

// Whether the layout's first block, its XML declaration, names UTF-8 as its
// encoding (or the file starts with the UTF-8 byte order mark).
bool declaresUtf8(QByteArrayView firstBlock);

// One block's change: when `block`, in lower case, holds the attribute
// `key_id="N"` (the text of keyText) and a `name="..."` value after its first
// attribute "name=", the value is replaced by `name` (bytes as they are
// written) and true returned with the new block in `changed`. An attribute
// begins after a blank, a tab or a line break: a switch's track style
// `gsbname="..."` is no name, and `xkey_id="N"` no number. A block whose first
// attribute "name=" is not followed by a quoted value stays as it is (false).
class BlockChange {
public:
    BlockChange(const QString& keyText, QByteArray name);
    bool matches(QByteArrayView block) const;
    bool apply(QByteArrayView block, QByteArray& changed) const;
    // A part of `key_id="N"` that the block itself holds wherever its lower
    // case holds the key, so a plain byte search finds every candidate;
    // empty when there is no such part.
    QByteArrayView anchor() const { return m_anchor; }

private:
    QByteArray m_key;     // key_id="N"
    QByteArray m_anchor;  // the part of m_key a plain byte search can find
    qsizetype m_anchorAt = 0;
    bool m_possible = true;
    QByteArray m_name;
};

struct Outcome {
    enum class Kind { Replaced, NotFound, Failed };
    Kind kind = Kind::NotFound;
    int changedTags = 0;
    Failure failure;  // when Failed
};

// The replacement of one layout, from the status text to the new file in
// place: `layout` the chosen file, `key` the number as keyText gives it,
// `newName` the chosen signal's display name. On every failure the layout
// and its older backup are as they were, and no ".tmp" is left behind.
Outcome replace(const QString& layout, const QString& key, const QString& newName, JobContext& job);

// The same replacement for every signal whose model is `oldName` (as
// SignalInventory::sameModel compares them): each gets `newName`. The count
// of changed tags is in the outcome; NotFound when no signal has that model.
Outcome replaceModel(const QString& layout, const QString& oldName, const QString& newName, JobContext& job);

// The paths the replacement works with: "L.tmp" and "L.bak", or files whose
// names differ from them only in case.
QString temporaryPath(const QString& layout);
QString backupPath(const QString& layout);

QString replacedMessage();  // "Signal erfolgreich getauscht"
// "1 Signal erfolgreich getauscht", "N Signale erfolgreich getauscht"
QString replacedCountMessage(int count);
QString notFoundMessage();  // "Signal konnte nicht gefunden werden"
QString statusText();       // "Ersetze Signal..."

}  // namespace SignalReplacement
