// The line that says how old an answer from the index is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "cli/indexage.h"

namespace {

TEST(CliIndexAge, WholeUnitsAndTheLocalMoment)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    constexpr long long second = 1'000'000'000;
    // 2026-12-18 23:40:12 UTC
    constexpr long long then = 1'797'637'212 * second;
    struct Case {
        long long nowNs;
        const char* age;
    };
    const Case cases[] = {
        {then, "0 seconds"},
        {then + second, "1 second"},
        {then + second + 999'999'999, "1 second"},
        {then + 119 * second, "119 seconds"},
        {then + 120 * second, "2 minutes"},
        {then + 7199 * second, "119 minutes"},
        {then + 7200 * second, "2 hours"},
        {then + 47 * 3600 * second, "47 hours"},
        {then + 49 * 3600 * second, "2 days"},
        {then + 400LL * 86400 * second, "400 days"},
        // A clock behind the index's: no negative age.
        {then - 3600 * second, "0 seconds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::indexAgeLine("lib/old", then, c.nowNs),
                  std::string("answered from the index of lib/old as it stood ") + c.age +
                      " ago (2026-12-18 23:40:12 +0000)")
            << c.age;
    // A POSIX zone string: no zone database needed.
    ::setenv("TZ", "IST-5:30", 1);
    ::tzset();
    EXPECT_EQ(cli::indexAgeLine("x", then, then), "answered from the index of x as it stood 0 seconds ago "
                                                  "(2026-12-19 05:10:12 +0530)");
}

} // namespace
