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
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(quint32 seed) : m_engine(seed) {}
    double next() override { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_engine;
};

namespace Terrain {

// The integer part of (high − low + 1) × r + low for the next number r.
// Every call takes exactly one number, also when low equals high.
// low is an integer, so floor(span × r + low) = floor(span × r) + low; adding
// after the floor leaves out a rounding of the sum, and a product that is
// not added to cannot be fused into a multiply-add on any machine.
template <typename Source>
inline int RandomInt(Source& random, int low, int high)
{
    const double r = random.next();
    const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    // span × r is not negative, so its integer part is its floor.
    const qint64 value = static_cast<qint64>(span * r) + low;
    return value > high ? high : static_cast<int>(value);
}

// The largest integer not above x, for |x| below 2^52 (larger doubles are
// integers already); by conversion, which needs no library call.
inline double floorSmall(double x)
{
    const double truncated = static_cast<double>(static_cast<qint64>(x));
    return truncated - static_cast<double>(truncated > x);
}

// The nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4, −0.5 → 0).
// Worked out by hand rather than with std::nearbyint, whose result depends
// on the floating-point rounding mode of the moment; without branches on
// the fraction, which no processor can predict.
inline double Round(double x)
{
    if (!(std::fabs(x) < 0x1.0p52))
        return x;  // an integer already (or not a number)
    const qint64 below = static_cast<qint64>(floorSmall(x));
    const double fraction = x - static_cast<double>(below);  // exact
    const bool up = (fraction > 0.5) | ((fraction == 0.5) & ((below & 1) != 0));
    return static_cast<double>(below + static_cast<qint64>(up));
}

}  // namespace Terrain
