#pragma once

#include <QImage>

// The explanatory pictures of the track connection calculator, numbered as
// TrackConnection::gleisverb_bild numbers them: track 1 lies in the upper
// right, track 2 in the lower left, each inside a dashed white frame; a green
// mark sits on the end to be connected (a dot for "Ende", a triangle for
// "Anfang") and red arrows lead from both ends to where their directions meet.
namespace ConnectionPictures {

inline constexpr int kFirst = 101;
inline constexpr int kLast = 104;
inline constexpr int kSize = 150;

// The picture `number` (101 to 104), 150x150 pixels, 24 bits per pixel; a
// null image for any other number.
QImage picture(int number);

}  // namespace ConnectionPictures
