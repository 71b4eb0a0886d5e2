#pragma once

#include "SimControl.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>

class SimDesktop;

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

    // A click on one of its controls: a push button with a role confirms or
    // cancels the window, every other control takes the click itself.
    void press(SimControl& control);

private:
    friend class SimDesktop;
    SimWindow(SimDesktop& desktop, const QString& windowTitle, SimWindow* owner)
        : title(windowTitle), m_desktop(desktop), m_owner(owner)
    {
    }
    SimControl& add(SimControl::Kind kind, const QString& className);
    QString nameOf(const SimControl& control) const;

    SimDesktop& m_desktop;
    SimWindow* m_owner;
    State m_state = State::Closed;
    std::deque<SimControl> m_controls;
    QMap<QString, QString> m_confirmed;
    int m_timesConfirmed = 0;
};
