#include "eep/AutoITCopyPaste.h"

#include "eep/Automation.h"

#include <cmath>
#include <limits>

namespace {

const QString kLeft = QStringLiteral("LEFT");
const QString kLeftDouble = QStringLiteral("left");
const QString kIsChecked = QStringLiteral("IsChecked");

// A three-state box reaches "checked" in at most two clicks; a box that still
// does not report it after three tries never will, and PasteData must go on.
constexpr int kMaxCheckAttempts = 3;

// Basic's Val: blanks, tabs and line feeds are ignored, then an optional sign,
// digits, one decimal point, digits and an exponent; "&H" and "&O" read
// hexadecimal and octal. Reading stops at the first other character.
double basicVal(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s.append(c);
    }
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = s.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
        qsizetype end = 2;
        while (end < s.size() && end < 2 + 16) {
            bool ok = false;
            QString(s.at(end)).toInt(&ok, base);
            if (!ok)
                break;
            ++end;
        }
        bool ok = false;
        const qulonglong value = s.mid(2, end - 2).toULongLong(&ok, base);
        // Basic reads these as a 32-bit signed pattern.
        return ok ? double(qint32(quint32(value))) : 0.0;
    }

    QString number;
    qsizetype i = 0;
    auto isDigit = [&](qsizetype at) { return at < s.size() && s.at(at).isDigit() && s.at(at).unicode() < 128; };
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        number.append(s.at(i++));
    bool digits = false;
    while (isDigit(i)) {
        number.append(s.at(i++));
        digits = true;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        number.append(s.at(i++));
        while (isDigit(i)) {
            number.append(s.at(i++));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && QStringLiteral("eEdD").contains(s.at(i))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            exponent.append(s.at(j++));
        if (isDigit(j)) {
            while (isDigit(j))
                exponent.append(s.at(j++));
            number.append(exponent);
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

bool isNonZeroNumber(const QString& text)
{
    return basicVal(text) != 0.0;
}

// Releases the user's input when the writing ends, however it ends.
class InputBlock {
public:
    explicit InputBlock(Automation& automation) : m_automation(automation) { m_automation.BlockInput(1); }
    ~InputBlock() { m_automation.BlockInput(0); }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

private:
    Automation& m_automation;
};

}  // namespace

void AutoITCopyPaste::add(const QString& Bezeichner, qint32 typ, const QString& kommentar, const QString& daten)
{
    m_rows.append(Row{Bezeichner, typ, kommentar, daten});
}

const AutoITCopyPaste::Row* AutoITCopyPaste::find(const QString& kommentar) const
{
    for (const Row& row : m_rows) {
        if (row.kommentar == kommentar)
            return &row;
    }
    return nullptr;
}

void AutoITCopyPaste::SetData(const QString& kommentar, const QString& daten)
{
    for (Row& row : m_rows) {
        if (row.kommentar == kommentar) {
            row.daten = daten;
            return;
        }
    }
}

QString AutoITCopyPaste::GetData(const QString& kommentar) const
{
    const Row* row = find(kommentar);
    return row ? row->daten : QString();
}

void AutoITCopyPaste::CopyData(const QString& Fenstertitel, const QString& Fenstertext)
{
    if (!m_automation)
        return;
    for (Row& row : m_rows)
        copyRow(Fenstertitel, Fenstertext, row);
}

void AutoITCopyPaste::PasteData(const QString& Fenstertitel, const QString& Fenstertext)
{
    if (!m_automation || m_rows.isEmpty())
        return;
    InputBlock block(*m_automation);
    for (const Row& row : m_rows)
        pasteRow(Fenstertitel, Fenstertext, row);
}

void AutoITCopyPaste::Click(const QString& Fenstertitel, const QString& Fenstertext, const QString& kommentar)
{
    if (!m_automation)
        return;
    if (const Row* row = find(kommentar))
        m_automation->ControlClick(Fenstertitel, Fenstertext, row->Bezeichner, kLeft, 1);
}

void AutoITCopyPaste::copyRow(const QString& title, const QString& text, Row& row)
{
    Automation& a = *m_automation;
    switch (row.typ) {
    case Edit: row.daten = a.ControlGetText(title, text, row.Bezeichner); break;
    case ComboBox:
        row.daten = a.ControlCommand(title, text, row.Bezeichner, QStringLiteral("GetCurrentSelection"), QString());
        break;
    case CheckBox: row.daten = a.ControlCommand(title, text, row.Bezeichner, kIsChecked, QString()); break;
    case ThreeState: row.daten = GetTriState(title, text, row); break;
    case TrackBar: {
        const std::optional<qint32> handle = handleValue(a.ControlGetHandle(title, text, row.Bezeichner));
        // A missing track bar reads as nothing, like a missing edit box.
        row.daten =
            handle ? QString::number(a.SendControlMessage(*handle, AutomationNames::TBM_GETPOS, 0, 0)) : QString();
        break;
    }
    default: break;
    }
}

void AutoITCopyPaste::pasteRow(const QString& title, const QString& text, const Row& row)
{
    Automation& a = *m_automation;
    switch (row.typ) {
    case Edit:
        a.ControlSetText(title, text, row.Bezeichner, row.daten);
        // EEP takes a typed value over only when the field is clicked.
        a.ControlClick(title, text, row.Bezeichner, kLeft, 1);
        break;
    case ComboBox: {
        const QString found = a.ControlCommand(title, text, row.Bezeichner, QStringLiteral("FindString"), row.daten);
        bool ok = false;
        const int index = found.toInt(&ok);
        // A value the target does not offer leaves its choice alone rather
        // than picking the first item.
        if (ok && index >= 0)
            a.ControlCommand(title, text, row.Bezeichner, QStringLiteral("SetCurrentSelection"),
                             QString::number(index));
        break;
    }
    case CheckBox:
        a.ControlCommand(title, text, row.Bezeichner,
                         row.daten == QLatin1String("1") ? QStringLiteral("Check") : QStringLiteral("UnCheck"),
                         QString());
        break;
    case ThreeState: SetTriState(title, text, row, row.daten); break;
    case TrackBar: {
        const std::optional<qint32> handle = handleValue(a.ControlGetHandle(title, text, row.Bezeichner));
        if (!handle)
            break;
        // wParam 1: the track bar repaints itself.
        a.SendControlMessage(*handle, AutomationNames::TBM_SETPOS, 1, trackBarPosition(row.daten));
        a.UpdateControl(*handle);
        break;
    }
    default: break;
    }
}

bool AutoITCopyPaste::isChecked(const QString& title, const QString& text, const QString& control)
{
    return isNonZeroNumber(m_automation->ControlCommand(title, text, control, kIsChecked, QString()));
}

QString AutoITCopyPaste::GetTriState(const QString& title, const QString& text, const Row& row)
{
    Automation& a = *m_automation;
    // Clicking a box that is not there would only make it read as indeterminate.
    if (a.ControlGetHandle(title, text, row.Bezeichner).isEmpty())
        return QString();
    if (isChecked(title, text, row.Bezeichner))
        return QStringLiteral("1");
    // The box cycles unchecked -> checked -> indeterminate -> unchecked, and
    // only "checked" can be asked for: one click tells the two others apart,
    // two more bring the box back to where it was.
    a.ControlClick(title, text, row.Bezeichner, kLeft, 1);
    const QString state = isChecked(title, text, row.Bezeichner) ? QStringLiteral("0") : QStringLiteral("2");
    a.ControlClick(title, text, row.Bezeichner, kLeftDouble, 2);
    return state;
}

bool AutoITCopyPaste::SetTriState(const QString& title, const QString& text, const Row& row, const QString& value)
{
    Automation& a = *m_automation;
    bool checked = isChecked(title, text, row.Bezeichner);
    for (int attempt = 0; !checked && attempt < kMaxCheckAttempts; ++attempt) {
        a.ControlCommand(title, text, row.Bezeichner, QStringLiteral("Check"), QString());
        checked = isChecked(title, text, row.Bezeichner);
    }
    // Clicking on from an unknown state would leave the box anywhere.
    if (!checked)
        return false;
    if (value == QLatin1String("2"))
        a.ControlClick(title, text, row.Bezeichner, kLeft, 1);
    else if (value == QLatin1String("0"))
        a.ControlClick(title, text, row.Bezeichner, kLeftDouble, 2);
    return true;
}

qint32 AutoITCopyPaste::trackBarPosition(const QString& daten)
{
    const double value = std::nearbyint(basicVal(daten));  // the default rounding: halves to even
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

std::optional<qint32> AutoITCopyPaste::handleValue(const QString& digits)
{
    const QString trimmed = digits.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 16)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = trimmed.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Window handles carry 32 significant bits, also in 64-bit processes.
    return qint32(quint32(value & 0xffffffffu));
}
