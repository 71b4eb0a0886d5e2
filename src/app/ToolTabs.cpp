#include "app/ToolTabs.h"

#include "catalogue/ui/CatalogueTab.h"
#include "duplicate/ui/DuplicateTab.h"
#include "geometry/ui/OverlandTab.h"
#include "geometry/ui/TrackConnectionTab.h"
#include "landscape/ui/LandscapeTab.h"
#include "modeldb/ui/DatabaseTab.h"
#include "signals/ui/SignalTab.h"

#include <algorithm>

namespace {

struct ToolEntry {
    ToolFrameWidget* (*make)(AppState& state, Automation* automation, QWidget* parent);
    // The tool's place when start-up restores the settings, which it does in
    // the order of the sections of the settings table; 0 for a tool that
    // stores none.
    int restoreStep;
};

template <typename Tab>
ToolFrameWidget* makeTab(AppState& state, Automation*, QWidget* parent)
{
    return new Tab(state, parent);
}

template <typename Tab>
ToolFrameWidget* makeEepTab(AppState& state, Automation* automation, QWidget* parent)
{
    return new Tab(state, automation, parent);
}

// The tools in the order of their tabs.
const ToolEntry kTools[] = {
    {makeTab<OverlandTab>, 0},            // no settings
    {makeEepTab<TrackConnectionTab>, 1},  // "Gleisverb"
    {makeEepTab<DuplicateTab>, 4},        // "Kopieren"
    {makeTab<LandscapeTab>, 0},           // no settings
    {makeTab<SignalTab>, 0},              // no settings
    {makeTab<CatalogueTab>, 2},           // "Modellkatalog"
    {makeTab<DatabaseTab>, 3},            // "DB"
};

}  // namespace

ToolTabs makeToolTabs(AppState& state, Automation* automation, QWidget* parent)
{
    ToolTabs tabs;
    QList<std::pair<int, ToolFrameWidget*>> steps;
    for (const ToolEntry& tool : kTools) {
        ToolFrameWidget* frame = tool.make(state, automation, parent);
        tabs.frames.append(frame);
        steps.append({tool.restoreStep, frame});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& step : steps)
        tabs.restoreOrder.append(step.second);
    return tabs;
}
