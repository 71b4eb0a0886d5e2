#include "landscape/TerrainRandom.h"

#include <cmath>

namespace Terrain {

int RandomInt(RandomSource& random, int low, int high)
{
    const double r = random.next();
    // low is an integer, so floor(span × r + low) = floor(span × r) + low; adding
    // after the floor leaves out a rounding of the sum, and a product that
    // is not added to cannot be fused into a multiply-add on any machine.
    const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    const int value = static_cast<int>(std::floor(span * r)) + low;
    return value > high ? high : value;
}

}  // namespace Terrain
