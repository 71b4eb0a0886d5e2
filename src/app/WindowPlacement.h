#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class SettingsStore;

// Where the main window stood when it was last moved, kept between runs.
namespace WindowPlacement {

// Whether the user can take hold of a window at `frame` on one of the
// screens' `available` areas: enough of its title bar lies on one of them.
bool reachable(const QRect& frame, const QList<QRect>& available);

// The stored position of a window of `size`, when it is reachable on
// today's screens (a screen that has gone since must not hide the window).
std::optional<QPoint> stored(const SettingsStore& settings, const QSize& size, const QList<QRect>& available);

void store(SettingsStore& settings, const QPoint& position);

}  // namespace WindowPlacement
