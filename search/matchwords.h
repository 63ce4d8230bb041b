#pragma once

// Words the match tests use in their verdicts, shared by the four tabs.

#include <string>

#include "search/verdict.h"

namespace vexa {
class OStop;
}

namespace search {

// "near" for a finite object or image, "far" for one at infinity.
inline const char* kindWord(bool finite) { return finite ? "near" : "far"; }

// What a stop's aperture value gives: "diameter" ('d'), "back" ('z'),
// "front" ('p'); "no stop" without one.
std::string apertureKindWord(const vexa::OStop* stop);

// The rejection of a system that lacks its object or its image.
Verdict missingEnds();

} // namespace search
