#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

class Automation;

// The model of one EEP dialog: an ordered table of the controls that matter,
// each with a name and a value, that can be read out of an open dialog and
// written into one. Duplicating an object in EEP is then: read the source
// dialog, close it, open the target dialog, write.
//
// Rows are found by the first row whose `kommentar` equals the given text
// exactly. Without an automation (the command line only lists tables) the
// window operations do nothing.
class AutoITCopyPaste {
public:
    // How a row's control is read and written.
    enum Typ : qint32 { Edit = 0, ComboBox = 1, CheckBox = 2, ThreeState = 3, TrackBar = 4 };

    struct Row {
        QString Bezeichner;  // class name and instance: "Edit6", "msctls_trackbar321"
        qint32 typ = 0;
        QString kommentar;  // the row's name
        QString daten;      // the value as text
    };

    explicit AutoITCopyPaste(Automation* automation = nullptr) : m_automation(automation) {}

    void add(const QString& Bezeichner, qint32 typ, const QString& kommentar, const QString& daten = QString());
    void SetData(const QString& kommentar, const QString& daten);
    QString GetData(const QString& kommentar) const;

    // Reads every row's control, in table order, into its `daten`.
    void CopyData(const QString& Fenstertitel, const QString& Fenstertext);
    // Writes every row's `daten` into its control, in table order, with the
    // user's input blocked; the block is released however the writing ends.
    void PasteData(const QString& Fenstertitel, const QString& Fenstertext);
    // One left click on the control of the named row; no such row: nothing.
    void Click(const QString& Fenstertitel, const QString& Fenstertext, const QString& kommentar);

    const QList<Row>& rows() const { return m_rows; }
    // Whether a row has been added: a table without rows does nothing.
    bool exists() const { return !m_rows.isEmpty(); }

    // The number a track bar row sends: the text's leading number, as Basic's
    // Val reads it (a comma ends it), rounded half to even and held to 32 bits.
    static qint32 trackBarPosition(const QString& daten);
    // The handle digits of ControlGetHandle read as a 32-bit integer; nullopt
    // when they are not hexadecimal.
    static std::optional<qint32> handleValue(const QString& digits);

private:
    const Row* find(const QString& kommentar) const;
    void copyRow(const QString& title, const QString& text, Row& row);
    void pasteRow(const QString& title, const QString& text, const Row& row);
    bool isChecked(const QString& title, const QString& text, const QString& control);
    QString GetTriState(const QString& title, const QString& text, const Row& row);
    bool SetTriState(const QString& title, const QString& text, const Row& row, const QString& value);

    Automation* m_automation;
    QList<Row> m_rows;
};
