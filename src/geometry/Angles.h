#pragma once

#include <cmath>

// Angles in degrees, converted with the same value of pi everywhere, so that
// every tool gets the same digits for the same input.
namespace Angles {

inline constexpr double kPi = 3.14159265358979;

inline double ToRadians(double degrees)
{
    return kPi * degrees / 180.0;
}

inline double ToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

inline double sinus(double degrees)
{
    return std::sin(ToRadians(degrees));
}

inline double cosinus(double degrees)
{
    return std::cos(ToRadians(degrees));
}

}  // namespace Angles
