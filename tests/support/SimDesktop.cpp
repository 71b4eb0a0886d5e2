/*
 * Keeps every window in creation order and the open ones also in a stacking order, topmost first.
 * Opening and activating put a window at the front of that order, closing takes it out, and
 * searches by title walk it from the front, so the topmost match wins.
 */
#include "SimDesktop.h"

#include <cstdlib>

SimWindow& SimDesktop::addMainWindow(const QString& title)
{
    // Windows are held by pointer, so the references handed out and the pointers in the stacking
    // order stay valid as more are added.
    m_windows.push_back(std::unique_ptr<SimWindow>(new SimWindow(*this, title, nullptr)));
    SimWindow& window = *m_windows.back();
    // Must come before activate, which ignores windows that are not open.
    window.m_state = SimWindow::State::Open;
    activate(&window);
    return window;
}

SimWindow& SimDesktop::addDialog(const QString& title, SimWindow& owner)
{
    m_windows.push_back(std::unique_ptr<SimWindow>(new SimWindow(*this, title, &owner)));
    return *m_windows.back();
}

void SimDesktop::open(SimWindow& window)
{
    window.m_state = SimWindow::State::Open;
    m_zOrder.removeAll(&window);
    activate(&window);
}

void SimDesktop::close(SimWindow& window, SimWindow::State how)
{
    if (how == SimWindow::State::Confirmed) {
        window.m_confirmed = window.values();
        ++window.m_timesConfirmed;
    }
    window.m_state = how;
    // Taken out before the next window is chosen, so the closing one cannot be picked again.
    // value(0) gives nullptr when no window is left.
    m_zOrder.removeAll(&window);
    if (m_active == &window)
        m_active = window.m_owner && window.m_owner->isOpen() ? window.m_owner : m_zOrder.value(0);
    if (m_active)
        activate(m_active);
}

void SimDesktop::activate(SimWindow* window)
{
    if (!window || !window->isOpen())
        return;
    m_zOrder.removeAll(window);
    m_zOrder.prepend(window);
    m_active = window;
}

void SimDesktop::activateOrItsDialog(SimWindow& window)
{
    for (SimWindow* other : m_zOrder) {
        if (other->m_owner == &window) {
            // Return at once: activate reorders the list this loop is walking.
            activate(other);
            return;
        }
    }
    activate(&window);
}

int SimDesktop::setMatchMode(int mode)
{
    const int previous = m_matchMode;
    // The sign only selects case handling, so -3 means equal, ignoring case. 0 and 4 leave the
    // mode alone.
    if (mode != 0 && std::abs(mode) <= 3)
        m_matchMode = mode;
    return previous;
}

bool SimDesktop::titleMatches(const QString& windowTitle, const QString& wanted) const
{
    const Qt::CaseSensitivity cs = m_matchMode < 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (std::abs(m_matchMode)) {
    case 2: return windowTitle.contains(wanted, cs);
    case 3: return windowTitle.compare(wanted, cs) == 0;
    default: return windowTitle.startsWith(wanted, cs);
    }
}

bool SimDesktop::matches(const SimWindow& window, const QString& title, const QString& text) const
{
    if (!window.isOpen())
        return false;
    if (title.isEmpty() && text.isEmpty())
        return &window == m_active;
    // An empty title with a text matches any title in modes 1 and 2, but only an untitled window
    // in mode 3. The text is compared with case in every mode.
    return titleMatches(window.title, title) && (text.isEmpty() || window.text().contains(text));
}

SimWindow* SimDesktop::find(const QString& title, const QString& text) const
{
    for (SimWindow* window : m_zOrder) {
        if (matches(*window, title, text))
            return window;
    }
    return nullptr;
}

SimControl* SimDesktop::findControl(const QString& title, const QString& text, const QString& control) const
{
    SimWindow* window = find(title, text);
    return window ? window->control(control) : nullptr;
}

SimControl* SimDesktop::controlByHandle(qint32 handle) const
{
    for (const auto& window : m_windows) {
        // Controls of a closed window keep their handles but cannot be reached by them until it
        // opens again.
        if (!window->isOpen())
            continue;
        for (SimControl& c : window->m_controls) {
            if (c.handle == handle)
                return &c;
        }
    }
    return nullptr;
}

qint32 SimDesktop::newHandle()
{
    // Counted unsigned, so steps may pass the top bit: after 0x7FFFFFF8 comes 0x8000000A, returned
    // as a negative number.
    const quint32 handle = m_nextHandle;
    m_nextHandle += 0x12;
    return qint32(handle);
}
