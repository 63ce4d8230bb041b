// The one dispatch from a search's criteria to its tab's test.

#include "search/match.h"

namespace search {

namespace {

struct TabTest {
    const vexa::OSystem& s;
    Verdict operator()(const AdvancedCriteria& c) const { return explainAdvanced(c, s); }
    Verdict operator()(const TelescopeCriteria& c) const { return explainTelescope(c, s); }
    Verdict operator()(const PhotoCriteria& c) const { return explainPhoto(c, s); }
    Verdict operator()(const MicroCriteria& c) const { return explainMicro(c, s); }
};

} // namespace

Verdict explain(const Criteria& c, const vexa::OSystem& s)
{
    return std::visit(TabTest{s}, c);
}

bool match(const Criteria& c, const vexa::OSystem& s)
{
    return explain(c, s).matched;
}

} // namespace search
