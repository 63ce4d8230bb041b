#pragma once

// Which bounds each range criterion needs, so that a range that would match
// nothing is refused where it is entered (an option's value, a group's
// fields). Every criterion also refuses a min above its max. Keyed by the
// criterion's member of its tab's record; every range of the records is
// listed, and one left out throws, so a new range must say its rule here.

#include <cstddef>
#include <optional>
#include <stdexcept>

#include "search/criteria.h"

namespace search {

enum class RangeBounds {
    // An empty side sets no bound.
    Optional,
    // Both sides always apply, an empty one as a bound of 0: both must be
    // given.
    Both,
    // As Both, and neither may be 0: the F-number's bounds are divisors, and
    // a 0 rejects every system.
    BothNonZero,
};

namespace detail {

template <class Member>
struct BoundsOf {
    Member criterion;
    RangeBounds bounds;
};

template <class Member, std::size_t N>
constexpr RangeBounds lookUpBounds(const BoundsOf<Member> (&table)[N], Member criterion)
{
    for (const BoundsOf<Member>& entry : table)
        if (entry.criterion == criterion)
            return entry.bounds;
    throw std::logic_error("a range criterion without its bounds rule");
}

} // namespace detail

constexpr RangeBounds rangeBounds(std::optional<Range> AdvancedCriteria::*criterion)
{
    using A = AdvancedCriteria;
    using R = RangeBounds;
    constexpr detail::BoundsOf<std::optional<Range> A::*> table[] = {
        {&A::backFocus, R::Optional},     {&A::objectSize, R::Optional}, {&A::frontSegment, R::Both},
        {&A::imageSize, R::Both},         {&A::lenses, R::Both},         {&A::wavelengths, R::Both},
        {&A::magnification, R::Optional},
    };
    return detail::lookUpBounds(table, criterion);
}

// The back segment, the aperture and the length: their kind picks the
// quantity, not the rule.
template <class Kind>
constexpr RangeBounds rangeBounds(std::optional<KindRange<Kind>> AdvancedCriteria::*)
{
    return RangeBounds::Both;
}

constexpr RangeBounds rangeBounds(std::optional<Range> TelescopeCriteria::*)
{
    return RangeBounds::Optional;
}

constexpr RangeBounds rangeBounds(std::optional<Range> PhotoCriteria::*criterion)
{
    using P = PhotoCriteria;
    using R = RangeBounds;
    constexpr detail::BoundsOf<std::optional<Range> P::*> table[] = {
        {&P::backFocus, R::Optional},
        {&P::fNumber, R::BothNonZero},
        {&P::field, R::Optional},
    };
    return detail::lookUpBounds(table, criterion);
}

constexpr RangeBounds rangeBounds(std::optional<Range> MicroCriteria::*)
{
    return RangeBounds::Optional;
}

} // namespace search
