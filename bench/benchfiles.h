#pragma once

// The per-file benchmarks' inputs: a fixed sample of each design of the
// benchmark tree, as bytes in memory.

#include <vector>

#include "bench/designs.h"

namespace vxpbench {

// 64 files of the design, the same on every run.
const std::vector<std::vector<unsigned char>>& sampleFiles(Design design);

} // namespace vxpbench
