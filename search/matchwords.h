#pragma once

// Words the match tests use in their verdicts, shared by the four tabs.

#include <optional>
#include <string>

#include "search/verdict.h"

namespace search {

// "near" for a finite object or image, "far" for one at infinity.
inline const char* kindWord(bool finite)
{
    return finite ? "near" : "far";
}

// What a stop's aperture value gives, by the stop's kind: "diameter" ('d'),
// "back" ('z'), "front" ('p'); "no stop" without a stop.
std::string apertureKindWord(std::optional<char> stopKind);

// The rejection of a system that lacks its object or its image.
Verdict missingEnds();

} // namespace search
