#pragma once

// The two range rules of the match tests. In both the max bound is tested
// first, both bounds are inclusive and a NaN value passes (every comparison
// with NaN is false).

#include <string>

#include "search/criteria.h"
#include "search/verdict.h"

namespace search {

// Optional bounds: a bound applies only when its field is filled.
bool passesOptional(double x, const Range& r);
// Fixed bounds: both always apply; an empty field is a bound of 0.
bool passesFixed(double x, const Range& r);
// A bound as the fixed rule reads it.
inline double fixedValue(const Bound& b)
{
    return b.value_or(0.0);
}

// The rejections the match tests return.
Verdict outsideOptional(std::string criterion, double x, const Range& r);
Verdict outsideFixed(std::string criterion, double x, const Range& r);
Verdict unmet(std::string criterion, std::string found, std::string wanted);

// "min:max" as the rule reads the range.
std::string optionalBoundsText(const Range& r);
std::string fixedBoundsText(const Range& r);

} // namespace search
