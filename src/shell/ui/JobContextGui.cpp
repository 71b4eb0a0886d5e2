/*
 * Connects a running job to the window: yielding handles pending events, which is when a click can
 * set the shared cancel flag that the job then polls.
 */
#include "shell/ui/JobContextGui.h"

#include "shell/AppState.h"
#include "shell/ui/PercentProgressWidget.h"

#include <QCoreApplication>
#include <QLabel>

JobContextGui::JobContextGui(AppState& state, PercentProgressWidget* bar, QLabel* statusLabel)
    : m_state(state), m_bar(bar), m_label(statusLabel)
{
}

void JobContextGui::yield()
{
    QCoreApplication::processEvents();
}

bool JobContextGui::cancelRequested() const
{
    return m_state.cancelRequested;
}

void JobContextGui::requestCancel()
{
    m_state.cancelRequested = true;
}

void JobContextGui::clearCancel()
{
    m_state.cancelRequested = false;
}

void JobContextGui::showProgress(int)
{
    // Bar and label may both be null; that output is then skipped.
    if (!m_bar)
        return;
    // The maximum goes first because progress() divides by it; the bar works out its own
    // percentage, so the argument is unused.
    m_bar->setMax(maximum());
    m_bar->progress(count());
}

void JobContextGui::showStatus(const QString& text)
{
    if (m_label)
        m_label->setText(text);
}
