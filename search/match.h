#pragma once

// The match tests of the four search tabs: pure functions of the tab's
// criteria and the facts of a loaded system (facts.h), which is all they
// read. evaluate runs every step of the tab (tabsteps.h) and gives every
// miss; explain runs the same steps in the same order and stops at the first
// that rejects, and the boolean tests are built on explain, so one
// implementation decides all three. The forms that take a system compute its
// facts first.
//
// A system without an object or an image is rejected by every tab
// (criterion "chain"): there is no optical system to test.

#include "search/criteria.h"
#include "search/evaluation.h"
#include "search/tabcriteria.h"
#include "search/verdict.h"

namespace vexa {
class OSystem;
}

namespace search {

struct Facts;

// The test of whichever tab the criteria belong to.
Evaluation evaluate(const Criteria& c, const Facts& f);
Evaluation evaluate(const Criteria& c, const vexa::OSystem& s);
Verdict explain(const Criteria& c, const Facts& f);
bool match(const Criteria& c, const Facts& f);
Verdict explain(const Criteria& c, const vexa::OSystem& s);
bool match(const Criteria& c, const vexa::OSystem& s);

Verdict explainAdvanced(const AdvancedCriteria& c, const Facts& f);
Verdict explainTelescope(const TelescopeCriteria& c, const Facts& f);
Verdict explainPhoto(const PhotoCriteria& c, const Facts& f);
Verdict explainMicro(const MicroCriteria& c, const Facts& f);

Verdict explainAdvanced(const AdvancedCriteria& c, const vexa::OSystem& s);
Verdict explainTelescope(const TelescopeCriteria& c, const vexa::OSystem& s);
Verdict explainPhoto(const PhotoCriteria& c, const vexa::OSystem& s);
Verdict explainMicro(const MicroCriteria& c, const vexa::OSystem& s);

bool matchAdvanced(const AdvancedCriteria& c, const vexa::OSystem& s);
bool matchTelescope(const TelescopeCriteria& c, const vexa::OSystem& s);
bool matchPhoto(const PhotoCriteria& c, const vexa::OSystem& s);
bool matchMicro(const MicroCriteria& c, const vexa::OSystem& s);

} // namespace search
