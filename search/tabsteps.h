#pragma once

// The steps of the four tabs' tests: one table per tab, in the order the tab
// tests its criteria. A step gives the verdict of one criterion, a match when
// the criterion is off or met. explain, which stops at the first miss, and
// evaluate, which runs every step, both walk these tables (match.cpp), so
// one implementation decides both.

#include <span>

#include "search/criteria.h"
#include "search/verdict.h"

namespace search {

struct Facts;

template <class C>
using Step = Verdict (*)(const C& c, const Facts& f);

// The steps of the tab the criteria belong to. Every step may assume that
// the system has its object and its image.
std::span<const Step<AdvancedCriteria>> stepsOf(const AdvancedCriteria&);
std::span<const Step<TelescopeCriteria>> stepsOf(const TelescopeCriteria&);
std::span<const Step<PhotoCriteria>> stepsOf(const PhotoCriteria&);
std::span<const Step<MicroCriteria>> stepsOf(const MicroCriteria&);

} // namespace search
