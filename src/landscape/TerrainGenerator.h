#pragma once

#include "landscape/HeightMap.h"
#include "landscape/TerrainParameters.h"
#include "support/Failure.h"

#include <functional>

class JobContext;
class RandomSource;

// Raises random mountains on a height map, smooths them, adds them to the
// terrain, adds random unevenness, lowers the border to the lowest height and
// smooths the whole terrain. A seeded random source gives the same map, byte
// for byte, on every run.
//
// The job gets the phase texts (German for the window, English for the
// command line), the progress of each phase as a count of its
// maximum, a yield every 10 mountains, columns or rows, and a cancel check
// after each of them. The settings are read before the run and again after
// every yield: that is the only time they can change, so the run sees a
// moved slider from the next mountain or cell on.
class TerrainGenerator {
public:
    // How a run ended. A failure (the working memory for the map could not
    // be had) stopped the run where it was, as a cancel does.
    struct Result {
        bool cancelled = false;
        Failure failure;

        bool finished() const { return !cancelled && !failure.failed(); }
    };
    using ParameterSource = std::function<TerrainParameters()>;

    TerrainGenerator(RandomSource& random, ParameterSource parameters);
    // With settings that do not change during the run.
    TerrainGenerator(RandomSource& random, const TerrainParameters& parameters);

    // Changes `map` in place. A cancelled run stops at once: before the
    // merge the map is unchanged; later it keeps what was done so far.
    Result run(HeightMap& map, JobContext& job);

private:
    class Run;

    RandomSource& m_random;
    ParameterSource m_parameters;
};
