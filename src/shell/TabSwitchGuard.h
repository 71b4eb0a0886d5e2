#pragma once

// Seconds on a steady scale; tests put their own clock in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowSeconds() const = 0;
};

class SteadyClock : public Clock {
public:
    double nowSeconds() const override;
};

// Clicking a tab also gives the tab strip the focus, and both events ask for a
// switch: a switch within a second of the last completed one is dropped.
class TabSwitchGuard {
public:
    explicit TabSwitchGuard(const Clock& clock) : m_clock(clock) {}

    bool maySwitch() const;
    // Records the completed switch, rounded to whole seconds.
    void switched();

private:
    const Clock& m_clock;
    bool m_hasLast = false;
    double m_lastSecond = 0;
};
