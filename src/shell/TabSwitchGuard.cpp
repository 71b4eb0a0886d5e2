/*
 * Spaces out tab switches by comparing a steady clock with the last recorded switch.
 */
#include "shell/TabSwitchGuard.h"

#include <chrono>
#include <cmath>

double SteadyClock::nowSeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool TabSwitchGuard::maySwitch() const
{
    return !m_hasLast || m_clock.nowSeconds() - m_lastSecond >= 1.0;
}

void TabSwitchGuard::switched()
{
    m_hasLast = true;
    // A switch at 10.4 is stored as 10 and allows the next from 11.0; one at 10.6 is stored as 11
    // and allows it from 12.0.
    m_lastSecond = std::round(m_clock.nowSeconds());
}
