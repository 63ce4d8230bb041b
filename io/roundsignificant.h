#pragma once

namespace vexa {

// Widens a single-precision value from a project file to a double rounded
// to 7 significant digits, halves away from zero (values of 1e6 or more to
// an integer), so that 0.55f becomes 0.55. The intermediate steps are
// rounded to single precision as the files' own software does, which can
// leave the seventh digit one unit high.
double roundSignificant(float x);

} // namespace vexa
