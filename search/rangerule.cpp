#include "search/rangerule.h"

#include <utility>

namespace search {

bool passesOptional(double x, const Range& r)
{
    if (r.max && x > *r.max)
        return false;
    return !(r.min && x < *r.min);
}

bool passesFixed(double x, const Range& r)
{
    if (x > fixedValue(r.max))
        return false;
    return !(x < fixedValue(r.min));
}

std::string optionalBoundsText(const Range& r)
{
    const auto side = [](const Bound& b) { return b ? formatNumber(*b) : std::string(); };
    return side(r.min) + ":" + side(r.max);
}

std::string fixedBoundsText(const Range& r)
{
    return formatNumber(fixedValue(r.min)) + ":" + formatNumber(fixedValue(r.max));
}

Verdict outsideOptional(std::string criterion, double x, const Range& r)
{
    return Verdict{false, std::move(criterion), x, optionalBoundsText(r), {}, r};
}

Verdict outsideFixed(std::string criterion, double x, const Range& r)
{
    return Verdict{
        false, std::move(criterion), x, fixedBoundsText(r), {}, Range{fixedValue(r.min), fixedValue(r.max)}};
}

Verdict unmet(std::string criterion, std::string found, std::string wanted)
{
    Verdict v;
    v.matched = false;
    v.criterion = std::move(criterion);
    v.bounds = std::move(wanted);
    v.found = std::move(found);
    return v;
}

} // namespace search
