#pragma once

namespace io {

// Widens a single-precision value from a project file to a double rounded
// to 7 significant digits, halves away from zero (values of 1e6 or more to
// an integer), so that 0.55f becomes 0.55. The intermediate steps are
// rounded to single precision, which can leave the seventh digit one unit
// high. Magnitudes beyond the reach of a single-precision scale (below
// about 3e-33, above about 3e37) still come out finite, not NaN or
// infinity.
double roundSignificant(float x);

} // namespace io
