#pragma once

#include "shell/ui/JobContextGui.h"

class QLabel;
class QProgressBar;

// The terrain run's display: a bar that shows the fraction of each phase
// (not whole percent steps), and a phase label that repaints the window at
// once. Yield and cancel request are the main window's, as for every job.
class TerrainJobGui : public JobContextGui {
public:
    // The bar's range is set to 0 .. kBarSteps.
    static constexpr int kBarSteps = 10000;

    TerrainJobGui(AppState& state, QProgressBar* bar, QLabel* phaseLabel);

protected:
    void showProgress(int percent) override;
    void showStatus(const QString& text) override;

private:
    QProgressBar* m_bar;
    QLabel* m_phase;
};
