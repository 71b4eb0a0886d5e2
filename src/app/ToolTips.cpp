/*
 * Looks tooltips up in a fixed table by the objectName of a control and sets them on the
 * descendants of a window. Read-only line edits are treated differently: their tooltip mirrors
 * their content and follows it through a signal. apply works on the controls that exist when it is
 * called, so it belongs after the window has been built.
 */
#include "app/ToolTips.h"

#include <QLineEdit>
#include <QWidget>

namespace {

// `control` is compared as Latin-1 and `text` is decoded as UTF-8, so umlauts can stand only in
// `text`. An entry whose name matches no control has no effect.
struct Tip {
    const char* control;
    const char* text;
};

// UTF-8, by objectName.
const Tip kTips[] = {
    {"Check_OnTop", "Hält das Trassomat-Fenster über allen anderen Fenstern, auch über EEP"},
    {"Combo_EEPversion", "„Auto“ liest die EEP-Version aus der Registry; sonst gilt die gewählte Version"},
    {"picIcon", "Über Trassomat (Umschalt+F1)"},
    {"VScroll_Gleisverb_Radius_winkel", "Anzahl gleicher Kurvenstücke, in die der Bogen geteilt wird (1 bis 10)"},
    {"Command_Gleisverb_Radius_Uebernehmen",
     "Liest Lage, Richtung, Länge und Kurvenwinkel der beiden Gleise aus den offenen Gleisdialogen von EEP"},
    {"Slider_Landschaft_min", "Niedrigste Höhe der Berge (-10 bis 9)"},
    {"Slider_Landschaft_max", "Größte Höhe der Berge (0 bis 100)"},
    {"Slider_Landschaft_Bergzahl", "Wie viele Berge auf die Höhenkarte kommen (1 bis 50)"},
    {"Slider_Landschaft_Berggroesse", "Größter Radius eines Berges in Bildpunkten der Höhenkarte (1 bis 200)"},
    {"Slider_Landschaft_glaettung", "Wie oft die Höhenkarte nach dem Aufschütten geglättet wird (0 bis 10)"},
    {"Slider_Landschaft_unebenheiten", "Zufällige Unebenheiten in Prozent (0 bis 100)"},
    {"Text_Signal_Nr", "Die Nummer des Signals in der Anlage, das durch das gewählte ersetzt wird"},
    {"Slider_Modellkatalog_Qualitaet",
     "JPEG-Qualität der Modellbilder; 100 ist schon die höchste, darüber ändert sich nichts"},
    {"Check_Modellkatalog_Achsen", "Listet in der Beschreibung jedes Modells seine Achsen auf"},
    {"Check_Modellkatalog_Update", "Behält die Bilder eines früheren Katalogs im selben Ordner und zeichnet nur neue"},
    {"Check_Modellkatalog_Licht_IDs", "Listet in der Beschreibung jedes Modells seine Licht- und Textur-IDs auf"},
    {"Check_Modellkatalog_Bilder", "Zeichnet von jedem Modell zwei Bilder für den Katalog"},
    {"Check_Modellkatalog_Katalog1", "Eine Seite je Modellordner unter dem Ressourcenordner"},
    {"Check_Modellkatalog_Katalog2", "Eine Seite je EEP-Kategorie"},
    {"Check_DB_Update",
     "Behält die vorhandene Datenbank: neue und geänderte Dateien werden eingelesen, unveränderte übersprungen"},
    {"Command_DB_Speicherort", "Der Ordner, in dem die Modelldatenbank „Trassomat.mdb“ liegt"},
};

}  // namespace

namespace ToolTips {

// The comparison is exact, including case, and the first match wins; a control without a name
// finds nothing.
QString forControl(const QString& objectName)
{
    for (const Tip& tip : kTips) {
        if (objectName == QLatin1String(tip.control))
            return QString::fromUtf8(tip.text);
    }
    return {};
}

void apply(QWidget* window)
{
    // The search covers nested children at every depth, but not `window` itself.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString tip = forControl(control->objectName());
        if (!tip.isEmpty())
            control->setToolTip(tip);
        // A result box shows its whole text, which a long number overflows.
        auto* box = qobject_cast<QLineEdit*>(control);
        // Read-only is tested just this once, and the content replaces a tip from the table.
        if (box && box->isReadOnly()) {
            box->setToolTip(box->text());
            // The first call covers text already in the box, the connection each later change. The
            // box is sender and receiver, so the connection ends with it.
            QObject::connect(box, &QLineEdit::textChanged, box, &QLineEdit::setToolTip);
        }
    }
}

}  // namespace ToolTips
