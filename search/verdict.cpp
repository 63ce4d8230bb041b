#include "search/verdict.h"

#include <charconv>

namespace search {

std::string formatNumber(double x)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 10);
    return std::string(buffer, result.ptr);
}

std::string describe(const Verdict& v)
{
    if (v.matched)
        return "match";
    if (v.found.empty())
        return v.criterion + " " + formatNumber(v.value) + " outside " + v.bounds;
    return v.criterion + " " + v.found + ", wanted " + v.bounds;
}

} // namespace search
