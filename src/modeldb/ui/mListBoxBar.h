#pragma once

class QListWidget;

// Lets the list scroll sideways far enough for its widest entry, plus the
// width of a vertical scroll bar, so that the end of every entry can be read.
// Returns that width in pixels.
int SetHorizontalExtent(QListWidget* list);
