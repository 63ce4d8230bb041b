// How verdicts read, and the systems that have no optics to test.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/match.h"
#include "search/rangerule.h"
#include "tabtest.h"
#include "vexa/osystem.h"

using namespace tabtest;

TEST(Verdict, Describe)
{
    struct Case {
        const char* name;
        search::Verdict verdict;
        const char* text;
    };
    const Case cases[] = {
        {"match", search::Verdict{}, "match"},
        {"range", search::outsideFixed("f-number", 5.0, range(num(2), num(4))), "f-number 5 outside 2:4"},
        {"optional bound left empty", search::outsideOptional("focal length", 49.9, range(num(50), none())),
         "focal length 49.9 outside 50:"},
        {"fixed bound left empty reads 0", search::outsideFixed("lens count", 3, range(num(1), none())),
         "lens count 3 outside 1:0"},
        {"negative and fractional",
         search::outsideOptional("magnification", -10.25, range(num(-15), num(-10.5))),
         "magnification -10.25 outside -15:-10.5"},
        {"ten digits", search::outsideOptional("f-number", 10.0 / 3.0, range(num(4), num(8))),
         "f-number 3.333333333 outside 4:8"},
        {"infinite", search::outsideOptional("focal length", INFINITY, range(none(), num(100))),
         "focal length inf outside :100"},
        {"condition", search::unmet("object kind", "near", "far"), "object kind near, wanted far"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search::describe(c.verdict), c.text) << c.name;
    EXPECT_TRUE(std::isnan(search::unmet("aspheres", "conic", "none").value));
}

TEST(Verdict, RangeRules)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double x;
        search::Range r;
        bool optional, fixed;
    };
    const Case cases[] = {
        {"inside", 3, range(num(2), num(4)), true, true},
        {"on min", 2, range(num(2), num(4)), true, true},
        {"on max", 4, range(num(2), num(4)), true, true},
        {"below", 1.999, range(num(2), num(4)), false, false},
        {"above", 4.001, range(num(2), num(4)), false, false},
        {"both empty", 5, range(none(), none()), true, false},
        {"both empty, 0", 0, range(none(), none()), true, true},
        {"max empty", 5, range(num(2), none()), true, false},
        {"min empty", -5, range(none(), num(4)), true, false},
        {"letters read as 0", 1, range(letters(), letters()), false, false},
        {"NaN", nan, range(num(2), num(4)), true, true},
        {"infinity above", INFINITY, range(num(2), none()), true, false},
        {"minus infinity below max", -INFINITY, range(none(), num(4)), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search::passesOptional(c.x, c.r), c.optional) << c.name << ", optional";
        EXPECT_EQ(search::passesFixed(c.x, c.r), c.fixed) << c.name << ", fixed";
    }
}

// Systems the reader can make without optics (a file with no surfaces) or a
// caller without ends: every tab answers, none crashes.
TEST(Verdict, SystemsWithoutOptics)
{
    vexa::OSystem empty;
    vexa::OSystem noSurfaces;
    noSurfaces.createDefaultChain();
    const auto noSurfacesFar =
        lenstest::build(lenstest::Lens{.imageFinite = false, .surfaces = {}, .stopSurface = 0});

    using namespace search;
    AdvancedCriteria everything;
    everything.backFocus = everything.objectSize = everything.frontSegment = everything.imageSize = Range{};
    everything.aperture = KindRange<ApertureMode>{ApertureMode::Diameter, range(num(0), num(100))};
    everything.stopPosition = AperturePosition::Inside;
    everything.telecentric = Answer::No;
    everything.aspheres = AllowedAspheres::None;
    everything.length = KindRange<LengthSpan>{LengthSpan::ToImage, {}};
    everything.lenses = Range{};
    everything.mirrors = Answer::Yes;
    everything.wavelengths = range(num(0), num(1));
    everything.magnification = Range{};
    TelescopeCriteria types;
    types.type = TelescopeType::Mirror;

    EXPECT_EQ(search::explainAdvanced({}, empty).criterion, "chain");
    EXPECT_EQ(search::explainTelescope({}, empty).criterion, "chain");
    EXPECT_EQ(search::explainPhoto({}, empty).criterion, "chain");
    EXPECT_EQ(search::explainMicro({}, empty).criterion, "chain");

    // No node to walk: the default chain's stop is none, lengths are 0, every
    // paraxial value NaN and so passing.
    EXPECT_TRUE(search::matchAdvanced({}, noSurfaces));
    const search::Verdict v = search::explainAdvanced(everything, *noSurfacesFar);
    EXPECT_TRUE(v.matched) << search::describe(v);
    // The mirror telescope finds no transmitting node; the catadioptric one
    // finds neither kind.
    EXPECT_TRUE(search::matchTelescope(types, *noSurfacesFar));
    types.type = TelescopeType::MirrorLens;
    EXPECT_FALSE(search::matchTelescope(types, *noSurfacesFar));
}
