#include "search/distance.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace search {

namespace {

// What lies beyond one bound, in units of the size asked for.
double beyond(double excess, double bound, double width)
{
    return excess / std::max({width, std::fabs(bound) / 10.0, distanceFloor});
}

} // namespace

std::optional<double> missDistance(const Verdict& miss)
{
    if (miss.matched)
        return 0.0;
    if (!miss.range || !std::isfinite(miss.value))
        return std::nullopt;
    const Range& r = *miss.range;
    const double x = miss.value;
    // One bound alone has no width; neither has a range turned round.
    const double width = r.min && r.max ? *r.max - *r.min : 0.0;
    double d = 0.0;
    if (r.max && x > *r.max)
        d += beyond(x - *r.max, *r.max, width);
    if (r.min && x < *r.min)
        d += beyond(*r.min - x, *r.min, width);
    // A value so large that its share overflows is as far as an infinite one.
    if (d > 0.0 && std::isfinite(d))
        return d;
    return std::nullopt;
}

std::optional<double> distance(const Evaluation& e)
{
    double sum = 0.0;
    for (const Verdict& miss : e.misses) {
        const std::optional<double> d = missDistance(miss);
        if (!d)
            return std::nullopt;
        sum += *d;
    }
    return sum;
}

std::string formatDistance(double distance)
{
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, distance, std::chars_format::general, 4);
    return std::string(buffer, result.ptr);
}

std::string describeNearness(const Evaluation& e, double distance)
{
    std::string text = formatDistance(distance) + ": ";
    if (e.matched())
        return text + describe(Verdict{});
    for (std::size_t i = 0; i < e.misses.size(); ++i)
        text += (i == 0 ? "" : "; ") + describe(e.misses[i]);
    return text;
}

} // namespace search
