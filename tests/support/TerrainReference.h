#pragma once

#include "landscape/HeightMap.h"
#include "landscape/TerrainParameters.h"

class RandomSource;

// The terrain generator in its plainest form: every step a simple loop over
// pictures stored row by row, in the order the steps are defined, with the
// grid's extra row and column stored too. Slow and without progress, yields
// or cancelling; kept as the yardstick that the tests and the benchmark hold
// TerrainGenerator against, which must give the same bytes.
namespace TerrainReference {

void run(HeightMap& map, RandomSource& random, const TerrainParameters& parameters);

}  // namespace TerrainReference
