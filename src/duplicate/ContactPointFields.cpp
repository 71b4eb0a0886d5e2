/*
 * Builds the field table for duplicating a contact point: it turns a dialog type and a version
 * into rows of control name, kind and field name, appended to an AutoITCopyPaste that later reads
 * the source dialog and writes the target. A tail is found by exact type, its column function
 * turns the version into an index, and that index picks one control per row, with null entries
 * skipped. Rows are pasted in the order they are appended, so the order built here is also the
 * writing order.
 */
#include "duplicate/ContactPointFields.h"

#include "eep/AutoITCopyPaste.h"

#include <span>

namespace {

constexpr qint32 kEdit = AutoITCopyPaste::Edit;
constexpr qint32 kCombo = AutoITCopyPaste::ComboBox;
constexpr qint32 kCheck = AutoITCopyPaste::CheckBox;
constexpr qint32 kThree = AutoITCopyPaste::ThreeState;
constexpr qint32 kTrack = AutoITCopyPaste::TrackBar;

constexpr const char* no = nullptr;

// One row of a tail: its control in each of the tail's columns.
struct TailRow {
    // Becomes the key by which AutoITCopyPaste::Click finds a row, so "ok" and "Abbrechen" must
    // keep the spelling Duplication.cpp uses.
    const char* name;
    qint32 typ;
    // Entries a row doesn't list are null, as in the head, where only column 0 is filled.
    const char* controls[4];
};

struct Tail {
    std::span<const TailRow> rows;
    // The column for a version, -1 when that version's dialog has no tail.
    int (*column)(const EepVersion&);
    // A column whose dialog holds its rows in another order, and that order.
    int reorderedColumn = -1;
    // Must name each row the reordered column needs: a row whose name is absent here is dropped
    // for that column.
    std::span<const char* const> order = {};
};

// False for EEP6 whatever its plugin level, so callers that need version 6 test for it themselves.
bool plugin5(const EepVersion& v, int lowest)
{
    return v.version == 5 && v.plugin >= lowest;
}

// EEP4 | EEP5 below plugin 4 | EEP5 plugin 4 or more, and EEP6
int signalColumn(const EepVersion& v)
{
    if (v.version == 4)
        return 0;
    if (v.version == 5 && v.plugin < 4)
        return 1;
    return 2;
}

// EEP4 | EEP5 below plugin 4 | EEP5 plugin 4 or more | EEP6
int soundColumn(const EepVersion& v)
{
    // EEP6 uses the same controls as column 2; it needs a column of its own because kSoundTail
    // writes that one in another order.
    if (v.version == 6)
        return 3;
    return signalColumn(v);
}

// EEP4 | EEP5 below plugin 4 | EEP5 plugin 4 to 15 | EEP5 plugin 16 or more, and EEP6
int vehicleColumn(const EepVersion& v)
{
    if (v.version == 4)
        return 0;
    // The plugin 16 test has to come before the plugin 4 test, which level 16 also passes: version
    // 5 with plugin 16 gives 3, plugin 15 gives 2, plugin 3 gives 1.
    if (v.version == 6 || plugin5(v, 16))
        return 3;
    return plugin5(v, 4) ? 2 : 1;
}

// none for EEP4 | EEP5 below plugin 4 | EEP5 plugin 4 to 15 | EEP5 plugin 16 or more | EEP6
int cameraColumn(const EepVersion& v)
{
    // With -1 AddContactPointFields stops after the head, so the table has no "ok" or "Abbrechen"
    // to click.
    if (v.version == 4)
        return -1;
    if (v.version == 6)
        return 3;
    if (plugin5(v, 16))
        return 2;
    return plugin5(v, 4) ? 1 : 0;
}

// none for EEP4 and EEP5 at plugin level 0 or below | EEP5 plugin 1 to 3 |
// EEP5 plugin 4 or more | EEP6
int structureColumn(const EepVersion& v)
{
    if (v.version == 6)
        return 2;
    if (v.version != 5 || v.plugin <= 0)
        return -1;
    return v.plugin >= 4 ? 1 : 0;
}

// For tails with a single layout: their rows fill column 0 alone, and columns 1 to 3 would append
// nothing.
int everyVersion(const EepVersion&)
{
    return 0;
}

// clang-format off
const TailRow kHead[] = {
    {"Richtung 1", kCheck, {"Button1"}},
    {"Richtung 2", kCheck, {"Button2"}},
    {"Zugschluss", kCheck, {"Button3"}},
    {"Lichter", kThree, {"Button4"}},
    {"jeder", kEdit, {"Edit1"}},
    {"ist Zustand", kEdit, {"Edit2"}},
    {"Verzögerung", kEdit, {"Edit3"}},
};

// In EEP5 below plugin 4 the signal dialog's "Effekt" is the first combo box.
const TailRow kSignalRows[] = {
    {"Route", kCombo, {"ComboBox1", "ComboBox2", "ComboBox1"}},
    {"Fahrzeug", kCombo, {"ComboBox2", "ComboBox3", "ComboBox2"}},
    {"Name Filter", kEdit, {no, "Edit4", "Edit4"}},
    {"Effekt", kCombo, {"ComboBox3", "ComboBox1", "ComboBox4"}},
    {"Wenn Signal", kEdit, {no, no, "Edit5"}},
    {"Signal ist", kCombo, {no, no, "ComboBox3"}},
    {"ok", kCheck, {"Button6", "Button10", "Button6"}},
    {"Abbrechen", kCheck, {"Button7", "Button9", "Button7"}},
};

// Shares signalColumn with the signal rows, but the controls differ: in column 1 "Effekt" is
// "ComboBox3" here and "ComboBox1" there.
const TailRow kSwitchRows[] = {
    {"Route", kCombo, {"ComboBox1", "ComboBox1", "ComboBox1"}},
    {"Fahrzeug", kCombo, {"ComboBox2", "ComboBox2", "ComboBox2"}},
    {"Name Filter", kEdit, {no, "Edit4", "Edit4"}},
    {"Effekt", kCombo, {"ComboBox3", "ComboBox3", "ComboBox4"}},
    {"ok", kCheck, {"Button6", "Button6", "Button6"}},
    {"Abbrechen", kCheck, {"Button7", "Button7", "Button7"}},
    {"Wenn Signal", kEdit, {no, no, "Edit5"}},
    {"Signal ist", kCombo, {no, no, "ComboBox3"}},
};

// EEP5 below plugin 4 names "Edit4" for both "Name Filter" and
// "Soundlautstärke"; both rows stay.
const TailRow kSoundRows[] = {
    {"Route", kCombo, {"ComboBox1", "ComboBox1", "ComboBox1", "ComboBox1"}},
    {"Fahrzeug", kCombo, {"ComboBox2", "ComboBox2", "ComboBox2", "ComboBox2"}},
    {"Effekt", kCombo, {"ComboBox3", "ComboBox3", "ComboBox3", "ComboBox3"}},
    {"ok", kCheck, {"Button8", "Button8", "Button8", "Button8"}},
    {"Abbrechen", kCheck, {"Button9", "Button9", "Button9", "Button9"}},
    {"Name Filter", kEdit, {no, "Edit4", "Edit5", "Edit5"}},
    {"Wenn Signal", kEdit, {no, no, "Edit6", "Edit6"}},
    {"Signal ist", kCombo, {no, no, "ComboBox4", "ComboBox4"}},
    {"Soundlautstärke", kEdit, {no, "Edit4", "Edit4", "Edit4"}},
};
// Same nine names as kSoundRows, with "Name Filter" moved from after "Abbrechen" to before
// "Effekt". A row added to the table must be named here too, or EEP6 leaves it out.
const char* const kSoundEep6Order[] = {
    "Route",
    "Fahrzeug",
    "Name Filter",
    "Effekt",
    "ok",
    "Abbrechen",
    "Wenn Signal",
    "Signal ist",
    "Soundlautstärke",
};

// One control name can mean different fields by column: "Edit9" is "Geschwindigkeit" in column 2
// but "Rollmaterial entladen" in column 3, where "Geschwindigkeit" sits in "Edit10". Compare the
// whole column when changing an entry.
const TailRow kVehicleRows[] = {
    {"Route", kCombo, {"ComboBox1", "ComboBox1", "ComboBox1", "ComboBox1"}},
    {"Fahrzeug", kCombo, {"ComboBox2", "ComboBox2", "ComboBox2", "ComboBox2"}},
    {"Name Filter", kEdit, {no, "Edit6", "Edit4", "Edit4"}},
    {"ok", kCheck, {"Button10", "Button13", "Button17", "Button18"}},
    {"Abbrechen", kCheck, {"Button11", "Button14", "Button18", "Button19"}},
    {"Wenn Signal", kEdit, {no, no, "Edit5", "Edit5"}},
    {"Signal ist", kCombo, {no, no, "ComboBox3", "ComboBox3"}},
    {"Achse", kCombo, {no, "ComboBox3", "ComboBox4", "ComboBox4"}},
    {"Achse Filter", kEdit, {no, "Edit4", "Edit6", "Edit6"}},
    {"Achse Position", kTrack, {no, "msctls_trackbar321", "msctls_trackbar321", "msctls_trackbar321"}},
    {"Umkehr", kCheck, {"Button5", "Button5", "Button9", "Button10"}},
    {"Nicht langsamer als", kCheck, {"Button6", "Button6", "Button10", "Button11"}},
    {"Nicht schneller als", kCheck, {"Button7", "Button7", "Button11", "Button12"}},
    {"Geschwindigkeit fest", kCheck, {"Button8", "Button8", "Button12", "Button13"}},
    {"Geschwindigkeit", kEdit, {"Edit4", "Edit5", "Edit9", "Edit10"}},
    {"Kupplung vorn", kThree, {no, "Button9", "Button7", "Button7"}},
    {"Kupplung hinten", kThree, {no, "Button10", "Button8", "Button8"}},
    {"Haken", kThree, {no, "Button11", "Button13", "Button14"}},
    {"Kupplung lösen vorn", kCheck, {no, no, "Button5", "Button5"}},
    {"Kupplung lösen hinten", kCheck, {no, no, "Button6", "Button6"}},
    {"Rollmaterial anschließen", kCheck, {no, no, no, "Button9"}},
    {"Rollmaterial entladen", kEdit, {no, no, no, "Edit9"}},
    {"Rauch", kThree, {no, no, "Button14", "Button15"}},
    {"Warnsignal", kCheck, {no, no, "Button15", "Button16"}},
};

// "Kamera ende" is the sixth combo box and "Kameraperspektive start" the fifth.
const TailRow kCameraRows[] = {
    {"Route", kCombo, {"ComboBox1", "ComboBox1", "ComboBox1", "ComboBox1"}},
    {"Fahrzeug", kCombo, {"ComboBox2", "ComboBox2", "ComboBox2", "ComboBox2"}},
    {"ok", kCheck, {"Button6", "Button6", "Button6", "Button6"}},
    {"Abbrechen", kCheck, {"Button7", "Button7", "Button7", "Button7"}},
    {"Kamera start", kCombo, {"ComboBox4", "ComboBox4", "ComboBox4", "ComboBox4"}},
    {"Kamera ende", kCombo, {"ComboBox6", "ComboBox6", "ComboBox6", "ComboBox6"}},
    {"Kameraperspektive start", kCombo, {"ComboBox5", "ComboBox5", "ComboBox5", "ComboBox5"}},
    {"Kameraperspektive ende", kCombo, {"ComboBox7", "ComboBox7", "ComboBox7", "ComboBox7"}},
    {"Kamera nicht unterbrechen", kCheck, {no, no, "Button10", "Button10"}},
    {"Name Filter", kEdit, {"Edit5", "Edit4", "Edit4", "Edit4"}},
    {"Wenn Signal", kEdit, {no, "Edit5", "Edit5", "Edit5"}},
    {"Signal ist", kCombo, {no, "ComboBox3", "ComboBox3", "ComboBox3"}},
    {"Kamera Zeit", kEdit, {"Edit4", "Edit6", "Edit6", "Edit6"}},
};
// Holds the thirteen names of kCameraRows. Columns 2 and 3 have equal controls, so this order is
// the sole difference between EEP5 from plugin 16 on and EEP6: the filter and signal fields come
// before the camera choices, and "Kamera nicht unterbrechen" goes last.
const char* const kCameraEep6Order[] = {
    "Route",
    "Fahrzeug",
    "Name Filter",
    "ok",
    "Abbrechen",
    "Wenn Signal",
    "Signal ist",
    "Kamera start",
    "Kamera ende",
    "Kameraperspektive start",
    "Kameraperspektive ende",
    "Kamera Zeit",
    "Kamera nicht unterbrechen",
};

// Without "Route" and "Fahrzeug" for EEP5 from plugin 4 on. "Rauch" is a
// plain check box here.
const TailRow kStructureRows[] = {
    {"Route", kCombo, {"ComboBox1", no, "ComboBox1"}},
    {"Fahrzeug", kCombo, {"ComboBox2", no, "ComboBox2"}},
    {"Name Filter", kEdit, {"Edit4", "Edit4", "Edit4"}},
    {"Wenn Signal", kEdit, {no, "Edit6", "Edit6"}},
    {"Signal ist", kCombo, {no, "ComboBox6", "ComboBox6"}},
    {"Achse", kCombo, {"ComboBox3", "ComboBox3", "ComboBox3"}},
    {"Aktion", kCombo, {"ComboBox4", "ComboBox4", "ComboBox4"}},
    {"Anzahl", kEdit, {"Edit5", "Edit5", "Edit5"}},
    {"Feuer", kCheck, {"Button10", "Button10", "Button10"}},
    {"Rauch", kCheck, {"Button11", "Button11", "Button11"}},
    {"Wert_Feuer", kTrack, {"msctls_trackbar321", "msctls_trackbar321", "msctls_trackbar321"}},
    {"Wert_Rauch", kTrack, {"msctls_trackbar322", "msctls_trackbar322", "msctls_trackbar322"}},
    {"ok", kCheck, {"Button6", "Button6", "Button6"}},
    {"Abbrechen", kCheck, {"Button7", "Button7", "Button7"}},
};

// The two list dialogs name "Button3" and "Button4" again, which the head
// reads as "Zugschluss" and "Lichter"; both rows stay, the tail's is written last.
const TailRow kSignalListRows[] = {
    {"frei", kCheck, {"Button3"}},
    {"halt", kCheck, {"Button4"}},
    {"wechseln", kCheck, {"Button5"}},
    {"ok", kCheck, {"Button7"}},
    {"Abbrechen", kCheck, {"Button8"}},
};

// "Wechseln" has a capital here and a small letter in the signal list; lookups by name compare
// case, so the two are different keys.
const TailRow kSwitchListRows[] = {
    {"Durchfahrt", kCheck, {"Button3"}},
    {"Abzweig", kCheck, {"Button4"}},
    {"Coabzweig", kCheck, {"Button5"}},
    {"Wechseln", kCheck, {"Button6"}},
    {"ok", kCheck, {"Button8"}},
    {"Abbrechen", kCheck, {"Button9"}},
};

// clang-format on
const Tail kSignalTail{kSignalRows, signalColumn};
const Tail kSwitchTail{kSwitchRows, signalColumn};
const Tail kSoundTail{kSoundRows, soundColumn, 3, kSoundEep6Order};
const Tail kVehicleTail{kVehicleRows, vehicleColumn};
const Tail kCameraTail{kCameraRows, cameraColumn, 3, kCameraEep6Order};
const Tail kStructureTail{kStructureRows, structureColumn};
const Tail kSignalListTail{kSignalListRows, everyVersion};
const Tail kSwitchListTail{kSwitchListRows, everyVersion};

struct TypeTail {
    const char* type;
    const Tail* tail;
};

// The order is also that of contactPointTypesWithTail. Types may share a tail, as the Weiche, DKW
// and EKW types do, so a change to kSwitchRows reaches all three.
const TypeTail kTypes[] = {
    {"Kontaktpunkt für Signal", &kSignalTail},
    {"Kontaktpunkt für Weiche", &kSwitchTail},
    {"Kontaktpunkt für DKW", &kSwitchTail},
    {"Kontaktpunkt für EKW", &kSwitchTail},
    {"Kontaktpunkt für Sound", &kSoundTail},
    {"Kontaktpunkt für Fahrzeug", &kVehicleTail},
    {"Kontaktpunkt für Geschwindigkeitsüberwachung", &kVehicleTail},
    {"Kontaktpunkt für Kamera", &kCameraTail},
    {"Kontaktpunkt für Immobilien", &kStructureTail},
    {"Signalkontaktpunkte", &kSignalListTail},
    {"Weichenkontaktpunkte", &kSwitchListTail},
};

// Expects the type already cut at the colon, as contactPointType does: "Kontaktpunkt für Signal:
// 7" as a whole would match nothing. Returns a pointer to a static table, or null for a type
// without a tail.
const Tail* tailOf(const QString& type)
{
    for (const TypeTail& entry : kTypes) {
        // Exact, case included.
        if (type == QString::fromUtf8(entry.type))
            return entry.tail;
    }
    return nullptr;
}

// The column is used as an index without a check, so it must be 0 to 3. Field names hold umlauts
// and are read as UTF-8; control names are plain ASCII, for which Latin-1 is enough.
void addRow(AutoITCopyPaste& table, const TailRow& row, int column)
{
    if (const char* control = row.controls[column])
        table.add(QString::fromLatin1(control), row.typ, QString::fromUtf8(row.name));
}

void addTail(AutoITCopyPaste& table, const Tail& tail, int column)
{
    // A tail without a second order keeps -1 here, which equals no column, since negative columns
    // don't get this far.
    if (column != tail.reorderedColumn) {
        for (const TailRow& row : tail.rows)
            addRow(table, row, column);
        return;
    }
    // The names drive the outer loop, so rows come out in the listed order wherever they stand in
    // the table: for EEP6 sound, "Name Filter" is sixth in kSoundRows but appended third.
    for (const char* name : tail.order) {
        for (const TailRow& row : tail.rows) {
            if (qstrcmp(row.name, name) == 0)
                addRow(table, row, column);
        }
    }
}

}  // namespace

const QStringList& contactPointTypesWithTail()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QStringList types = [] {
        QStringList list;
        for (const TypeTail& entry : kTypes)
            list.append(QString::fromUtf8(entry.type));
        return list;
    }();
    return types;
}

bool AddContactPointFields(AutoITCopyPaste& table, const QString& type, const EepVersion& version)
{
    // Checked before anything is appended, so a refused version leaves the table as it was.
    if (version.version < 4 || version.version > 6)
        return false;
    for (const TailRow& row : kHead)
        addRow(table, row, 0);
    const Tail* tail = tailOf(type);
    if (!tail)
        return true;
    // Camera on EEP4 gives -1: the head stays alone and the result is still true. On EEP6 it gives
    // 3, and addTail uses the second order.
    const int column = tail->column(version);
    if (column >= 0)
        addTail(table, *tail, column);
    return true;
}
