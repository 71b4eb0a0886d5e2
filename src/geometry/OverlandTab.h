/*
 * Declares a tool frame that keeps a reference to the application state.
 */
#pragma once

#include "shell/ToolFrameWidget.h"

struct AppState;

class OverlandTab : public ToolFrameWidget {
    Q_OBJECT
public:
    OverlandTab(AppState& state, QWidget* parent = nullptr);

private:
    AppState& m_state;
};
