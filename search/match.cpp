// The one dispatch from a search's criteria to its tab's test, and the forms
// that start from a loaded system.

#include "search/match.h"

#include "search/facts.h"

namespace search {

namespace {

struct TabTest {
    const Facts& f;
    Verdict operator()(const AdvancedCriteria& c) const { return explainAdvanced(c, f); }
    Verdict operator()(const TelescopeCriteria& c) const { return explainTelescope(c, f); }
    Verdict operator()(const PhotoCriteria& c) const { return explainPhoto(c, f); }
    Verdict operator()(const MicroCriteria& c) const { return explainMicro(c, f); }
};

} // namespace

Verdict explain(const Criteria& c, const Facts& f)
{
    return std::visit(TabTest{f}, c);
}

bool match(const Criteria& c, const Facts& f)
{
    return explain(c, f).matched;
}

Verdict explain(const Criteria& c, const vexa::OSystem& s)
{
    return explain(c, computeFacts(s));
}

bool match(const Criteria& c, const vexa::OSystem& s)
{
    return explain(c, s).matched;
}

Verdict explainAdvanced(const AdvancedCriteria& c, const vexa::OSystem& s)
{
    return explainAdvanced(c, computeFacts(s));
}

Verdict explainTelescope(const TelescopeCriteria& c, const vexa::OSystem& s)
{
    return explainTelescope(c, computeFacts(s));
}

Verdict explainPhoto(const PhotoCriteria& c, const vexa::OSystem& s)
{
    return explainPhoto(c, computeFacts(s));
}

Verdict explainMicro(const MicroCriteria& c, const vexa::OSystem& s)
{
    return explainMicro(c, computeFacts(s));
}

bool matchAdvanced(const AdvancedCriteria& c, const vexa::OSystem& s)
{
    return explainAdvanced(c, s).matched;
}

bool matchTelescope(const TelescopeCriteria& c, const vexa::OSystem& s)
{
    return explainTelescope(c, s).matched;
}

bool matchPhoto(const PhotoCriteria& c, const vexa::OSystem& s)
{
    return explainPhoto(c, s).matched;
}

bool matchMicro(const MicroCriteria& c, const vexa::OSystem& s)
{
    return explainMicro(c, s).matched;
}

} // namespace search
