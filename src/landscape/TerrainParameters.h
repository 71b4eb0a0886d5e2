#pragma once

#include <QString>

// The six settings of a terrain run, with the ranges and start values of the
// tab's sliders (the command line offers the same).
struct TerrainParameters {
    int min = -1;           // lowest mountain height
    int max = 10;           // highest mountain height
    int mountains = 10;     // number of mountains
    int mountainSize = 30;  // largest mountain radius in pixels
    int smoothing = 1;      // smoothing passes
    int unevenness = 10;    // unevenness in percent

    bool operator==(const TerrainParameters&) const = default;
};

struct TerrainParameterRange {
    int low;
    int high;
};

namespace TerrainRanges {
// min stays below max: the tab couples the two sliders, the command line refuses min >= max.
inline constexpr TerrainParameterRange kMin{-10, 9};
inline constexpr TerrainParameterRange kMax{0, 100};
inline constexpr TerrainParameterRange kMountains{1, 50};
inline constexpr TerrainParameterRange kMountainSize{1, 200};
inline constexpr TerrainParameterRange kSmoothing{0, 10};
inline constexpr TerrainParameterRange kUnevenness{0, 100};
}  // namespace TerrainRanges
