/*
 * Builds the overland line frame and binds it to the application state.
 */
#include "geometry/OverlandTab.h"

#include "shell/AppState.h"

OverlandTab::OverlandTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Ueberlandl"), parent), m_state(state)
{
}
