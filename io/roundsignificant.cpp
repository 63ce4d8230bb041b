#include "io/roundsignificant.h"

#include <cmath>

namespace io {

namespace {

// A double result rounded to single precision.
float single(double value)
{
    return static_cast<float>(value);
}

// The same rounding with a double-precision scale, for values so small
// that the single-precision scale would overflow to infinity.
double roundSignificantTiny(float x)
{
    double m = 1.0;
    while (std::fabs(double(x) * m) < 1000000.0)
        m *= 10.0;
    const double v = double(x) * m * 10.0;
    const double w = v + (v < 0.0 ? -5.0 : 5.0);
    return std::trunc(w / 10.0) / m;
}

} // namespace

double roundSignificant(float x)
{
    if (x == 0.0f)
        return 0.0;
    if (!std::isfinite(x))
        return double(x);
    // Scale by a power of ten until seven digits stand before the point.
    float m = 1.0f;
    float t = std::fabs(x);
    while (t < 1000000.0f) {
        m = single(double(m) * 10.0);
        t = single(std::fabs(double(x) * double(m)));
    }
    if (std::isinf(m))
        return roundSignificantTiny(x); // below about 3e-33 in magnitude
    const float v = single(double(x) * double(m) * 10.0);
    if (std::isinf(v))
        return double(x); // above about 3e37: a whole number already
    const float s = v < 0.0f ? -1.0f : 1.0f;
    const float w = single(double(v) + 5.0 * double(s));
    const float u = single(double(w) / 10.0);
    // trunc rather than an integer conversion: u may exceed any integer type.
    return std::trunc(double(u)) / double(m);
}

} // namespace io
