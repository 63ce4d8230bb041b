#pragma once

// The outcome of a match test: whether the system matched and, when it did
// not, which criterion rejected it first, with what it was tested against.

#include <limits>
#include <optional>
#include <string>

#include "search/criteria.h"

namespace search {

struct Verdict {
    bool matched = true;
    // Short lower-case name of the first criterion that rejected the system,
    // such as "f-number" or "telescope type"; empty on a match.
    std::string criterion;
    // The value tested against a range; NaN for a condition that is no range.
    double value = std::numeric_limits<double>::quiet_NaN();
    // A range as tested, "min:max" (an optional bound left empty shows as an
    // empty side, a fixed one as the 0 it counts as); for a condition, what it
    // wanted, in a word or two.
    std::string bounds;
    // For a condition: what the system has instead; empty for a range.
    std::string found;
    // For a range missed by a matter of degree: its bounds as the rule
    // applied them (an optional bound left empty stays empty; a fixed one is
    // its number, or the 0 an empty field counts as). Empty on a match and
    // for a condition, which no nearness makes up for.
    std::optional<Range> range;
};

// "match"; "<criterion> <value> outside <bounds>" for a range;
// "<criterion> <found>, wanted <bounds>" for a condition.
std::string describe(const Verdict& v);

// A number as the descriptions write it: up to 10 significant digits, "."
// as the decimal point whatever the locale; "nan", "inf", "-inf".
std::string formatNumber(double x);

} // namespace search
