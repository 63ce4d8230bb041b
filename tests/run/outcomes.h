#pragma once
// The run tests' own system test, and the names of what became of a file
// for their failure messages.

#include "run/filesearch.h"
#include "search/facts.h"
#include "search/verdict.h"

namespace run::testing {

inline const char* outcomeName(FileOutcome o)
{
    switch (o) {
        case FileOutcome::Matched:
            return "Matched";
        case FileOutcome::NotMatched:
            return "NotMatched";
        case FileOutcome::Failed:
            return "Failed";
        case FileOutcome::NotCoaxial:
            return "NotCoaxial";
    }
    return "?";
}

// Matches the systems whose title starts with "yes".
inline search::Verdict titleTest(const search::Facts& system)
{
    search::Verdict v;
    v.matched = system.title.rfind("yes", 0) == 0;
    if (!v.matched)
        v.criterion = "title";
    return v;
}

} // namespace run::testing
