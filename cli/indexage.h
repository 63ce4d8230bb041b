#pragma once
// The line --index-only writes on standard error before its results: how
// old the answer is.

#include <cstdint>
#include <string>

namespace cli {

// "answered from the index of FOLDER as it stood 5 minutes ago
// (2026-12-18 23:40:12 +0000)": the age in whole seconds, minutes, hours or
// days, the moment in local time. A moment after now (another machine's
// clock) counts as now.
std::string indexAgeLine(const std::string& folder, std::int64_t refreshedNs, std::int64_t nowNs);

} // namespace cli
