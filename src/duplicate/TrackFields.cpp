/*
 * Maps a version to one of four layouts of the track dialog and appends that layout's rows to an
 * AutoITCopyPaste. trackLayoutFor picks the layout, whose enum value is then the column read from
 * each row of kTrackRows. Duplication.cpp fills the table once and uses it for both the source and
 * the target track.
 */
#include "duplicate/TrackFields.h"

#include "eep/AutoITCopyPaste.h"

namespace {

// One row of the track dialog: its control per layout, in the order of
// TrackLayout; nullptr where the layout has no such field.
struct TrackRow {
    const char* name;
    qint32 typ;
    // Indexed by int(TrackLayout), so reordering or inserting an enumerator means reordering these
    // columns too.
    const char* controls[4];
};

constexpr qint32 kEdit = AutoITCopyPaste::Edit;
constexpr qint32 kCheck = AutoITCopyPaste::CheckBox;
constexpr qint32 kThree = AutoITCopyPaste::ThreeState;

// The order is the order in which the target dialog is written.
// clang-format off
const TrackRow kTrackRows[] = {
    {"x", kEdit, {"Edit1", "Edit1", "Edit1", "Edit1"}},
    {"y", kEdit, {"Edit2", "Edit2", "Edit2", "Edit2"}},
    {"höhe abs", kEdit, {"Edit3", "Edit3", "Edit3", "Edit3"}},
    {"winkel_z", kEdit, {"Edit5", nullptr, nullptr, nullptr}},
    // EEP5 keeps the direction in its tenth edit box.
    {"winkel", kEdit, {"Edit6", "Edit10", "Edit5", "Edit5"}},
    {"winkel_a", kEdit, {nullptr, "Edit5", "Edit6", "Edit6"}},
    {"länge", kEdit, {"Edit7", "Edit6", "Edit7", "Edit7"}},
    {"steigung in m", kEdit, {"Edit8", "Edit7", "Edit8", "Edit8"}},
    {"gleisüberhöhung anfang", kEdit, {nullptr, "Edit8", "Edit10", "Edit10"}},
    {"gleisüberhöhung ende", kEdit, {nullptr, "Edit9", "Edit11", "Edit11"}},
    {"Verbindung Id", kEdit, {nullptr, nullptr, nullptr, "Edit12"}},
    {"Verbindung zu Weiche/Signal", kThree, {nullptr, nullptr, nullptr, "Button6"}},
    {"Elektrifizierung", kCheck, {nullptr, "Button6", "Button5", "Button5"}},
    {"Abbrechen", kCheck, {"Button2", "Button1", "Button7", "Button8"}},
    {"ok", kCheck, {"Button1", "Button5", "Button6", "Button7"}},
};

// clang-format on
}  // namespace

std::optional<TrackLayout> trackLayoutFor(const EepVersion& version)
{
    switch (version.version) {
    case 6: return TrackLayout::Eep6;
    case 5:
        // Plugin 3 gives Eep5, 4 and 15 give Eep5Plugin34, and 16 gives Eep6, the column version 6
        // also uses.
        if (version.plugin < 4)
            return TrackLayout::Eep5;
        if (version.plugin <= 15)
            return TrackLayout::Eep5Plugin34;
        return TrackLayout::Eep6;
    case 4: return TrackLayout::Eep4;
    default: return std::nullopt;
    }
}

QString trackLayoutName(TrackLayout layout)
{
    // There is no default, so a compiler can warn about a layout added without a name; Eep6 leaves
    // the switch for the final return.
    switch (layout) {
    case TrackLayout::Eep4: return QStringLiteral("EEP4");
    case TrackLayout::Eep5: return QStringLiteral("EEP5");
    case TrackLayout::Eep5Plugin34: return QStringLiteral("EEP5 Plugin3/4");
    case TrackLayout::Eep6: break;
    }
    return QStringLiteral("EEP6");
}

bool AddTrackFields(AutoITCopyPaste& table, const EepVersion& version)
{
    const std::optional<TrackLayout> layout = trackLayoutFor(version);
    if (!layout)
        return false;
    for (const TrackRow& row : kTrackRows) {
        // On EEP4 "winkel_a" has no control and is not added; a later Click on that name then
        // finds no row and does nothing.
        if (const char* control = row.controls[int(*layout)])
            table.add(QString::fromLatin1(control), row.typ, QString::fromUtf8(row.name));
    }
    return true;
}
