/*
 * Pins the field tables that say which dialog controls are copied for a given EEP version and, for
 * contact points, a given type. The tables are turned into lines of text and compared with
 * literals, so controls, kinds, names, duplicates and row order all count. Further tests probe the
 * plugin levels at which a layout changes, the types that share a table, and the versions for
 * which no table is built.
 */
#include "duplicate/ContactPointFields.h"
#include "duplicate/TrackFields.h"
#include "eep/AutoITCopyPaste.h"

#include <gtest/gtest.h>

namespace {

// "control kind name" per row, in table order.
QStringList rowsOf(const AutoITCopyPaste& table)
{
    QStringList rows;
    for (const AutoITCopyPaste::Row& row : table.rows()) {
        // A row for control Edit1 of kind 0 named "x" becomes "Edit1 0 x", the form used in the
        // literals below.
        rows.append(row.Bezeichner + QLatin1Char(' ') + QString::number(row.typ) + QLatin1Char(' ') + row.kommentar);
        // A table that has just been built describes fields and must not carry any copied data
        // yet.
        EXPECT_TRUE(row.daten.isEmpty());
    }
    return rows;
}

QStringList trackRows(EepVersion version)
{
    AutoITCopyPaste table;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the rows are still returned and the caller's comparison reports as well.
    EXPECT_TRUE(AddTrackFields(table, version));
    return rowsOf(table);
}

QStringList contactRows(const QString& type, EepVersion version)
{
    AutoITCopyPaste table;
    // Holds for unknown types too: they give the head rows and still count as success, as long as
    // the version is known.
    EXPECT_TRUE(AddContactPointFields(table, type, version));
    return rowsOf(table);
}

QStringList lines(const char* text)
{
    // Empty parts are skipped, so a line break at the end of a literal adds no row.
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The rows start in the first column because indentation inside a raw string would become part of
// the text and break the comparison.
const char* const kEep4Track = R"(Edit1 0 x
Edit2 0 y
Edit3 0 höhe abs
Edit5 0 winkel_z
Edit6 0 winkel
Edit7 0 länge
Edit8 0 steigung in m
Button2 2 Abbrechen
Button1 2 ok)";

// Control numbers do not follow the row order: the angle is on Edit10 but comes fourth. Button1
// means "Abbrechen" here and "ok" in the EEP4 table, so picking the wrong layout would cancel
// instead of confirm.
const char* const kEep5Track = R"(Edit1 0 x
Edit2 0 y
Edit3 0 höhe abs
Edit10 0 winkel
Edit5 0 winkel_a
Edit6 0 länge
Edit7 0 steigung in m
Edit8 0 gleisüberhöhung anfang
Edit9 0 gleisüberhöhung ende
Button6 2 Elektrifizierung
Button1 2 Abbrechen
Button5 2 ok)";

// Expected for plugin levels 4 to 15 of EEP5, as the bounds test below shows.
const char* const kEep5Plugin34Track = R"(Edit1 0 x
Edit2 0 y
Edit3 0 höhe abs
Edit5 0 winkel
Edit6 0 winkel_a
Edit7 0 länge
Edit8 0 steigung in m
Edit10 0 gleisüberhöhung anfang
Edit11 0 gleisüberhöhung ende
Button5 2 Elektrifizierung
Button7 2 Abbrechen
Button6 2 ok)";

// Used for EEP6 and also for EEP5 from plugin 16 on. The added connection button takes number 6,
// which moves "ok" from Button6 to Button7 and "Abbrechen" from Button7 to Button8 compared with
// the table above.
const char* const kEep6Track = R"(Edit1 0 x
Edit2 0 y
Edit3 0 höhe abs
Edit5 0 winkel
Edit6 0 winkel_a
Edit7 0 länge
Edit8 0 steigung in m
Edit10 0 gleisüberhöhung anfang
Edit11 0 gleisüberhöhung ende
Edit12 0 Verbindung Id
Button6 3 Verbindung zu Weiche/Signal
Button5 2 Elektrifizierung
Button8 2 Abbrechen
Button7 2 ok)";

TEST(TrackFields, EachLayoutClassHasItsRowsInOrder)
{
    EXPECT_EQ(trackRows({4, 0}), lines(kEep4Track));
    EXPECT_EQ(trackRows({5, 0}), lines(kEep5Track));
    EXPECT_EQ(trackRows({5, 4}), lines(kEep5Plugin34Track));
    EXPECT_EQ(trackRows({6, 0}), lines(kEep6Track));
    // The counts guard the literals themselves against a row lost or added while editing them.
    EXPECT_EQ(lines(kEep4Track).size(), 9);
    EXPECT_EQ(lines(kEep5Track).size(), 12);
    EXPECT_EQ(lines(kEep5Plugin34Track).size(), 12);
    EXPECT_EQ(lines(kEep6Track).size(), 14);
}

TEST(TrackFields, PluginLevelsAreComparedWithFixedBounds)
{
    // Each bound is tested from both sides: 3 and 4, 15 and 16. A plugin level of -1 falls into
    // the lowest EEP5 class, and 4/16 keeps the EEP4 table because plugin levels matter for
    // version 5 alone.
    struct Case {
        EepVersion version;
        const char* table;
    } cases[] = {
        {{5, -1}, kEep5Track},        {{5, 3}, kEep5Track},          {{5, 4}, kEep5Plugin34Track},
        {{5, 8}, kEep5Plugin34Track}, {{5, 15}, kEep5Plugin34Track}, {{5, 16}, kEep6Track},
        {{5, 31}, kEep6Track},        {{6, 0}, kEep6Track},          {{6, 4}, kEep6Track},
        {{4, 16}, kEep4Track},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trackRows(c.version), lines(c.table)) << c.version.version << "/" << c.version.plugin;
}

TEST(TrackFields, OtherVersionsHaveNoTable)
{
    for (qint32 version : {0, 3, 7, -5}) {
        AutoITCopyPaste table;
        EXPECT_FALSE(AddTrackFields(table, {version, 0}));
        // A refused version must leave the table untouched, not half filled.
        EXPECT_FALSE(table.exists());
        EXPECT_FALSE(trackLayoutFor({version, 0}));
    }
}

// These seven rows open the table of every contact point type; the tests below count on that
// number.
const char* const kHead = R"(Button1 2 Richtung 1
Button2 2 Richtung 2
Button3 2 Zugschluss
Button4 3 Lichter
Edit1 0 jeder
Edit2 0 ist Zustand
Edit3 0 Verzögerung)";

QStringList withHead(const char* tail)
{
    // Head first, then tail: the comparison is by position, so swapping them would fail.
    return lines(kHead) + lines(tail);
}

TEST(ContactPointFields, TablesAreTheHeadAndTheTailOfTheTypeAndVersion)
{
    // Tails can differ in order alone: sound at 5/16 and 6/0 has the same nine rows, but "Name
    // Filter" comes sixth in one and third in the other. Sound at 5/0 lists Edit4 twice under two
    // names, and both rows must be kept.
    struct Case {
        const char* type;
        EepVersion version;
        const char* tail;
    } cases[] = {
        {"Kontaktpunkt für Signal", {5, 0}, R"(ComboBox2 1 Route
ComboBox3 1 Fahrzeug
Edit4 0 Name Filter
ComboBox1 1 Effekt
Button10 2 ok
Button9 2 Abbrechen)"},
        {"Kontaktpunkt für Signal", {4, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
ComboBox3 1 Effekt
Button6 2 ok
Button7 2 Abbrechen)"},
        {"Kontaktpunkt für Weiche", {5, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Edit4 0 Name Filter
ComboBox3 1 Effekt
Button6 2 ok
Button7 2 Abbrechen)"},
        {"Kontaktpunkt für EKW", {6, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Edit4 0 Name Filter
ComboBox4 1 Effekt
Button6 2 ok
Button7 2 Abbrechen
Edit5 0 Wenn Signal
ComboBox3 1 Signal ist)"},
        {"Kontaktpunkt für Sound", {5, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
ComboBox3 1 Effekt
Button8 2 ok
Button9 2 Abbrechen
Edit4 0 Name Filter
Edit4 0 Soundlautstärke)"},
        {"Kontaktpunkt für Sound", {5, 16}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
ComboBox3 1 Effekt
Button8 2 ok
Button9 2 Abbrechen
Edit5 0 Name Filter
Edit6 0 Wenn Signal
ComboBox4 1 Signal ist
Edit4 0 Soundlautstärke)"},
        {"Kontaktpunkt für Sound", {6, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Edit5 0 Name Filter
ComboBox3 1 Effekt
Button8 2 ok
Button9 2 Abbrechen
Edit6 0 Wenn Signal
ComboBox4 1 Signal ist
Edit4 0 Soundlautstärke)"},
        {"Kontaktpunkt für Fahrzeug", {4, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Button10 2 ok
Button11 2 Abbrechen
Button5 2 Umkehr
Button6 2 Nicht langsamer als
Button7 2 Nicht schneller als
Button8 2 Geschwindigkeit fest
Edit4 0 Geschwindigkeit)"},
        {"Kontaktpunkt für Geschwindigkeitsüberwachung", {5, 16}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Edit4 0 Name Filter
Button18 2 ok
Button19 2 Abbrechen
Edit5 0 Wenn Signal
ComboBox3 1 Signal ist
ComboBox4 1 Achse
Edit6 0 Achse Filter
msctls_trackbar321 4 Achse Position
Button10 2 Umkehr
Button11 2 Nicht langsamer als
Button12 2 Nicht schneller als
Button13 2 Geschwindigkeit fest
Edit10 0 Geschwindigkeit
Button7 3 Kupplung vorn
Button8 3 Kupplung hinten
Button14 3 Haken
Button5 2 Kupplung lösen vorn
Button6 2 Kupplung lösen hinten
Button9 2 Rollmaterial anschließen
Edit9 0 Rollmaterial entladen
Button15 3 Rauch
Button16 2 Warnsignal)"},
        {"Kontaktpunkt für Kamera", {5, 16}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Button6 2 ok
Button7 2 Abbrechen
ComboBox4 1 Kamera start
ComboBox6 1 Kamera ende
ComboBox5 1 Kameraperspektive start
ComboBox7 1 Kameraperspektive ende
Button10 2 Kamera nicht unterbrechen
Edit4 0 Name Filter
Edit5 0 Wenn Signal
ComboBox3 1 Signal ist
Edit6 0 Kamera Zeit)"},
        {"Kontaktpunkt für Kamera", {6, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Edit4 0 Name Filter
Button6 2 ok
Button7 2 Abbrechen
Edit5 0 Wenn Signal
ComboBox3 1 Signal ist
ComboBox4 1 Kamera start
ComboBox6 1 Kamera ende
ComboBox5 1 Kameraperspektive start
ComboBox7 1 Kameraperspektive ende
Edit6 0 Kamera Zeit
Button10 2 Kamera nicht unterbrechen)"},
        {"Kontaktpunkt für Kamera", {5, 0}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Button6 2 ok
Button7 2 Abbrechen
ComboBox4 1 Kamera start
ComboBox6 1 Kamera ende
ComboBox5 1 Kameraperspektive start
ComboBox7 1 Kameraperspektive ende
Edit5 0 Name Filter
Edit4 0 Kamera Zeit)"},
        {"Kontaktpunkt für Immobilien", {5, 2}, R"(ComboBox1 1 Route
ComboBox2 1 Fahrzeug
Edit4 0 Name Filter
ComboBox3 1 Achse
ComboBox4 1 Aktion
Edit5 0 Anzahl
Button10 2 Feuer
Button11 2 Rauch
msctls_trackbar321 4 Wert_Feuer
msctls_trackbar322 4 Wert_Rauch
Button6 2 ok
Button7 2 Abbrechen)"},
        {"Kontaktpunkt für Immobilien", {5, 4}, R"(Edit4 0 Name Filter
Edit6 0 Wenn Signal
ComboBox6 1 Signal ist
ComboBox3 1 Achse
ComboBox4 1 Aktion
Edit5 0 Anzahl
Button10 2 Feuer
Button11 2 Rauch
msctls_trackbar321 4 Wert_Feuer
msctls_trackbar322 4 Wert_Rauch
Button6 2 ok
Button7 2 Abbrechen)"},
        {"Signalkontaktpunkte", {5, 8}, R"(Button3 2 frei
Button4 2 halt
Button5 2 wechseln
Button7 2 ok
Button8 2 Abbrechen)"},
        {"Weichenkontaktpunkte", {4, 0}, R"(Button3 2 Durchfahrt
Button4 2 Abzweig
Button5 2 Coabzweig
Button6 2 Wechseln
Button8 2 ok
Button9 2 Abbrechen)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contactRows(QString::fromUtf8(c.type), c.version), withHead(c.tail))
            << c.type << " " << c.version.version << "/" << c.version.plugin;
    }
}

TEST(ContactPointFields, RowCountsFollowTheVersionClasses)
{
    // The vehicle counts are for the tail, with the seven head rows added in the loop: 5/16 gives
    // 7 + 24 = 31. They change at plugin 4 and at plugin 16.
    const QString vehicle = QStringLiteral("Kontaktpunkt für Fahrzeug");
    struct Case {
        EepVersion version;
        int tail;
    } vehicleCases[] = {{{4, 0}, 9},   {{5, 0}, 16},  {{5, 3}, 16},  {{5, 4}, 22},
                        {{5, 15}, 22}, {{5, 16}, 24}, {{5, 99}, 24}, {{6, 0}, 24}};
    for (const Case& c : vehicleCases)
        EXPECT_EQ(contactRows(vehicle, c.version).size(), 7 + c.tail) << c.version.plugin;

    // Here the counts include the head, so 7 means that the type has no tail yet, which lasts
    // until 5/0. The count stays at 19 from 5/1 to 5/16 although the rows change at plugin 4; the
    // row-by-row test above tells those layouts apart.
    const QString structure = QStringLiteral("Kontaktpunkt für Immobilien");
    struct StructureCase {
        EepVersion version;
        int rows;
    } structureCases[] = {{{4, 0}, 7},  {{5, -1}, 7}, {{5, 0}, 7},   {{5, 1}, 19},
                          {{5, 3}, 19}, {{5, 4}, 19}, {{5, 16}, 19}, {{6, 0}, 21}};
    for (const StructureCase& c : structureCases)
        EXPECT_EQ(contactRows(structure, c.version).size(), c.rows) << c.version.version << "/" << c.version.plugin;

    EXPECT_EQ(contactRows(QStringLiteral("Kontaktpunkt für Kamera"), {4, 0}), lines(kHead));
}

TEST(ContactPointFields, TypesWithoutATailGiveTheHeadAlone)
{
    // Types are matched exactly: a different case or a trailing blank already makes them unknown.
    for (const char* type : {"Kontaktpunkt für Zugbeeinflussung", "", "kontaktpunkt für signal",
                             "Kontaktpunkt für Signal ", "Kontaktpunkt"}) {
        const QStringList rows = contactRows(QString::fromUtf8(type), {6, 0});
        EXPECT_EQ(rows, lines(kHead)) << type;
        // With no "ok" row in the head, a command using such a table has nothing with which to
        // confirm the target.
        EXPECT_TRUE(rows.filter(QStringLiteral(" ok")).isEmpty());
    }
}

TEST(ContactPointFields, TypesThatShareATailGetTheSameTable)
{
    const EepVersion versions[] = {{4, 0}, {5, 0}, {5, 4}, {5, 8}, {5, 16}, {6, 0}};
    for (const EepVersion& version : versions) {
        const QStringList weiche = contactRows(QStringLiteral("Kontaktpunkt für Weiche"), version);
        EXPECT_EQ(contactRows(QStringLiteral("Kontaktpunkt für DKW"), version), weiche);
        EXPECT_EQ(contactRows(QStringLiteral("Kontaktpunkt für EKW"), version), weiche);
        EXPECT_EQ(contactRows(QStringLiteral("Kontaktpunkt für Geschwindigkeitsüberwachung"), version),
                  contactRows(QStringLiteral("Kontaktpunkt für Fahrzeug"), version));
        // Equal tables could also mean that all three had fallen back to the seven head rows; this
        // rules that out.
        EXPECT_GT(weiche.size(), 7);
    }
}

TEST(ContactPointFields, OtherVersionsFailWhateverTheType)
{
    for (qint32 version : {0, 3, 7}) {
        // The unknown type is included because it succeeds for a supported version; here the
        // version has to decide before the type is looked at.
        for (const QString& type : contactPointTypesWithTail() + QStringList{QStringLiteral("unbekannt")}) {
            AutoITCopyPaste table;
            EXPECT_FALSE(AddContactPointFields(table, type, {version, 8}));
            EXPECT_FALSE(table.exists());
        }
    }
    // A type added to or dropped from the list has to be reflected here.
    EXPECT_EQ(contactPointTypesWithTail().size(), 11);
}

}  // namespace
