#pragma once

#include <QRect>

// Positions and sizes of the window are designed in twips; 15 twips make one
// pixel, Qt's high-DPI scaling does the rest.
inline constexpr int twips(int value)
{
    return value / 15;
}

inline QRect twipRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}
