#pragma once

class QWidget;

// The window is laid out for the small fonts of its home platform; where the
// system's font is wider, a caption that would be cut off gets a smaller font
// instead (down to 6 points). `width` is the room the caption has, by default
// the widget's own width. Call again after the caption's text changes.
void fitCaption(QWidget* caption, int width = -1);
