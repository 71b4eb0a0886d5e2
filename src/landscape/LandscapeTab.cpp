/*
 * Hands the base class its fixed frame name and stores the state reference.
 */
#include "landscape/LandscapeTab.h"

#include "shell/AppState.h"

LandscapeTab::LandscapeTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Landschaft"), parent), m_state(state)
{
}
