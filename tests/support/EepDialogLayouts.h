#pragma once

#include "shell/EepInstallation.h"

#include <QList>
#include <QString>
#include <QStringList>

class SimulatedEep;
class SimWindow;

// EEP's property dialogs for the simulated EEP: how many controls of each
// class a dialog has and which buttons are push buttons or three-state boxes.
namespace EepDialogLayouts {

struct Shape {
    QStringList labels;
    int edits = 0;
    int combos = 0;
    int buttons = 0;  // check boxes unless named below
    int trackBars = 0;
    int okButton = 0;      // instance number of the push button that confirms
    int cancelButton = 0;  // and of the one that cancels
    QList<int> threeStates;
    // Items of the first combo boxes; the others get items of their own.
    QList<QStringList> comboItems;
};

// A closed dialog of EEP's main window with that shape, its controls
// created class by class (labels, edits, combo boxes, buttons, track bars).
SimWindow& build(SimulatedEep& eep, const QString& title, const Shape& shape);

// Gives every value-holding control a value that depends on `seed`: two
// dialogs filled with different seeds differ in every such control.
void fill(SimWindow& dialog, int seed);

// The items of a track dialog's "ComboBox1", which switches its input mode.
QStringList trackModes();

// EEP's track property dialog for the version's layout: EEP4, EEP5, EEP5
// with plugin levels 4 to 15, and EEP6 (also EEP5 from plugin level 16 on).
Shape trackShape(const EepVersion& version);
SimWindow& trackDialog(SimulatedEep& eep, const EepVersion& version,
                       const QString& title = QStringLiteral("Gleis-Eigenschaften"));
// A track object's dialog: a position, but no start position.
SimWindow& trackObjectDialog(SimulatedEep& eep, const EepVersion& version,
                             const QString& title = QStringLiteral("Gleisobjekt-Eigenschaften"));

// A contact-point dialog: the labels "jeder" and "Verzögerung", then the
// controls; `ok`, `cancel` and `threeStates` are instance numbers of buttons.
Shape contactShape(int edits, int combos, int buttons, int ok, int cancel, QList<int> threeStates, int trackBars = 0);

}  // namespace EepDialogLayouts
