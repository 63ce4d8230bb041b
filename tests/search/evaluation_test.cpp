// The evaluation that runs every step of a tab: each miss in the tab's order,
// the first of them what explain gives, and the bounds a range miss carries.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/facts.h"
#include "search/match.h"
#include "tabtest.h"
#include "vexa/osystem.h"

using namespace lenstest;
using namespace tabtest;
using namespace search;

namespace {

// f' = 100 in air at infinity, stop on the lens with a semi-diameter of 15
// (D = 30, k = 3.33), half field 0.4 rad (2w = 45.8 degrees).
Lens photoLens()
{
    // The cases below lean on these numbers: 100 misses a focal length of at most 90, 3.33 misses
    // an f-number of 4 to 8, and 45.8 degrees misses a field of at least 50.
    return Lens{.objectSize = 0.4, .surfaces = thinLens(100.0, 0.0), .aperture = 15.0};
}

// A Keplerian telescope of -10x: two thin lenses 110 apart, front aperture.
Lens kepler()
{
    // The gap of 110 is the sum of the two focal lengths, 100 + 10, so parallel light leaves
    // parallel. Another gap would bring the image to a finite distance and contradict imageFinite
    // = false below.
    std::vector<Surface> s = thinLens(100.0, 110.0);
    for (const Surface& e : thinLens(10.0, 0.0))
        s.push_back(e);
    return Lens{
        .objectSize = 0.02, .imageFinite = false, .surfaces = s, .stopValueKind = 'p', .aperture = 25.0};
}

// Takes the lens by value, so the change touches only this copy and a case can vary a stock lens
// within an initializer.
template <typename F>
Lens changed(Lens l, F change)
{
    change(l);
    return l;
}

// Joins the criteria in the order of the misses, so one string comparison checks both which rules
// failed and their order. A match gives the empty string.
std::string names(const std::vector<Verdict>& misses)
{
    std::string s;
    for (const Verdict& v : misses)
        s += (s.empty() ? "" : ", ") + v.criterion;
    return s;
}

} // namespace

TEST(Evaluation, EveryMissInTheTabsOrderAndExplainIsTheFirst)
{
    // Wrong at both ends for the photo tab, but for the micro tab only at the image, since a near
    // object is what that tab wants.
    const Lens finiteObjectFarImage = changed(photoLens(), [](Lens& l) {
        l.objectFinite = true;
        l.objectPosition = -300.0;
        l.imageFinite = false;
    });
    struct Case {
        const char* name;
        Criteria criteria;
        Lens lens;
        const char* misses; // the criteria, in order
    };
    const Case cases[] = {
        {"photo: a match", criteria<PhotoCriteria>([&](auto& c) { c.backFocus = range(num(90), num(110)); }),
         photoLens(), ""},
        {"photo: every range", criteria<PhotoCriteria>([&](auto& c) {
             c.backFocus = range(none(), num(90));
             c.fNumber = range(num(4), num(8));
             c.field = range(num(50), none());
         }),
         photoLens(), "focal length, f-number, field of view"},
        {"photo: the kinds, then the ranges after them", criteria<PhotoCriteria>([&](auto& c) {
             // No focal length here comes near -1e9, so this range is bound to miss and shows that
             // the ranges still run after both kinds have failed.
             c.backFocus = range(none(), num(-1e9));
             c.field = range(num(50), none());
         }),
         finiteObjectFarImage, "image kind, object kind, focal length, field of view"},
        {"telescope: type between two ranges", criteria<TelescopeCriteria>([&](auto& c) {
             // The range holds +10 but the telescope has -10, and a miss is expected: the sign
             // counts. The field is 2 x 0.02 rad = 2.3 degrees, below the 3 asked for.
             c.magnification = range(num(5), num(15));
             c.type = TelescopeType::Mirror;
             c.field = range(num(3), none());
         }),
         kepler(), "magnification, telescope type, field of view"},
        {"micro: the kinds",
         criteria<MicroCriteria>([&](auto& c) { c.magnification = range(num(-1e9), num(1e9)); }),
         finiteObjectFarImage, "image kind"},
        {"micro: a far object, then the field",
         criteria<MicroCriteria>([&](auto& c) { c.field = range(num(1), none()); }), photoLens(),
         "object kind, object field"},
        {"advanced: a condition and ranges", criteria<AdvancedCriteria>([&](auto& c) {
             // The lens has f' = 100, a far object, one lens and no mirror, so all four criteria
             // fail.
             c.backFocus = range(num(200), none());
             c.object = Distance::Near;
             c.lenses = range(num(2), num(3));
             c.mirrors = Answer::Yes;
         }),
         photoLens(), "focal length, object kind, lens count, mirrors"},
    };
    for (const Case& c : cases) {
        const auto system = build(c.lens);
        // One record serves both evaluate and explain, so a difference between them can't come
        // from the facts.
        const Facts facts = computeFacts(*system);
        const Evaluation e = evaluate(c.criteria, facts);
        EXPECT_EQ(names(e.misses), c.misses) << c.name;
        EXPECT_EQ(e.matched(), std::string(c.misses).empty()) << c.name;

        const Verdict first = explain(c.criteria, facts);
        // Also called when nothing was missed, as in the first case, where it must equal the
        // verdict explain gives for a match.
        const Verdict fromEvaluation = e.first();
        EXPECT_EQ(describe(first), describe(fromEvaluation)) << c.name;
        EXPECT_EQ(first.criterion, fromEvaluation.criterion) << c.name;
        EXPECT_EQ(first.range, fromEvaluation.range) << c.name;
        // This call starts from the system instead of the facts, so it checks that route to the
        // same answer as well.
        EXPECT_EQ(match(c.criteria, *system), e.matched()) << c.name;
    }
}

TEST(Evaluation, WithoutEndsTheOnlyMissIsTheChain)
{
    const vexa::OSystem empty;
    // The focal length range would add a miss of its own if evaluation went on past the broken
    // chain; the other tabs have no criteria set and must still report it.
    const Criteria all[] = {criteria<AdvancedCriteria>([&](auto& c) { c.backFocus = range(num(1), num(2)); }),
                            TelescopeCriteria{}, PhotoCriteria{}, MicroCriteria{}};
    for (const Criteria& c : all) {
        const Evaluation e = evaluate(c, empty);
        EXPECT_EQ(names(e.misses), "chain") << "tab " << c.index();
    }
}

// A range miss carries the bounds the rule compared with; a condition none.
TEST(Evaluation, RangeMissesCarryTheBoundsAsApplied)
{
    struct Case {
        const char* name;
        Criteria criteria;
        Lens lens;
        // Empty for a condition, which is different from a range whose two sides are empty.
        std::optional<Range> bounds;
    };
    // Each case is built to miss exactly once. With one lens against a minimum of 2, the lens
    // count misses below, and its empty maximum is reported as 0, not as a limit that was broken.
    const Case cases[] = {
        {"optional: an empty side stays empty",
         criteria<PhotoCriteria>([&](auto& c) { c.backFocus = range(none(), num(90)); }), photoLens(),
         range(none(), num(90))},
        {"fixed: an empty side is 0",
         criteria<AdvancedCriteria>([&](auto& c) { c.lenses = range(num(2), none()); }), photoLens(),
         range(num(2), num(0))},
        {"fixed: the F-number", criteria<PhotoCriteria>([&](auto& c) { c.fNumber = range(num(4), num(8)); }),
         photoLens(), range(num(4), num(8))},
        {"condition", PhotoCriteria{}, changed(photoLens(), [](Lens& l) { l.imageFinite = false; }),
         std::nullopt},
        {"the telecentric tolerance is a condition",
         criteria<AdvancedCriteria>([&](auto& c) { c.telecentric = Answer::Yes; }), photoLens(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The built system lives only until the end of this statement; the checks below read
        // nothing but the evaluation.
        const Evaluation e = evaluate(c.criteria, *build(c.lens));
        // Must be an ASSERT, because the next line reads misses[0]. A failure ends the whole test,
        // so later cases don't run.
        ASSERT_EQ(e.misses.size(), 1u) << c.name << ": " << names(e.misses);
        EXPECT_EQ(e.misses[0].range, c.bounds) << c.name << ": " << describe(e.misses[0]);
    }
}
