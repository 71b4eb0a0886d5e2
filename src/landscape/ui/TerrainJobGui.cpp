/*
 * Shows a job's count, as a fraction of its maximum, on a progress bar and its status text on a
 * label; without the bar or the label, that part of the display is skipped.
 */
#include "landscape/ui/TerrainJobGui.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

TerrainJobGui::TerrainJobGui(AppState& state, QProgressBar* bar, QLabel* phaseLabel)
    : JobContextGui(state, nullptr, nullptr), m_bar(bar), m_phase(phaseLabel)
{
    if (m_bar)
        m_bar->setRange(0, kBarSteps);
}

void TerrainJobGui::showProgress(int)
{
    if (!m_bar)
        return;
    // Count 1 of 3 gives int(3333.83) = 3333 steps; a maximum of 0 shows an empty bar instead of
    // dividing by zero.
    const double fraction = maximum() > 0 ? double(count()) / double(maximum()) : 0.0;
    m_bar->setValue(std::clamp(int(fraction * kBarSteps + 0.5), 0, kBarSteps));
}

void TerrainJobGui::showStatus(const QString& text)
{
    if (!m_phase)
        return;
    m_phase->setText(text);
    m_phase->window()->repaint();
}
