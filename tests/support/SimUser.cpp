/*
 * Plays the user on a simulated clock. A confirmed prompt uses up its first matching script and
 * opens the dialog at once or leaves it pending; waitFor moves the clock on and opens pending
 * dialogs as they fall due.
 */
#include "SimUser.h"

#include "SimDesktop.h"

#include <algorithm>

void SimUser::whenPrompted(const QString& prompt, SimWindow* dialog, double afterSeconds)
{
    m_scripts.append(Script{prompt, dialog, afterSeconds});
}

void SimUser::promptConfirmed(const QString& prompt)
{
    for (qsizetype i = 0; i < m_scripts.size(); ++i) {
        if (m_scripts[i].prompt != prompt)
            continue;
        // Removed on use, so a prompt scripted twice is answered by the two scripts in turn.
        const Script script = m_scripts.takeAt(i);
        if (script.dialog && script.afterSeconds <= 0)
            m_desktop.open(*script.dialog);
        else if (script.dialog)
            m_pending.append(Pending{m_now + script.afterSeconds, script.dialog});
        return;
    }
}

bool SimUser::waitFor(int timeoutSeconds, const std::function<bool()>& done, const std::function<void()>& tick)
{
    // A negative timeout counts as 0; the condition is still checked once.
    const double deadline = m_now + std::max(0, timeoutSeconds);
    const double start = m_now;
    int ticked = 0;
    // The tenths of a second up to `until` pass.
    const auto passUntil = [&](double until) {
        // The small tolerance keeps the last tick: 3 * 0.1 comes out slightly above 0.3.
        while (tick && start + (ticked + 1) * 0.1 <= until + 1e-9) {
            ++ticked;
            tick();
        }
    };
    for (;;) {
        if (done())
            return true;
        auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                     [](const Pending& a, const Pending& b) { return a.at < b.at; });
        passUntil(next == m_pending.end() ? deadline : std::min(deadline, std::max(m_now, next->at)));
        // After each opened dialog the loop checks the condition again.
        if (!openNextPending(deadline)) {
            m_now = deadline;
            return false;
        }
    }
}

bool SimUser::openNextPending(double until)
{
    auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                 [](const Pending& a, const Pending& b) { return a.at < b.at; });
    if (next == m_pending.end() || next->at > until)
        return false;
    // Copied first, because erasing invalidates the iterator.
    const Pending pending = *next;
    m_pending.erase(next);
    m_now = std::max(m_now, pending.at);
    m_desktop.open(*pending.dialog);
    return true;
}
