#pragma once

#include <QList>

struct AppState;
class Automation;
class QWidget;
class ToolFrameWidget;

// The seven tools of the main window, made from one list (ToolTabs.cpp): a
// new tool is one line there, the window takes its tab from it.
struct ToolTabs {
    // In the order of the tabs, which is also the order of the stored "Tab".
    QList<ToolFrameWidget*> frames;
    // The same frames in the order start-up restores their settings.
    QList<ToolFrameWidget*> restoreOrder;
};

// `automation` reaches EEP's windows for the tools' EEP commands; nullptr
// where they cannot be reached.
ToolTabs makeToolTabs(AppState& state, Automation* automation, QWidget* parent);
