/*
 * Each operation looks at the control's kind and works on its own fields alone. A request that
 * does not suit the kind is ignored or answered with "" or 0, so callers need not check the kind
 * first.
 */
#include "SimControl.h"

#include "eep/Automation.h"

#include <algorithm>

QString SimControl::value() const
{
    switch (kind) {
    case Kind::Edit: return text;
    // No selection (-1) and an index past the items both read as "".
    case Kind::ComboBox: return selection >= 0 && selection < items.size() ? items[selection] : QString();
    case Kind::CheckBox:
    case Kind::ThreeState: return QString::number(check);
    case Kind::TrackBar: return QString::number(position);
    case Kind::Label:
    case Kind::PushButton: break;
    }
    return QString();
}

void SimControl::click()
{
    ++clicks;
    // Any state but 1 becomes checked, so a box set to 2 goes to 1.
    if (kind == Kind::CheckBox)
        check = check == 1 ? 0 : 1;
    else if (kind == Kind::ThreeState)
        check = (check + 1) % 3;  // 0 -> 1 -> 2 -> 0
}

QString SimControl::shownText() const
{
    return kind == Kind::ComboBox ? value() : text;
}

void SimControl::setText(const QString& newText)
{
    if (kind != Kind::ComboBox && kind != Kind::TrackBar)
        text = newText;
}

QString SimControl::listCommand(const QString& command, const QString& option)
{
    if (kind != Kind::ComboBox)
        return QString();
    if (command == QLatin1String("GetCurrentSelection"))
        return value();
    if (command == QLatin1String("FindString")) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            // The whole item must match here, while SelectString accepts a beginning. With "Rot"
            // and "Rotbraun", "rotb" finds nothing here but selects index 1 there.
            if (items[i].compare(option, Qt::CaseInsensitive) == 0)
                return QString::number(i);
        }
        return QString();
    }
    if (command == QLatin1String("SetCurrentSelection")) {
        bool ok = false;
        const int index = option.toInt(&ok);
        // A bad index changes nothing and notifies nobody; selecting the current item again still
        // counts as a notification.
        if (ok && index >= 0 && index < items.size()) {
            selection = index;
            ++selectionNotifications;
        }
        return QString();
    }
    if (command == QLatin1String("SelectString")) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            // An empty option selects the first item, since every text starts with "".
            if (items[i].startsWith(option, Qt::CaseInsensitive)) {
                selection = int(i);
                ++selectionNotifications;
                break;
            }
        }
        return QString();
    }
    return QString();
}

qint64 SimControl::trackBarMessage(quint32 message, qint64 lParam)
{
    if (kind != Kind::TrackBar)
        return 0;
    if (message == AutomationNames::TBM_GETPOS)
        return position;
    // Clamped while still 64 bits wide, so a huge value cannot wrap in the cast. In the range 0 to
    // 100, 250 becomes 100 and -5 becomes 0.
    if (message == AutomationNames::TBM_SETPOS)
        position = int(std::clamp<qint64>(lParam, minimum, maximum));
    return 0;
}
