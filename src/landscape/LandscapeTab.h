/*
 * A tool frame widget holding a reference to an AppState it does not own.
 */
#pragma once

#include "shell/ToolFrameWidget.h"

struct AppState;

class LandscapeTab : public ToolFrameWidget {
    Q_OBJECT
public:
    LandscapeTab(AppState& state, QWidget* parent = nullptr);

private:
    AppState& m_state;
};
