#pragma once

#include <array>
#include <memory>

#include "io/projecttables.h"

namespace vexa {
class OSurface2;
}

namespace io {

// How many coefficient-pool values a surface of this kind code takes.
int poolValuesTaken(int kind);

// The surface of one file record: |kind| 0 or 1 a sphere, 2 a conic, 3 or
// more an asphere ('u' form for positive codes, 'z' for negative ones).
// Takes its values from the pool at cursor and advances cursor past them.
std::unique_ptr<vexa::OSurface2>
makeSurface(double curvature, int kind, const std::array<float, capacity::poolValues>& pool, int& cursor);

} // namespace io
