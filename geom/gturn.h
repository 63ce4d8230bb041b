#pragma once

#include <cmath>

namespace geom {

// Turns (x, y) about the origin by angle radians; positive turns from +x
// towards -y: (cos a x + sin a y, cos a y - sin a x).
template <typename T>
inline void turn(T& x, T& y, T angle)
{
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    const T nx = c * x + s * y;
    const T ny = c * y - s * x;
    x = nx;
    y = ny;
}

} // namespace geom
