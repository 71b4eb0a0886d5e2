/*
 * Builds simulated property dialogs from a number of controls per class. A Shape carries the
 * counts and says which buttons are special, build() creates the controls from it in a fixed
 * order, and fill() can then overwrite the values of the finished dialog. Track dialogs get their
 * shape from EEP's version, contact-point dialogs from numbers the caller passes.
 */
#include "EepDialogLayouts.h"

#include "SimulatedEep.h"

namespace EepDialogLayouts {

namespace {

enum class TrackClass { Eep4, Eep5, Eep5Plugin34, Eep6 };

// The order of the tests matters: plugin levels below 4 are gone before the third one, which so
// takes 4 to 15. Version 5 with plugin 16 falls through to Eep6, as does any version other than 4
// and 5.
TrackClass trackClass(const EepVersion& version)
{
    if (version.version == 4)
        return TrackClass::Eep4;
    if (version.version == 5 && version.plugin < 4)
        return TrackClass::Eep5;
    if (version.version == 5 && version.plugin <= 15)
        return TrackClass::Eep5Plugin34;
    return TrackClass::Eep6;
}

QStringList genericItems(int combo)
{
    QStringList items;
    for (int i = 0; i < 4; ++i)
        items.append(QStringLiteral("Eintrag %1.%2").arg(combo).arg(i));
    return items;
}

}  // namespace

SimWindow& build(SimulatedEep& eep, const QString& title, const Shape& shape)
{
    SimWindow& dialog = eep.addDialog(title);
    for (const QString& label : shape.labels)
        dialog.addLabel(label);
    for (int i = 1; i <= shape.edits; ++i)
        dialog.addEdit(QStringLiteral("0"));
    // "i" counts from 1, the list from 0. With three combo boxes and one list of items, the first
    // box gets that list and the others "Eintrag 2.0" to "Eintrag 2.3" and "Eintrag 3.0" to
    // "Eintrag 3.3".
    for (int i = 1; i <= shape.combos; ++i)
        dialog.addComboBox(i <= shape.comboItems.size() ? shape.comboItems[i - 1] : genericItems(i), 0);
    // Push buttons, check boxes and three-state boxes share one numbering. A number left at 0
    // matches no button, so such a shape has no OK or no "Abbrechen"; a button named twice becomes
    // the push button.
    for (int i = 1; i <= shape.buttons; ++i) {
        if (i == shape.okButton)
            dialog.addPushButton(QStringLiteral("OK"), SimControl::Role::Confirm);
        else if (i == shape.cancelButton)
            dialog.addPushButton(QStringLiteral("Abbrechen"), SimControl::Role::Cancel);
        else if (shape.threeStates.contains(i))
            dialog.addThreeState(QStringLiteral("Option %1").arg(i));
        else
            dialog.addCheckBox(QStringLiteral("Option %1").arg(i));
    }
    for (int i = 1; i <= shape.trackBars; ++i)
        dialog.addTrackBar(0, 0, 100);
    return dialog;
}

void fill(SimWindow& dialog, int seed)
{
    QMap<QString, int> instances;
    for (const QString& name : dialog.controlNames()) {
        SimControl* control = dialog.control(name);
        // Counts from 1 within each class name. Labels and push buttons are counted too, though
        // they keep what they have.
        const int n = ++instances[control->className];
        switch (control->kind) {
        case SimControl::Kind::Edit: control->text = QStringLiteral("%1,5").arg(seed * 100 + n); break;
        // The remainders keep values in range: seed 1 and n 1 give check 0, three-state 2 and
        // position 22. A combo box needs at least one item, as their number is the divisor.
        case SimControl::Kind::ComboBox: control->selection = int((seed + n) % control->items.size()); break;
        case SimControl::Kind::CheckBox: control->check = (seed + n) % 2; break;
        case SimControl::Kind::ThreeState: control->check = (seed + n) % 3; break;
        case SimControl::Kind::TrackBar: control->position = (seed * 17 + n * 5) % 101; break;
        case SimControl::Kind::Label:
        case SimControl::Kind::PushButton: break;
        }
    }
}

QStringList trackModes()
{
    return {QStringLiteral("Länge + Kurvenradius"), QStringLiteral("Winkel + Kurvenradius"),
            QStringLiteral("Winkel + Länge")};
}

Shape trackShape(const EepVersion& version)
{
    Shape shape;
    shape.labels = {QStringLiteral("Pos. X:"), QStringLiteral("Pos. Y:"), QStringLiteral("Höhe:"),
                    QStringLiteral("Startposition"), QStringLiteral("Länge:")};
    shape.combos = 1;
    shape.comboItems = {trackModes()};
    switch (trackClass(version)) {
    case TrackClass::Eep4:
        shape.edits = 8;
        shape.buttons = 2;
        shape.okButton = 1;
        shape.cancelButton = 2;
        break;
    // Here the cancelling button comes first and OK fifth, which leaves 2, 3, 4 and 6 as check
    // boxes.
    case TrackClass::Eep5:
        shape.edits = 10;
        shape.buttons = 6;
        shape.cancelButton = 1;
        shape.okButton = 5;
        break;
    case TrackClass::Eep5Plugin34:
        shape.edits = 11;
        shape.buttons = 7;
        shape.okButton = 6;
        shape.cancelButton = 7;
        break;
    case TrackClass::Eep6:
        shape.edits = 12;
        shape.buttons = 8;
        shape.threeStates = {6};
        shape.okButton = 7;
        shape.cancelButton = 8;
        break;
    }
    return shape;
}

SimWindow& trackDialog(SimulatedEep& eep, const EepVersion& version, const QString& title)
{
    return build(eep, title, trackShape(version));
}

SimWindow& trackObjectDialog(SimulatedEep& eep, const EepVersion& version, const QString& title)
{
    Shape shape;
    shape.labels = {QStringLiteral("Pos. X:"), QStringLiteral("Pos. Y:"), QStringLiteral("Höhe:")};
    shape.edits = 4;
    shape.buttons = 6;
    // The only split within version 5 is at plugin level 4; the OK and cancel buttons move from
    // the front to the end, and the counts stay the same.
    if (version.version == 6 || (version.version == 5 && version.plugin >= 4)) {
        shape.okButton = 5;
        shape.cancelButton = 6;
    } else {
        shape.okButton = 1;
        shape.cancelButton = 2;
    }
    return build(eep, title, shape);
}

// comboItems stays empty, so build() gives each combo box generic items. With four buttons, ok 3,
// cancel 4 and threeStates {2}, only button 1 is a plain check box.
Shape contactShape(int edits, int combos, int buttons, int ok, int cancel, QList<int> threeStates, int trackBars)
{
    Shape shape;
    shape.labels = {QStringLiteral("jeder"), QStringLiteral("Verzögerung")};
    shape.edits = edits;
    shape.combos = combos;
    shape.buttons = buttons;
    shape.okButton = ok;
    shape.cancelButton = cancel;
    shape.threeStates = threeStates;
    shape.trackBars = trackBars;
    return shape;
}

}  // namespace EepDialogLayouts
