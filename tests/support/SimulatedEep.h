#pragma once

#include "eep/Automation.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

class SimulatedEep;

// One control of a simulated window, addressed like a real one by its class
// name and instance number ("Edit6", "Button7", "msctls_trackbar321").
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
};

// A top-level window: EEP's main window, the program's own, or one of EEP's
// modal property dialogs, owned by EEP's main window.
class SimWindow {
public:
    enum class State { Closed, Open, Confirmed, Cancelled };

    QString title;

    State state() const { return m_state; }
    bool isOpen() const { return m_state == State::Open; }
    SimWindow* owner() const { return m_owner; }

    // Controls, in creation order.
    SimControl& addLabel(const QString& caption);
    SimControl& addEdit(const QString& text = QString());
    SimControl& addComboBox(const QStringList& items, int selection = 0);
    SimControl& addCheckBox(const QString& caption, bool checked = false);
    SimControl& addThreeState(const QString& caption, int state = 0);
    SimControl& addPushButton(const QString& caption, SimControl::Role role);
    SimControl& addTrackBar(int position = 0, int minimum = 0, int maximum = 100);

    // The control with this class name and instance, or nullptr.
    SimControl* control(const QString& classNN);
    // Every control's name ("Edit3"), in creation order.
    QStringList controlNames() const;
    // What the library reads as the window's text: the captions and texts of its controls.
    QString text() const;
    // Every value-holding control's value by name.
    QMap<QString, QString> values() const;
    // The values EEP took over when the dialog was confirmed with its ok.
    const QMap<QString, QString>& confirmedValues() const { return m_confirmed; }
    int timesConfirmed() const { return m_timesConfirmed; }

private:
    friend class SimulatedEep;
    SimWindow(SimulatedEep& eep, const QString& windowTitle, SimWindow* owner)
        : title(windowTitle), m_eep(eep), m_owner(owner)
    {
    }
    SimControl& add(SimControl::Kind kind, const QString& className);
    QString nameOf(const SimControl& control) const;

    SimulatedEep& m_eep;
    SimWindow* m_owner;
    State m_state = State::Closed;
    std::deque<SimControl> m_controls;
    QMap<QString, QString> m_confirmed;
    int m_timesConfirmed = 0;
};

// An EEP in process for the tests: windows with titles and texts, dialogs
// with controls that behave like the real ones, an active window, a clock
// that moves only while the program waits for a window, scripted user
// actions, and a record of everything the program did.
class SimulatedEep : public Automation {
public:
    // Titles of the two windows that always exist.
    static QString eepMainTitle() { return QStringLiteral("EEP - Eisenbahn.exe Professional - [Testanlage.anl3]"); }
    static QString ownMainTitle() { return QStringLiteral("Trassomat 0.1.0"); }

    SimulatedEep();
    ~SimulatedEep() override;

    SimWindow& eepMainWindow() { return *m_eepMain; }
    SimWindow& ownWindow() { return *m_own; }

    // A property dialog of EEP's main window, closed until opened.
    SimWindow& addDialog(const QString& title);
    // The user opens the dialog in EEP: it comes to the front and is active.
    void openDialog(SimWindow& dialog);

    // When the prompt `prompt` is confirmed, the user opens `dialog`
    // `afterSeconds` later (0: before confirming), or with nullptr never.
    // Each script line is used once, in the order given.
    void whenPrompted(const QString& prompt, SimWindow* dialog, double afterSeconds = 0);
    // The program's message box `text` was closed: its own window is active again.
    void messageClosed(const QString& text);

    double now() const { return m_now; }
    SimWindow* activeWindow() const { return m_active; }
    QString activeTitle() const;
    int matchMode() const { return m_matchMode; }

    bool inputBlocked() const { return m_blocked; }
    const QList<int>& blockInputCalls() const { return m_blockCalls; }

    struct Wait {
        QString title;
        QString text;
        int timeoutSeconds = 0;
        int result = 0;
        bool whileBlocked = false;
    };
    const QList<Wait>& waits() const { return m_waits; }
    // Every call, one line each ("ControlClick(title|text|Button7|LEFT|1)").
    const QStringList& calls() const { return m_calls; }
    // The calls whose line starts with `prefix`.
    QStringList callsStartingWith(const QString& prefix) const;

    // Handles are handed out from this value on (to try handles with the top bit set).
    void setNextHandle(quint32 handle) { m_nextHandle = handle; }

    // Automation
    void WinActivate(const QString& title, const QString& text) override;
    int WinWaitActive(const QString& title, const QString& text, int timeoutSeconds) override;
    QString WinGetTitle(const QString& title, const QString& text) override;
    int WinExists(const QString& title, const QString& text) override;
    void BlockInput(int flag) override;
    int ControlClick(const QString& title, const QString& text, const QString& control, const QString& button,
                     int clicks) override;
    QString ControlCommand(const QString& title, const QString& text, const QString& control, const QString& command,
                           const QString& option) override;
    QString ControlGetText(const QString& title, const QString& text, const QString& control) override;
    int ControlSetText(const QString& title, const QString& text, const QString& control,
                       const QString& newText) override;
    QString ControlGetHandle(const QString& title, const QString& text, const QString& control) override;
    int Opt(const QString& option, int value) override;
    qint64 SendControlMessage(qint32 handle, quint32 message, qint64 wParam, qint64 lParam) override;
    void UpdateControl(qint32 handle) override;

private:
    friend class SimWindow;
    struct Script {
        QString prompt;
        SimWindow* dialog;
        double afterSeconds;
    };
    struct Pending {
        double at;
        SimWindow* dialog;
    };

    qint32 newHandle();
    bool titleMatches(const QString& windowTitle, const QString& wanted) const;
    bool matches(const SimWindow& window, const QString& title, const QString& text) const;
    SimWindow* find(const QString& title, const QString& text) const;
    SimControl* findControl(const QString& title, const QString& text, const QString& control) const;
    SimControl* controlByHandle(qint32 handle) const;
    void activate(SimWindow* window);
    void close(SimWindow& dialog, SimWindow::State how);
    void pressed(SimWindow& window, SimControl& control);
    bool openNextPending(double until);
    void log(const QString& call, const QStringList& arguments);

    std::deque<std::unique_ptr<SimWindow>> m_windows;
    SimWindow* m_eepMain = nullptr;
    SimWindow* m_own = nullptr;
    // Open windows, the topmost first.
    QList<SimWindow*> m_zOrder;
    SimWindow* m_active = nullptr;
    QList<Script> m_scripts;
    QList<Pending> m_pending;
    double m_now = 0;
    int m_matchMode = 1;
    bool m_blocked = false;
    QList<int> m_blockCalls;
    QList<Wait> m_waits;
    QStringList m_calls;
    quint32 m_nextHandle = 0x000A0010;
};
