#pragma once

#include <QList>
#include <QString>
#include <functional>

class SimDesktop;
class SimWindow;

// The user at EEP as a test scripts them, and the clock they act by, which
// moves only while the program waits: when the program's prompt is
// confirmed, the user opens the dialog it asks for, at once or some seconds
// later, or never.
class SimUser {
public:
    explicit SimUser(SimDesktop& desktop) : m_desktop(desktop) {}

    // When the prompt `prompt` is confirmed, the user opens `dialog`
    // `afterSeconds` later (0: before confirming), or with nullptr never.
    // Each script line is used once, in the order given.
    void whenPrompted(const QString& prompt, SimWindow* dialog, double afterSeconds);
    // The prompt `prompt` was confirmed: the first script line for it is used.
    void promptConfirmed(const QString& prompt);

    double now() const { return m_now; }
    // The program waits up to `timeoutSeconds` until `done` holds, while the
    // user opens the dialogs that fall due. The clock stops where `done`
    // first held, else at the end of the wait. Returns whether it held.
    // `tick` runs once for every tenth of a second that passes meanwhile.
    bool waitFor(int timeoutSeconds, const std::function<bool()>& done, const std::function<void()>& tick = {});

private:
    struct Script {
        QString prompt;
        SimWindow* dialog;
        double afterSeconds;
    };
    struct Pending {
        double at;
        SimWindow* dialog;
    };

    // Opens the earliest dialog due by `until` and moves the clock to it.
    bool openNextPending(double until);

    SimDesktop& m_desktop;
    QList<Script> m_scripts;
    QList<Pending> m_pending;
    double m_now = 0;
};
