#pragma once

#include <QtGlobal>
#include <cmath>
#include <random>

// The generator's source of uniform numbers in [0, 1). Injected, so that a
// seed reproduces a map and tests can script the numbers.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// The program's pseudo-random generator. The 64-bit Mersenne Twister's
// output is fixed by the C++ standard, and the conversion to [0, 1) takes
// its top 53 bits exactly, so a seed gives the same numbers on every
// machine and with every compiler.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(quint32 seed) : m_engine(seed) {}
    double next() override { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_engine;
};

namespace Terrain {

// The integer part of (high − low + 1) × r + low for the next number r.
// Every call takes exactly one number, also when low equals high.
int RandomInt(RandomSource& random, int low, int high);

// The nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4, −0.5 → 0).
// Worked out by hand rather than with std::nearbyint, whose result depends
// on the floating-point rounding mode of the moment.
inline double Round(double x)
{
    const double below = std::floor(x);
    const double fraction = x - below;  // exact for every double
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace Terrain
