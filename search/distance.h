#pragma once

// How near a system comes to the criteria of a search: the rule by which
// the nearest designs are ranked when the ranges are missed.
//
// Every range criterion the system misses adds how far its value lies
// beyond the bound it crosses, divided by the size of what was asked: the
// range's width, but never less than a tenth of the crossed bound's
// magnitude, nor less than distanceFloor. So 2 mm outside 45:55 adds
// 2 / 10 = 0.2, and f/3.4 against 2.5:3.2 adds 0.2 / 0.7 = 0.29. A range
// with one bound has no width (it reaches to infinity on the other side):
// only the tenth of its bound counts, so 55 mm against "up to 50" adds
// 5 / 5 = 1. A bound of 0 on its own, or a range 0:0 (a fixed range with
// both fields empty), is measured against distanceFloor alone. A fixed
// range's empty field is the 0 the search compares with. A range with its
// minimum above its maximum, which nothing can meet, adds what lies beyond
// each bound.
//
// A match is at distance 0. A value that is NaN passes its range as it does
// in the search, so it adds nothing. A system that fails any condition that
// is not a range (the kinds of object and image, the telescope type, the
// stop position or the aperture kind, mirrors, aspheres, the telecentric
// path, the F-number's zero bounds) has no distance and is not ranked;
// neither has one whose missed value is infinite, nor one that a range
// rejects although its value lies between the bounds (the F-number's own
// comparisons do so for a negative f' or pupil).

#include <optional>
#include <string>

#include "search/evaluation.h"

namespace search {

// The least size of a range a miss is divided by, in the criterion's own
// unit (mm, degrees, micrometres, or none): a thousandth, finer than any
// bound a designer types, so that a range around 0 still weighs a miss.
inline constexpr double distanceFloor = 0.001;

// What one miss adds; empty for a miss that no nearness makes up for.
std::optional<double> missDistance(const Verdict& miss);

// The sum over the evaluation's misses: 0 for a match, empty when any miss
// has no distance.
std::optional<double> distance(const Evaluation& e);

// How both front ends write a ranked design after its path: its distance
// to 4 significant digits, then "match", or each miss in the words of
// explain, separated by "; ". For example
// "0.4857: focal length 57 outside 45:55; f-number 3.4 outside 2.5:3.2".
std::string describeNearness(const Evaluation& e, double distance);
// A distance as describeNearness writes it.
std::string formatDistance(double distance);

} // namespace search
