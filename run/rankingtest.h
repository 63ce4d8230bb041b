#pragma once
// The test of a search that ranks the files by how near they come to its
// criteria (search/distance.h), for the command line's --closest and for
// the dialog's nearest designs when a search finds none: every step of the
// tab's test is run, and a file that no condition excludes keeps its
// distance and its misses in the result's notes, made on the worker that
// holds the system.

#include <optional>

#include "run/description.h"
#include "run/filesearch.h"
#include "search/evaluation.h"
#include "search/tabcriteria.h"

namespace run {

struct Nearness {
    double distance = 0.0;
    search::Evaluation evaluation;
    std::optional<FileDescription> description; // with describe
};

// Answers as the plain search's test does (its first miss) and keeps the
// nearness of each file that can be ranked; describe also keeps what
// describe says of it.
NotingTest rankingTest(search::Criteria criteria, bool describe);

// What rankingTest kept of a file; null for a file not ranked (excluded
// by a condition, not coaxial or unreadable).
const Nearness* nearnessOf(const FileResult& result);

// The text a ranked file's line shows after its path: "DISTANCE: match" or
// "DISTANCE: MISS; MISS" (search::describeNearness).
QString nearnessText(const Nearness& n);

} // namespace run
