#pragma once

#include "SimWindow.h"

#include <QList>
#include <QString>
#include <deque>
#include <memory>

// The windows on the simulated screen and how the automation library finds
// them: which are open and in what order, which one is active, and how a
// title and a text pick a window under the title match mode.
class SimDesktop {
public:
    // An open top-level window that comes to the front and is active.
    SimWindow& addMainWindow(const QString& title);
    // A modal dialog of `owner`, closed until opened.
    SimWindow& addDialog(const QString& title, SimWindow& owner);
    // The window opens, comes to the front and is active.
    void open(SimWindow& window);
    // The window closes: confirmed, it keeps the values EEP took over. Its
    // owner is active next if still open, else the topmost window.
    void close(SimWindow& window, SimWindow::State how);

    SimWindow* activeWindow() const { return m_active; }
    // An open window comes to the front and is active; others are ignored.
    void activate(SimWindow* window);
    // As WinActivate: a window with an open modal dialog hands the
    // activation on to that dialog.
    void activateOrItsDialog(SimWindow& window);

    // WinTitleMatchMode: 1 the title starts with, 2 contains, 3 equals the
    // wanted one; negative modes ignore case. Another value leaves the mode
    // as it is. Returns the mode before.
    int setMatchMode(int mode);
    int matchMode() const { return m_matchMode; }
    // Whether an open window is the one `title` and `text` ask for: both
    // empty mean the active window; an empty text asks for any text.
    bool matches(const SimWindow& window, const QString& title, const QString& text) const;
    // The topmost window that matches, or nullptr.
    SimWindow* find(const QString& title, const QString& text) const;
    SimControl* findControl(const QString& title, const QString& text, const QString& control) const;
    // A control of an open window by its handle, or nullptr.
    SimControl* controlByHandle(qint32 handle) const;

    qint32 newHandle();
    // Handles are handed out from this value on (to try handles with the top bit set).
    void setNextHandle(quint32 handle) { m_nextHandle = handle; }

private:
    bool titleMatches(const QString& windowTitle, const QString& wanted) const;

    std::deque<std::unique_ptr<SimWindow>> m_windows;
    // Open windows, the topmost first.
    QList<SimWindow*> m_zOrder;
    SimWindow* m_active = nullptr;
    int m_matchMode = 1;
    quint32 m_nextHandle = 0x000A0010;
};
