#pragma once

#include "support/Failure.h"

#include <QString>
#include <functional>

class JobContext;

// What a layout file (".anl3") holds in numbered tags, read block by block as
// the replacement reads it, so that a layout of any size takes little memory:
// its signals, the tags the replacement can give another model (a number
// `key_id="N"` and a quoted `name`), and its switches, the track tags with a
// number but without a name.
namespace SignalInventory {

struct Entry {
    QString number;       // the value of key_id, as the layout writes it
    QString model;        // a signal's name, its entities resolved; empty for a switch
    QString trackSystem;  // GleissystemID of the track system around it; empty outside one
    QString track;        // GleisID of the track it sits on (a switch: its own)
    QString position;     // a signal's Position along its track; empty when the tag has none
    bool isSwitch = false;
};

// Hands every signal and every switch to `each`, in the order of the file.
// Returns the failure to open or read `layout`; the entries handed out
// before a read error stand.
Failure read(const QString& layout, const std::function<void(const Entry&)>& each, JobContext& job);

// The text of an attribute value with XML's entities resolved (&amp; &quot;
// &lt; &gt; &apos; and numbered characters); an entity that is none stays.
QString resolveEntities(const QString& value);

// Whether a signal's model (Entry::model, its entities resolved) names the
// signal `name`: the replacement writes names in capitals, so the comparison
// is made in capitals.
bool sameModel(const QString& model, const QString& name);

QString statusText();  // "Lese Signale der Anlage..."

}  // namespace SignalInventory
