/*
 * Builds a simulated window from controls and lets the desktop and the automation calls find, read
 * and press them. Each control is created through add, which appends it and takes a handle from
 * the desktop, so creation order decides the instance numbers that nameOf writes and control looks
 * up. Pressing a push button with a closing role goes back to the desktop, which closes the window
 * with the matching state.
 */
#include "SimWindow.h"

#include "SimDesktop.h"

SimControl& SimWindow::add(SimControl::Kind kind, const QString& className)
{
    // Appending to a deque leaves references to its elements valid, so a control returned from
    // here stays usable while the test adds more.
    SimControl& control = m_controls.emplace_back();
    control.kind = kind;
    control.className = className;
    control.handle = m_desktop.newHandle();
    return control;
}

SimControl& SimWindow::addLabel(const QString& caption)
{
    SimControl& control = add(SimControl::Kind::Label, QStringLiteral("Static"));
    control.text = caption;
    return control;
}

SimControl& SimWindow::addEdit(const QString& text)
{
    SimControl& control = add(SimControl::Kind::Edit, QStringLiteral("Edit"));
    control.text = text;
    return control;
}

SimControl& SimWindow::addComboBox(const QStringList& items, int selection)
{
    SimControl& control = add(SimControl::Kind::ComboBox, QStringLiteral("ComboBox"));
    control.items = items;
    control.selection = selection;
    return control;
}

SimControl& SimWindow::addCheckBox(const QString& caption, bool checked)
{
    // Check boxes, three-state boxes and push buttons share this class name and so one count: a
    // check box followed by a push button gives Button1 and Button2.
    SimControl& control = add(SimControl::Kind::CheckBox, QStringLiteral("Button"));
    control.text = caption;
    control.check = checked ? 1 : 0;
    return control;
}

SimControl& SimWindow::addThreeState(const QString& caption, int state)
{
    SimControl& control = add(SimControl::Kind::ThreeState, QStringLiteral("Button"));
    control.text = caption;
    control.check = state;
    return control;
}

SimControl& SimWindow::addPushButton(const QString& caption, SimControl::Role role)
{
    SimControl& control = add(SimControl::Kind::PushButton, QStringLiteral("Button"));
    control.text = caption;
    control.role = role;
    return control;
}

SimControl& SimWindow::addTrackBar(int position, int minimum, int maximum)
{
    SimControl& control = add(SimControl::Kind::TrackBar, QStringLiteral("msctls_trackbar32"));
    control.position = position;
    control.minimum = minimum;
    control.maximum = maximum;
    return control;
}

QString SimWindow::nameOf(const SimControl& control) const
{
    // The control must be an element of this window, since it is recognised by its address. It is
    // counted before the comparison, so the first of a class gets 1.
    int instance = 0;
    for (const SimControl& c : m_controls) {
        if (c.className == control.className)
            ++instance;
        if (&c == &control)
            break;
    }
    return control.className + QString::number(instance);
}

SimControl* SimWindow::control(const QString& classNN)
{
    // Class names may end in digits themselves ("msctls_trackbar32"), so the
    // name is compared whole, as the library does.
    QMap<QString, int> instances;
    for (SimControl& c : m_controls) {
        // A class not met before starts at 0 in the map, so its first control gets 1. The first
        // track bar is therefore "msctls_trackbar321".
        const int instance = ++instances[c.className];
        if (c.className + QString::number(instance) == classNN)
            return &c;
    }
    return nullptr;
}

QStringList SimWindow::controlNames() const
{
    QStringList names;
    for (const SimControl& c : m_controls)
        names.append(nameOf(c));
    return names;
}

QString SimWindow::text() const
{
    QStringList parts;
    for (const SimControl& c : m_controls) {
        // Controls without text are left out, so they add no blank lines to the text that windows
        // are matched by.
        const QString part = c.shownText();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char('\n'));
}

QMap<QString, QString> SimWindow::values() const
{
    QMap<QString, QString> result;
    for (const SimControl& c : m_controls) {
        if (c.holdsValue())
            result.insert(nameOf(c), c.value());
    }
    return result;
}

void SimWindow::press(SimControl& control)
{
    if (control.kind != SimControl::Kind::PushButton) {
        control.click();
        return;
    }
    // The click is counted before the window may close, and also for a button whose role closes
    // nothing.
    ++control.clicks;
    if (control.role == SimControl::Role::Confirm)
        m_desktop.close(*this, State::Confirmed);
    else if (control.role == SimControl::Role::Cancel)
        m_desktop.close(*this, State::Cancelled);
}
