#pragma once

class QWidget;

// Places a window above all windows that are not topmost, or makes it an
// ordinary window again; position and size stay.
void SetOnTop(QWidget* window, bool on);
