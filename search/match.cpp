// The one dispatch from a search's criteria to its tab's test, and the forms
// that start from a loaded system.

#include "search/match.h"

#include "search/facts.h"
#include "search/matchwords.h"
#include "search/tabsteps.h"

#include <utility>

namespace search {

namespace {

// Runs the steps of the criteria's tab in order and hands every miss to
// onMiss, which returns whether to go on. A system without its object or
// its image has no optics to test: that is its only miss.
template <class C, class OnMiss>
void runSteps(const C& c, const Facts& f, OnMiss&& onMiss)
{
    if (!f.hasEnds) {
        onMiss(missingEnds());
        return;
    }
    for (const Step<C> step : stepsOf(c)) {
        Verdict v = step(c, f);
        if (!v.matched && !onMiss(std::move(v)))
            return;
    }
}

template <class C>
Verdict firstMiss(const C& c, const Facts& f)
{
    Verdict first;
    runSteps(c, f, [&](Verdict&& v) {
        first = std::move(v);
        return false;
    });
    return first;
}

template <class C>
Evaluation everyMiss(const C& c, const Facts& f)
{
    Evaluation e;
    runSteps(c, f, [&](Verdict&& v) {
        e.misses.push_back(std::move(v));
        return true;
    });
    return e;
}

} // namespace

Evaluation evaluate(const Criteria& c, const Facts& f)
{
    return std::visit([&](const auto& tab) { return everyMiss(tab, f); }, c);
}

Evaluation evaluate(const Criteria& c, const vexa::OSystem& s)
{
    return evaluate(c, computeFacts(s));
}

Verdict explain(const Criteria& c, const Facts& f)
{
    return std::visit([&](const auto& tab) { return firstMiss(tab, f); }, c);
}

Verdict explainAdvanced(const AdvancedCriteria& c, const Facts& f)
{
    return firstMiss(c, f);
}

Verdict explainTelescope(const TelescopeCriteria& c, const Facts& f)
{
    return firstMiss(c, f);
}

Verdict explainPhoto(const PhotoCriteria& c, const Facts& f)
{
    return firstMiss(c, f);
}

Verdict explainMicro(const MicroCriteria& c, const Facts& f)
{
    return firstMiss(c, f);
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
