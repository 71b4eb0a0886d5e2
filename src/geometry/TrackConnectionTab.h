#pragma once

#include "shell/ToolFrameWidget.h"

struct AppState;
class QGroupBox;
class QLabel;
class QScrollBar;

// The "Gleisverbindung" tab: two tracks and the pieces that join them.
class TrackConnectionTab : public ToolFrameWidget {
    Q_OBJECT
public:
    TrackConnectionTab(AppState& state, QWidget* parent = nullptr);

    void tabShown() override;
    // Start-up: the stored number of curve pieces.
    void restoreSettings();

    QScrollBar* curvePieces() const { return m_curvePieces; }

private:
    void curvePiecesChanged(int pieces);
    void recompute();

    AppState& m_state;
    QGroupBox* m_track1;
    QGroupBox* m_track2;
    QScrollBar* m_curvePieces;
    QLabel* m_curvePiecesLabel;
};
