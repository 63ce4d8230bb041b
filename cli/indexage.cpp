/*
 * Words the age of an index answer for the reader, relative and as a local date. Both come from
 * nanosecond counts since the epoch, cut to whole seconds.
 */
#include "cli/indexage.h"

#include <ctime>

namespace cli {
namespace {

std::string counted(std::int64_t n, const char* unit)
{
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// Whole units, the largest that keeps the number above one of the next
// smaller: 90 s is "90 seconds", 150 s "2 minutes".
std::string age(std::int64_t seconds)
{
    // Each unit starts at two of itself: 119 s stays "119 seconds", 120 s is "2 minutes", 7200 s
    // "2 hours". Division drops the rest, so only seconds can show a 1.
    constexpr std::int64_t minute = 60, hour = 60 * minute, day = 24 * hour;
    if (seconds < 2 * minute)
        return counted(seconds, "second");
    if (seconds < 2 * hour)
        return counted(seconds / minute, "minute");
    if (seconds < 2 * day)
        return counted(seconds / hour, "hour");
    return counted(seconds / day, "day");
}

std::string localTime(std::int64_t ns)
{
    const std::time_t t = static_cast<std::time_t>(ns / 1'000'000'000);
    std::tm parts{};
    // A time that cannot be converted shows as "?".
    if (!::localtime_r(&t, &parts))
        return "?";
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &parts);
    return std::string(text, n);
}

} // namespace

std::string indexAgeLine(const std::string& folder, std::int64_t refreshedNs, std::int64_t nowNs)
{
    const std::int64_t seconds = nowNs > refreshedNs ? (nowNs - refreshedNs) / 1'000'000'000 : 0;
    return "answered from the index of " + folder + " as it stood " + age(seconds) + " ago (" +
           localTime(refreshedNs) + ")";
}

} // namespace cli
