#pragma once

#include <QtGlobal>
#include <cmath>

// The arithmetic that the generator and its plain reference form share, so
// that both evaluate every value in the same order. Nothing here multiplies
// and then adds, so no compiler can fuse a multiply-add and change a
// rounding: the output for a seed is the same on every machine.
namespace TerrainKernel {

// (3 × centre + 2 × (left + right + above + below) + the four diagonals) / 15,
// in double precision without rounding.
inline double smooth(double centre, double left, double right, double above, double below, double aboveLeft,
                     double aboveRight, double belowLeft, double belowRight)
{
    const double cross = ((left + right) + above) + below;
    const double diagonals = ((aboveLeft + aboveRight) + belowLeft) + belowRight;
    return ((((centre + centre) + centre) + (cross + cross)) + diagonals) / 15.0;
}

// The same kernel on pixel values (0 to 16777215, so the sum stays below
// 2^28), rounded to the nearest integer. The sum is exact; a sum of integers
// divided by 15 is never exactly a half, so rounding to the nearest is
// floor((sum + 7) / 15), the same as Round(sum / 15).
inline quint32 smoothPixel(quint32 centre, quint32 left, quint32 right, quint32 above, quint32 below,
                           quint32 aboveLeft, quint32 aboveRight, quint32 belowLeft, quint32 belowRight)
{
    const quint32 sum =
        3 * centre + 2 * (left + right + above + below) + aboveLeft + aboveRight + belowLeft + belowRight;
    return (sum + 7) / 15;
}

// The largest n with n × n <= value, for value >= 0.
inline qint64 isqrt(qint64 value)
{
    qint64 root = static_cast<qint64>(std::sqrt(static_cast<double>(value)));
    while (root > 0 && root * root > value)
        --root;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return root;
}

// A filled ellipse, outline included, with aspect ratio aspectTenths / 10:
// up to 1 the horizontal semi-axis is the radius and the vertical one radius
// × aspect; above 1 the vertical one is the radius and the horizontal one
// radius / aspect. A pixel (dx, dy) from the centre belongs to it when
// (dx / a)² + (dy / b)² <= 1, tested exactly in integers:
//   aspect <= 1:  dx² k² + 100 dy² <= r² k²
//   aspect >  1:  dx² k² + 100 dy² <= 100 r²        (k = aspectTenths)
// An aspect of 0 has no height and draws nothing. Calls row(dy, halfWidth)
// for every row, from the top; the row covers dx = −halfWidth to halfWidth.
template <typename RowFunction>
void forEachEllipseRow(int radius, int aspectTenths, RowFunction&& row)
{
    if (aspectTenths <= 0 || radius < 0)
        return;
    const qint64 r = radius;
    const qint64 k2 = qint64(aspectTenths) * aspectTenths;
    const qint64 bound = aspectTenths <= 10 ? r * r * k2 : 100 * r * r;
    const qint64 reach = isqrt(bound / 100);
    for (qint64 dy = -reach; dy <= reach; ++dy) {
        const qint64 left = bound - 100 * dy * dy;
        row(static_cast<int>(dy), static_cast<int>(isqrt(left / k2)));
    }
}

// The same test for one pixel, for the plain form of the generator.
inline bool insideEllipse(int radius, int aspectTenths, qint64 dx, qint64 dy)
{
    if (aspectTenths <= 0 || radius < 0)
        return false;
    const qint64 r = radius;
    const qint64 k2 = qint64(aspectTenths) * aspectTenths;
    const qint64 bound = aspectTenths <= 10 ? r * r * k2 : 100 * r * r;
    return dx * dx * k2 + 100 * dy * dy <= bound;
}

}  // namespace TerrainKernel
