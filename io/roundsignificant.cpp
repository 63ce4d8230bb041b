#include "io/roundsignificant.h"

#include <cmath>

namespace vexa {

namespace {

// A double result rounded to single precision.
float single(double value)
{
    return static_cast<float>(value);
}

} // namespace

double roundSignificant(float x)
{
    if (x == 0.0f)
        return 0.0;
    // Scale by a power of ten until seven digits stand before the point.
    // The scale overflows to infinity for the tiniest values, which ends
    // the loop as well.
    float m = 1.0f;
    float t = std::fabs(x);
    while (t < 1000000.0f) {
        m = single(double(m) * 10.0);
        t = single(std::fabs(double(x) * double(m)));
    }
    const float v = single(double(x) * double(m) * 10.0);
    const float s = v < 0.0f ? -1.0f : 1.0f;
    const float w = single(double(v) + 5.0 * double(s));
    const float u = single(double(w) / 10.0);
    // trunc rather than an integer conversion: u may exceed any integer type.
    return std::trunc(double(u)) / double(m);
}

} // namespace vexa
