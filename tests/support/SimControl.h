#pragma once

#include <QString>
#include <QStringList>

// One control of a simulated window, addressed like a real one by its class
// name and instance number ("Edit6", "Button7", "msctls_trackbar321"). It
// answers the automation library's control operations as the real control
// would; what a push button does to its dialog is the window's business.
class SimControl {
public:
    enum class Kind { Label, Edit, ComboBox, CheckBox, ThreeState, PushButton, TrackBar };
    // What a push button does to its dialog.
    enum class Role { None, Confirm, Cancel };

    Kind kind = Kind::Edit;
    QString className;  // "Static", "Edit", "ComboBox", "Button", "msctls_trackbar32"
    QString text;       // an edit box's text, a label's or button's caption
    QStringList items;  // a combo box's items
    int selection = -1;
    int check = 0;  // 0 unchecked, 1 checked, 2 indeterminate
    int position = 0;
    int minimum = 0;
    int maximum = 100;
    Role role = Role::None;
    qint32 handle = 0;

    // What happened to it.
    int clicks = 0;
    int selectionNotifications = 0;
    int repaints = 0;

    // The value a dialog keeps: the text, the selected item, the check state
    // as "0"/"1"/"2", or the track bar position; "" for labels and push buttons.
    QString value() const;
    bool holdsValue() const { return kind != Kind::Label && kind != Kind::PushButton; }
    // A user's click: check boxes toggle, three-state boxes cycle
    // unchecked -> checked -> indeterminate -> unchecked.
    void click();

    // Check boxes, three-state boxes and push buttons are all of class "Button".
    bool isButton() const { return className == QLatin1String("Button"); }
    // "IsChecked": an indeterminate box does not count as checked.
    bool isChecked() const { return isButton() && check == 1; }
    // What the window's text and ControlGetText show: a combo box its
    // selected item, every other control its text.
    QString shownText() const;
    // ControlSetText: combo boxes and track bars keep what they show.
    void setText(const QString& newText);
    // A combo box's answer to ControlCommand's list commands (FindString,
    // SelectString, GetCurrentSelection, SetCurrentSelection); "" from any
    // other control and for any other command.
    QString listCommand(const QString& command, const QString& option);
    // A track bar's answer to TBM_GETPOS and TBM_SETPOS (which clamps to its
    // range); 0 from any other control and for any other message.
    qint64 trackBarMessage(quint32 message, qint64 lParam);
};
