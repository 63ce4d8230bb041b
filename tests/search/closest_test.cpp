// The distance of a design from the criteria it misses, and the ranking of
// the nearest designs, on small families of designs each varied along one
// criterion. The expected distances are worked out by hand from the rule:
// what lies beyond the crossed bound over the larger of the range's width,
// a tenth of that bound and the floor.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/distance.h"
#include "search/facts.h"
#include "search/match.h"
#include "search/nearest.h"
#include "search/rangerule.h"
#include "tabtest.h"
#include "vexa/osystem.h"

using namespace lenstest;
using namespace tabtest;
using namespace search;

namespace {

constexpr double pi = 3.141592653589793;
constexpr double tolerance = 1e-9;
const std::optional<double> excluded = std::nullopt;

std::string shown(const std::optional<double>& d)
{
    return d ? formatNumber(*d) : std::string("excluded");
}

void expectDistance(const std::optional<double>& got, const std::optional<double>& want,
                    const std::string& name)
{
    ASSERT_EQ(got.has_value(), want.has_value())
        << name << ": got " << shown(got) << ", want " << shown(want);
    if (want) {
        EXPECT_NEAR(*got, *want, tolerance) << name;
    }
}

// The designs of a family in search order, by name.
struct Design {
    const char* name;
    Lens lens;
};

struct Ranked {
    std::string name;
    double distance;
};

// What a search over the family keeps with n places: the search's own
// evaluation of each design in turn, its distance and the bounded keeper.
std::vector<Ranked> nearest(const Criteria& c, const std::vector<Design>& family, std::size_t n)
{
    Nearest<std::string> keeper(n);
    for (std::size_t i = 0; i < family.size(); ++i) {
        const std::optional<double> d = distance(evaluate(c, *build(family[i].lens)));
        if (d)
            keeper.offer(*d, static_cast<long long>(i), family[i].name);
        EXPECT_LE(keeper.size(), n);
    }
    std::vector<Ranked> ranked;
    for (auto& entry : keeper.take())
        ranked.push_back({entry.item, entry.distance});
    return ranked;
}

void expectRanking(const std::vector<Ranked>& got, const std::vector<Ranked>& want, const std::string& name)
{
    std::string gotNames, wantNames;
    for (const Ranked& r : got)
        gotNames += r.name + " ";
    for (const Ranked& r : want)
        wantNames += r.name + " ";
    ASSERT_EQ(gotNames, wantNames) << name;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i].distance, want[i].distance, tolerance) << name << ": " << want[i].name;
}

} // namespace

TEST(Distance, OneMiss)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Verdict miss;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"match", Verdict{}, 0.0},
        // 2 beyond 55, width 10 against a tenth of 55 (5.5): 2 / 10.
        {"above, the width counts", outsideOptional("focal length", 57, range(num(45), num(55))), 0.2},
        {"below, the width counts", outsideOptional("focal length", 42, range(num(45), num(55))), 0.3},
        // f/3.4 against 2.5:3.2: 0.2 over the width 0.7 (a tenth of 3.2 is less).
        {"f-number", outsideFixed("f-number", 3.4, range(num(2.5), num(3.2))), 0.2 / 0.7},
        // A narrow range: width 1, a tenth of 101 is 10.1.
        {"narrow: a tenth of the bound", outsideOptional("focal length", 111.1, range(num(100), num(101))),
         10.1 / 10.1},
        {"narrow, below: a tenth of the lower bound",
         outsideOptional("focal length", 90, range(num(100), num(101))), 10.0 / 10.0},
        // One bound: no width, a tenth of the bound alone.
        {"from 50 only", outsideOptional("focal length", 45, range(num(50), none())), 5.0 / 5.0},
        {"up to 0.5 only", outsideOptional("magnification", 0.6, range(none(), num(0.5))), 0.1 / 0.05},
        {"negative bound by its magnitude", outsideOptional("magnification", -4, range(num(-15), num(-5))),
         1.0 / 10.0},
        // Zero: the floor of a thousandth.
        {"up to 0", outsideOptional("object size", 0.5, range(none(), num(0))), 0.5 / 0.001},
        {"fixed, both fields empty: 0:0", outsideFixed("front segment", -2, range(none(), none())),
         2.0 / 0.001},
        // 2:0, turned round: 3 beyond the max 0, measured against the floor.
        {"fixed, an empty max is 0", outsideFixed("lens count", 3, range(num(2), none())), 3.0 / 0.001},
        {"turned round: beyond both bounds", outsideFixed("lens count", 4, range(num(5), num(3))),
         1.0 / 0.3 + 1.0 / 0.5},
        {"condition", unmet("object kind", "near", "far"), excluded},
        {"inside its bounds yet rejected", outsideFixed("f-number", 3, range(num(2), num(4))), excluded},
        {"infinite value", outsideOptional("focal length", INFINITY, range(none(), num(100))), excluded},
        {"NaN value", outsideOptional("focal length", nan, range(none(), num(100))), excluded},
        {"so far that the share overflows", outsideOptional("focal length", 1e308, range(none(), num(0))),
         excluded},
    };
    for (const Case& c : cases)
        expectDistance(missDistance(c.miss), c.want, c.name);
}

TEST(Distance, SumOfTheMissesAndAnyConditionExcludes)
{
    Evaluation two;
    two.misses = {outsideOptional("focal length", 57, range(num(45), num(55))),
                  outsideFixed("f-number", 3.4, range(num(2.5), num(3.2)))};
    expectDistance(distance(two), 0.2 + 0.2 / 0.7, "two ranges");
    expectDistance(distance(Evaluation{}), 0.0, "a match");
    Evaluation withCondition = two;
    withCondition.misses.push_back(unmet("mirrors", "a reflecting node", "no mirrors"));
    expectDistance(distance(withCondition), excluded, "two ranges and a condition");
}

namespace {

// A thin objective of focal length f at infinity with F-number k and full
// field fullField (degrees): its stop's semi-diameter is f / 2k.
Lens objective(double f, double k, double fullField)
{
    return Lens{
        .objectSize = fullField / 2.0 * pi / 180.0, .surfaces = thinLens(f, 0.0), .aperture = f / (2.0 * k)};
}

} // namespace

// The photographic tab asked for 45:55 mm, f/2.5 to f/3.2 and 40 to 50
// degrees; each design misses along one criterion, or a few.
TEST(Closest, PhotographicFamily)
{
    Lens noStop = objective(50, 2.8, 46);
    noStop.stop = StopKind::NoStop; // no pupil: the F-number is NaN
    Lens finiteObject = objective(50, 2.8, 46);
    finiteObject.objectFinite = true;
    finiteObject.objectPosition = -1000.0;
    Lens farImage = objective(50, 2.8, 46);
    farImage.imageFinite = false;
    const std::vector<Design> family = {
        {"match", objective(50, 2.8, 46)},     {"f57", objective(57, 2.8, 46)},
        {"k3.4", objective(50, 3.4, 46)},      {"2w54", objective(50, 2.8, 54)},
        {"finite-object", finiteObject},       {"no-stop", noStop},
        {"f57-k3.4", objective(57, 3.4, 46)},  {"f42", objective(42, 2.8, 46)},
        {"f57-again", objective(57, 2.8, 46)}, {"far-image", farImage},
        {"k2.2-2w30", objective(50, 2.2, 30)},
    };
    PhotoCriteria c;
    c.backFocus = range(num(45), num(55));
    c.fNumber = range(num(2.5), num(3.2));
    c.field = range(num(40), num(50));

    // By hand: f' 2 beyond 55 over the width 10; k 0.2 beyond 3.2 over 0.7;
    // 2w 4 beyond 50 over 10; f' 3 below 45 over 10; k 0.3 below 2.5 over
    // 0.7 and 2w 10 below 40 over 10.
    const std::vector<Ranked> all = {
        {"match", 0.0},
        {"no-stop", 0.0},
        {"f57", 0.2},
        {"f57-again", 0.2},
        {"k3.4", 0.2 / 0.7},
        {"f42", 0.3},
        {"2w54", 0.4},
        {"f57-k3.4", 0.2 + 0.2 / 0.7},
        {"k2.2-2w30", 0.3 / 0.7 + 1.0},
    };
    expectRanking(nearest(c, family, 20), all, "every design");
    // Fewer places: the nearest only, and of the two at 0.2 the first found.
    expectRanking(nearest(c, family, 3), {all[0], all[1], all[2]}, "three places");
    expectRanking(nearest(c, family, 1), {all[0]}, "one place");
    expectRanking(nearest(c, family, 0), {}, "no place");
}

// The advanced tab with a range from one bound only, fixed bounds and the
// conditions beside them: f' from 90, 1 to 2 lenses, wavelengths 0.45 to
// 0.65 um, no mirrors, no aspheres.
TEST(Closest, AdvancedFamily)
{
    std::vector<Surface> threeInContact; // 1/90 = 3/270
    for (int i = 0; i < 3; ++i)
        for (const Surface& s : thinLens(270.0, 0.0))
            threeInContact.push_back(s);
    std::vector<Surface> folded = thinLens(90.0, 20.0);
    folded.push_back(mirror(0.0, -100.0));
    std::vector<Surface> conic = thinLens(90.0, 0.0);
    conic[0].eccentricitySquared = 0.5;

    const auto lens = [](std::vector<Surface> s, std::vector<double> w = {0.55}) {
        return Lens{.objectSize = 0.1, .surfaces = std::move(s), .wavelengths = std::move(w)};
    };
    const std::vector<Design> family = {
        {"f81", lens(thinLens(81.0, 0.0))},
        {"three-lenses", lens(threeInContact)},
        {"folded", lens(folded)},
        {"red", lens(thinLens(90.0, 0.0), {0.70, 0.80})},
        {"conic", lens(conic)},
        {"match", lens(thinLens(95.0, 0.0), {0.48, 0.55, 0.70})},
        {"f72-red", lens(thinLens(72.0, 0.0), {0.70, 0.80})},
    };
    AdvancedCriteria c;
    c.backFocus = range(num(90), none());
    c.aspheres = AllowedAspheres::None;
    c.lenses = range(num(1), num(2));
    c.mirrors = Answer::No;
    c.wavelengths = range(num(0.45), num(0.65));

    // By hand: f' 9 below 90 over a tenth of 90; 3 lenses 1 beyond 2 over
    // the width 1; the shortest wavelength 0.05 beyond 0.65 over the width
    // 0.2; f' 18 below 90 over 9, and 0.25 for the wavelengths.
    const std::vector<Ranked> want = {
        {"match", 0.0}, {"f81", 1.0}, {"three-lenses", 1.0}, {"red", 0.25}, {"f72-red", 2.25},
    };
    expectRanking(nearest(c, family, 10), {want[0], want[3], want[1], want[2], want[4]}, "every design");
}

// Each condition that is no range excludes the design, whatever ranges it
// misses beside it.
TEST(Closest, ConditionsExclude)
{
    std::vector<Surface> kepler = thinLens(100.0, 110.0);
    for (const Surface& s : thinLens(10.0, 0.0))
        kepler.push_back(s);
    const Lens telescope{
        .objectSize = 0.02, .imageFinite = false, .surfaces = kepler, .stopValueKind = 'p', .aperture = 25.0};
    const Lens photo{.objectSize = 0.1, .surfaces = thinLens(100.0, 0.0), .aperture = 10.0};
    Lens finiteObject = photo;
    finiteObject.objectFinite = true;
    finiteObject.objectPosition = -500.0;
    Lens conic = photo;
    conic.surfaces[0].eccentricitySquared = 0.5;
    Lens gaussPlane = photo;
    gaussPlane.paraxialPlane = false;
    const Range missedBackFocus = range(num(1000), none());

    struct Case {
        const char* name;
        Criteria criteria;
        Lens lens;
        const char* condition;
    };
    const Case cases[] = {
        {"telescope type", criteria<TelescopeCriteria>([&](auto& c) {
             c.magnification = range(num(5), num(15));
             c.type = TelescopeType::Mirror;
         }),
         telescope, "telescope type"},
        {"photo: object kind", criteria<PhotoCriteria>([&](auto& c) { c.backFocus = missedBackFocus; }),
         finiteObject, "object kind"},
        {"photo: F-number bounds of 0", criteria<PhotoCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.fNumber = range(num(2), none());
         }),
         photo, "f-number"},
        {"micro: aperture kind", criteria<MicroCriteria>([&](auto& c) {
             c.field = range(num(100), none());
             c.aperture = range(num(0.1), none());
         }),
         finiteObject, "aperture kind"},
        {"advanced: image kind", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.image = Distance::Far;
         }),
         photo, "image kind"},
        {"advanced: back segment reference", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.backSegment = KindRange<BackSegmentFrom>{BackSegmentFrom::Gauss, range(num(0), num(1))};
         }),
         gaussPlane, "back segment reference"},
        {"advanced: aperture kind", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.aperture = KindRange<ApertureMode>{ApertureMode::Front, range(num(0), num(1))};
         }),
         photo, "aperture kind"},
        {"advanced: stop position", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.aperture = KindRange<ApertureMode>{ApertureMode::Diameter, range(num(0), num(100))};
             c.stopPosition = AperturePosition::Behind;
         }),
         photo, "stop position"},
        {"advanced: telecentric, its tolerance", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.telecentric = Answer::Yes;
         }),
         photo, "telecentric path"},
        {"advanced: not telecentric", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.telecentric = Answer::No;
         }),
         photo, "telecentric path"},
        {"advanced: aspheres", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.aspheres = AllowedAspheres::None;
         }),
         conic, "aspheres"},
        {"advanced: mirrors", criteria<AdvancedCriteria>([&](auto& c) {
             c.backFocus = missedBackFocus;
             c.mirrors = Answer::Yes;
         }),
         photo, "mirrors"},
    };
    for (const Case& c : cases) {
        const Evaluation e = evaluate(c.criteria, *build(c.lens));
        bool named = false;
        for (const Verdict& v : e.misses)
            named = named || (v.criterion == c.condition && !v.range);
        EXPECT_TRUE(named) << c.name << ": the condition is not among the misses";
        expectDistance(distance(e), excluded, c.name);
    }
}

TEST(Closest, Words)
{
    Evaluation two;
    two.misses = {outsideOptional("focal length", 57, range(num(45), num(55))),
                  outsideFixed("f-number", 3.4, range(num(2.5), num(3.2)))};
    struct Case {
        const char* name;
        Evaluation evaluation;
        double distance;
        const char* text;
    };
    const Case cases[] = {
        {"match", Evaluation{}, 0.0, "0: match"},
        {"two misses, four digits", two, 0.2 + 0.2 / 0.7,
         "0.4857: focal length 57 outside 45:55; f-number 3.4 outside 2.5:3.2"},
        {"large", Evaluation{outsideOptional("object size", 12.5, range(none(), num(0)))}, 12500.0,
         "1.25e+04: object size 12.5 outside :0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describeNearness(c.evaluation, c.distance), c.text) << c.name;
}

TEST(Closest, KeepsOnlyWhatItWouldKeep)
{
    Nearest<int> keeper(2);
    EXPECT_TRUE(keeper.keeps(5.0, 0));
    keeper.offer(5.0, 0, 0);
    keeper.offer(1.0, 1, 1);
    EXPECT_FALSE(keeper.keeps(5.0, 2)) << "a tie with the farthest comes later in search order";
    EXPECT_FALSE(keeper.keeps(7.0, 3));
    EXPECT_TRUE(keeper.keeps(4.0, 4));
    keeper.offer(5.0, 2, 2);
    keeper.offer(4.0, 4, 4);
    std::vector<int> items;
    for (const auto& e : keeper.take())
        items.push_back(e.item);
    EXPECT_EQ(items, (std::vector<int>{1, 4}));
    EXPECT_EQ(keeper.size(), 0u);
    EXPECT_FALSE(Nearest<int>(0).keeps(0.0, 0));
}
