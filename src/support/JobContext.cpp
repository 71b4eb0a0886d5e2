/*
 * Keeps a job's count and maximum, and passes the percentage to showProgress when either changes,
 * so a new maximum also corrects what is shown.
 */
#include "support/JobContext.h"

#include <algorithm>

// The fraction is cut off, not rounded: 199 of 200 gives 99, and 100 appears once the count
// reaches the maximum.
int percentOf(qint64 count, qint64 maximum)
{
    if (maximum <= 0 || count <= 0)
        return 0;
    if (count >= maximum)
        return 100;
    // Computed in long double so that counts near the 64-bit limit cannot overflow.
    return static_cast<int>(static_cast<long double>(count) * 100.0L / static_cast<long double>(maximum));
}

void JobContext::setMaximum(qint64 maximum)
{
    m_maximum = std::max<qint64>(0, maximum);
    showProgress(percent());
}

void JobContext::progress(qint64 count)
{
    m_count = count;
    showProgress(percent());
}

int JobContext::percent() const
{
    return percentOf(m_count, m_maximum);
}

void JobContext::setStatus(const JobStatus& status)
{
    m_status = status;
    showStatus(m_status.german());
}

