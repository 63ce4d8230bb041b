#include "search/rangerule.h"

#include <utility>

namespace search {

bool passesOptional(double x, const Range& r)
{
    if (!r.max.empty && x > r.max.value)
        return false;
    return !(!r.min.empty && x < r.min.value);
}

bool passesFixed(double x, const Range& r)
{
    if (x > r.max.value)
        return false;
    return !(x < r.min.value);
}

std::string optionalBoundsText(const Range& r)
{
    const auto side = [](const Bound& b) { return b.empty ? std::string() : formatNumber(b.value); };
    return side(r.min) + ":" + side(r.max);
}

std::string fixedBoundsText(const Range& r)
{
    return formatNumber(r.min.value) + ":" + formatNumber(r.max.value);
}

Verdict outsideOptional(std::string criterion, double x, const Range& r)
{
    return Verdict{false, std::move(criterion), x, optionalBoundsText(r), {}};
}

Verdict outsideFixed(std::string criterion, double x, const Range& r)
{
    return Verdict{false, std::move(criterion), x, fixedBoundsText(r), {}};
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
