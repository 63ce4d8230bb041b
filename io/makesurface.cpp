/*
 * Turns a surface's kind code into a sphere, conic or asphere, drawing its parameters from a pool
 * through the caller's cursor. Values are taken strictly in order, so surfaces sharing a cursor
 * must be made in the order their values are stored, and poolValuesTaken must count exactly what
 * makeSurface takes.
 */
#include "io/makesurface.h"

#include <cstdlib>
#include <memory>

#include "io/roundsignificant.h"
#include "vexa/orasphere.h"
#include "vexa/osurface2.h"

namespace io {

using vexa::ORAsphere;
using vexa::OSurface2;

namespace {

// Meant for |kind| of 3 or more: -5 gives 3 coefficients, while 6 and 7 both give 2, as the
// halving drops the remainder.
int coefficientCount(int kind)
{
    const int a = std::abs(kind);
    return kind < 0 ? a - 2 : a / 2 - 1;
}

// The reading phase has made sure the file's kinds fit the pool; a value
// past it still reads as 0 rather than from beyond the table.
double takePoolValue(const std::array<float, capacity::poolValues>& pool, int& cursor)
{
    const float value =
        cursor >= 0 && cursor < capacity::poolValues ? pool[static_cast<std::size_t>(cursor)] : 0.0f;
    // Moves on even outside the pool, so the cursor still advances by poolValuesTaken(kind).
    ++cursor;
    return roundSignificant(value);
}

} // namespace

int poolValuesTaken(int kind)
{
    const int a = std::abs(kind);
    if (a < 2)
        return 0;
    if (a == 2)
        return 1;
    return 2 + coefficientCount(kind); // e^2, height, coefficients
}

std::unique_ptr<OSurface2> makeSurface(double curvature, int kind,
                                       const std::array<float, capacity::poolValues>& pool, int& cursor)
{
    const int a = std::abs(kind);
    if (a < 2)
        return std::make_unique<OSurface2>(curvature, 0.0);
    const double e2 = takePoolValue(pool, cursor);
    auto base = std::make_unique<OSurface2>(curvature, e2);
    if (a == 2)
        return base;

    const double height = takePoolValue(pool, cursor);
    auto asphere = std::make_unique<ORAsphere>(*base, height, kind < 0 ? 'z' : 'u');
    const int count = coefficientCount(kind);
    asphere->coefficients.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        asphere->coefficients.push_back(takePoolValue(pool, cursor));
    return asphere;
}

} // namespace io
