#pragma once

// The four tabs' match tests as they were written before the facts record:
// each walks the loaded chain itself. Kept as the reference that the tests on
// facts must agree with, verdict for verdict.

#include "search/criteria.h"
#include "search/verdict.h"

namespace vexa {
class OSystem;
}

namespace chainwalk {

search::Verdict explainAdvanced(const search::AdvancedCriteria& c, const vexa::OSystem& s);
search::Verdict explainTelescope(const search::TelescopeCriteria& c, const vexa::OSystem& s);
search::Verdict explainPhoto(const search::PhotoCriteria& c, const vexa::OSystem& s);
search::Verdict explainMicro(const search::MicroCriteria& c, const vexa::OSystem& s);

} // namespace chainwalk
