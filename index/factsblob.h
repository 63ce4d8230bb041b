#pragma once

// A facts record as the bytes the index stores: a version byte, then every
// field in a fixed order, numbers as their exact little-endian bit
// patterns, so that a record read back gives the same verdicts and the same
// description to the last bit.

#include <optional>
#include <string>
#include <string_view>

#include "search/facts.h"

namespace fileindex {

std::string encodeFacts(const search::Facts& f);
// Empty for bytes of another version, or that are cut short or too long.
std::optional<search::Facts> decodeFacts(std::string_view bytes);

} // namespace fileindex
