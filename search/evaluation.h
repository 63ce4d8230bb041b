#pragma once

// A tab's test run to its end on one system: the verdict of every step that
// rejects it, none passed over for an earlier miss. explain gives the first
// of these; the ranking of the nearest designs (distance.h) reads them all.

#include <utility>
#include <vector>

#include "search/verdict.h"

namespace search {

struct Evaluation {
    // In the order the tab tests its criteria; empty on a match.
    std::vector<Verdict> misses;

    Evaluation() = default;
    // A test that stopped at its first miss: that miss alone, or a match.
    // Implicit, since such a verdict is an evaluation cut short.
    Evaluation(Verdict first)
    {
        if (!first.matched)
            misses.push_back(std::move(first));
    }

    bool matched() const { return misses.empty(); }
    // What explain gives: the first miss, or a match.
    Verdict first() const { return misses.empty() ? Verdict{} : misses.front(); }
};

} // namespace search
