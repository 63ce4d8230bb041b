#pragma once

// Small helpers for the tables of the match tests.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "search/criteria.h"
#include "search/verdict.h"

namespace tabtest {

// An empty field.
inline search::Bound none()
{
    return std::nullopt;
}
// A field holding a number.
inline search::Bound num(double v)
{
    return v;
}
// A field holding text that is not a number: filled, read as 0.
inline search::Bound letters()
{
    return 0.0;
}

inline search::Range range(search::Bound min, search::Bound max)
{
    return {min, max};
}

// A tab's criteria with those that change sets on.
template <class C, typename F>
C criteria(F change)
{
    C c;
    change(c);
    return c;
}

// The outcome a case expects: a match, or the criterion that rejects first.
struct Outcome {
    bool matched;
    const char* criterion; // "" on a match
};
inline constexpr Outcome pass{true, ""};
inline Outcome fail(const char* criterion)
{
    return {false, criterion};
}

inline void expectOutcome(const search::Verdict& v, bool boolResult, const Outcome& want,
                          const std::string& name)
{
    EXPECT_EQ(v.matched, want.matched) << name << ": " << search::describe(v);
    EXPECT_EQ(v.criterion, want.criterion) << name << ": " << search::describe(v);
    EXPECT_EQ(boolResult, v.matched) << name << ": the boolean test disagrees with the verdict";
}

} // namespace tabtest
