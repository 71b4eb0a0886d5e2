#pragma once

#include "support/JobContext.h"

struct AppState;
class PercentProgressWidget;
class QLabel;

// A job run from a tab: progress goes to the tab's bar, the status to its
// label, and the cancel request is the main window's.
class JobContextGui : public JobContext {
public:
    JobContextGui(AppState& state, PercentProgressWidget* bar, QLabel* statusLabel);

    void yield() override;
    bool cancelRequested() const override;
    void requestCancel() override;
    void clearCancel() override;

protected:
    void showProgress(int percent) override;
    void showStatus(const QString& text) override;

private:
    AppState& m_state;
    PercentProgressWidget* m_bar;
    QLabel* m_label;
};
