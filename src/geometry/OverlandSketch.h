#pragma once

class QPainter;

// The sketch on the overland line frame that explains the values: the two
// masts, the two halves of the line meeting in the middle, the sag "h" and the
// distance "a". Drawn in the frame's pixels (15 twips to a pixel).
namespace OverlandSketch {

void draw(QPainter& painter);

}  // namespace OverlandSketch
