// The match tests on a record of facts against the chain walks they
// replace: over many generated systems (built by hand, written as project
// files and read back, random project files, the sample library) and many
// criteria per tab, both must give the same verdict, field for field.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chainwalk/chainwalk.h"
#include "io/projectreader.h"
#include "lensbuilder.h"
#include "lensfile.h"
#include "search/facts.h"
#include "search/match.h"
#include "tests/support/vxpwriter.h"
#include "vexa/osystem.h"

namespace {

using namespace search;

// Owns its system; the name goes into failure messages, so that a failing case can be found again.
struct Sample {
    std::string name;
    std::unique_ptr<vexa::OSystem> system;
};

// One seeded generator behind all the draws, so a run can be repeated. Each draw moves the
// sequence on: adding, removing or reordering one changes everything drawn after it.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : m_gen(seed) {}
    bool coin(double p = 0.5) { return std::bernoulli_distribution(p)(m_gen); }
    // Gives 0 to n - 1, so pick(3) is 0, 1 or 2. n must be at least 1, as the distribution needs a
    // lower end no greater than its upper one.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_gen); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_gen); }

private:
    std::mt19937 m_gen;
};

// Mixes ordinary surfaces with special ones: flat, reversed, conic and higher order. Each property
// is drawn on its own, so they also occur together.
lenstest::Surface randomSurface(Draw& d, bool last)
{
    lenstest::Surface s;
    s.curvature = d.coin(0.15) ? 0.0 : d.uniform(-0.05, 0.05);
    // Nothing follows the last surface, so it gets no thickness.
    s.thickness = last ? 0.0 : d.uniform(0.0, 30.0);
    s.index = d.coin(0.5) ? 1.0 : d.uniform(1.4, 1.9);
    s.direction = d.coin(0.15) ? -1 : +1;
    // The thickness takes the sign of the direction, so 12 becomes -12 for a surface with
    // direction -1. The direction isn't carried over: the next surface draws its own.
    if (s.direction < 0)
        s.thickness = -s.thickness;
    s.eccentricitySquared = d.coin(0.15) ? d.uniform(-2.0, 1.0) : 0.0;
    s.higherOrder = d.coin(0.1);
    return s;
}

// Draws a whole lens, degenerate ones included: no surfaces, no stop, zero aperture or no
// wavelengths, so that both sides of the comparison have to deal with them.
lenstest::Lens randomLens(Draw& d)
{
    lenstest::Lens lens;
    lens.objectFinite = d.coin();
    lens.objectPosition = d.coin(0.2) ? 0.0 : d.uniform(-500.0, 0.0);
    // A finite object has a height, one at infinity a half field angle in radians, hence the much
    // smaller range of 0.5 to either side.
    lens.objectSize = lens.objectFinite ? d.uniform(-20.0, 20.0) : d.uniform(-0.5, 0.5);
    lens.imageFinite = d.coin(0.6);
    lens.imageDistance = d.uniform(-10.0, 200.0);
    lens.paraxialPlane = d.coin(0.7);
    lens.imageSize = d.uniform(-30.0, 30.0);
    const int count = d.pick(7); // 0 to 6 surfaces
    for (int i = 0; i < count; ++i)
        lens.surfaces.push_back(randomSurface(d, i + 1 == count));
    // Out of ten equally likely values, 0 means no stop and 1 the entrance pupil; the other eight
    // give an aperture stop, the kind that uses the surface number and offset below.
    const int stop = d.pick(10);
    lens.stop = stop == 0   ? lenstest::StopKind::NoStop
                : stop == 1 ? lenstest::StopKind::EntrancePupil
                            : lenstest::StopKind::ApertureStop;
    // Gives 0 to count, both included. Without surfaces it is 0 and no draw is used up.
    lens.stopSurface = count == 0 ? 0 : d.pick(count + 1);
    lens.stopOffset = d.coin(0.3) ? d.uniform(-5.0, 5.0) : 0.0;
    // Picks one of the four letters; the index stops at 3, so the literal's closing null is never
    // taken.
    lens.stopValueKind = "dzpq"[d.pick(4)];
    // Zero is drawn on purpose now and then, since the F-number divides by twice the aperture.
    lens.aperture = d.coin(0.1) ? 0.0 : d.uniform(0.01, 40.0);
    const int waves = d.pick(4);
    // Drops the list the lens starts with; otherwise a draw of 0 waves would not give an empty
    // list.
    lens.wavelengths.clear();
    for (int i = 0; i < waves; ++i)
        lens.wavelengths.push_back(d.uniform(0.35, 1.1));
    return lens;
}

// A project file with header fields the lens builder never writes (field on
// the image side, angle kinds, aperture codes, sections, decentring).
vxpfixture::VxpProject randomProject(Draw& d)
{
    // Starts from the sample doublet in 30 percent of cases, else from a blank project. The header
    // fields below are overwritten either way; the doublet's surfaces may survive.
    vxpfixture::VxpProject p = d.coin(0.3) ? vxpfixture::sampleDoublet() : vxpfixture::VxpProject{};
    p.title = "random";
    // pick(3) - 1 gives -1, 0 or 1, so these flags also take a negative value and not just 0 and
    // 1.
    p.objectNear = static_cast<std::int16_t>(d.pick(3) - 1);
    p.imageNear = static_cast<std::int16_t>(d.pick(3) - 1);
    p.objectAngleKind = static_cast<std::int16_t>(d.pick(3));
    p.imageAngleKind = static_cast<std::int16_t>(d.pick(3));
    p.imagePlaneMode = static_cast<std::int16_t>(d.pick(3) - 1);
    p.apertureKind = static_cast<std::int16_t>(d.pick(5) - 2);
    p.fieldSide = static_cast<std::int16_t>(d.pick(2));
    p.objectPosition = d.uniform(-300.0, 10.0);
    p.imageDistance = d.uniform(-10.0, 150.0);
    p.apertureValue = d.uniform(0.0, 30.0);
    p.fieldValue = d.uniform(-1.0, 1.0);
    p.stopOffset = d.coin(0.3) ? d.uniform(-3.0, 3.0) : 0.0;
    // A blank project must get surfaces here, because the decentring below writes to surfaces[0].
    // A doublet keeps its own half of the time.
    if (p.surfaces.empty() || d.coin(0.5)) {
        const int count = 1 + d.pick(5);
        p.surfaces.clear();
        // Media and wavelengths are replaced along with the surfaces, which refer to media by
        // number. Each medium has three indices, one for each of the three wavelengths.
        p.media = {
            {{1.0, 1.0, 1.0}, ' ', "AIR"}, {{1.52, 1.53, 1.51}, ' ', "K8"}, {{1.72, 1.74, 1.70}, ' ', "F1"}};
        p.wavelengths = {0.55f, 0.48f, 0.65f};
        for (int i = 0; i < count; ++i) {
            // Numbers run from 1 to 3 for the three media above. The sign is flipped for some, so
            // 2 may become -2, and 0 is never drawn.
            auto medium = static_cast<std::int16_t>(1 + d.pick(3));
            if (d.coin(0.15))
                medium = static_cast<std::int16_t>(-medium);
            p.surfaces.emplace_back(d.uniform(-0.04, 0.04), d.uniform(0.0, 20.0), medium,
                                    static_cast<std::int16_t>(d.coin(0.2) ? d.pick(9) - 4 : 0));
        }
    }
    // Usually 0 up to the number of surfaces, but 99 in a tenth of the files, far past the 1 to 5
    // surfaces drawn above.
    p.stopSurface =
        static_cast<std::int16_t>(d.coin(0.1) ? 99 : d.pick(static_cast<int>(p.surfaces.size()) + 1));
    if (d.coin(0.2))
        p.aspheric.emplace().pool = {0.5f, 10.0f, 1e-5f, -2e-7f, -1.0f, 12.0f};
    if (d.coin(0.1)) {
        auto& dec = p.decentring.emplace();
        dec.objectShift = {1.0, 0.5, 5.0};
        dec.stopShift = {0.0, 0.0, 2.0};
        p.surfaces[0].decentreX = 0.25;
    }
    return p;
}

// Reads a project from memory, or gives null if the reader throws a standard exception. The system
// it was filling is then thrown away, so no half-read one gets into the samples.
std::unique_ptr<vexa::OSystem> readBytes(const std::vector<unsigned char>& bytes)
{
    auto s = std::make_unique<vexa::OSystem>();
    try {
        io::ProjectReader().read(s.get(), bytes.data(), bytes.size());
    } catch (const std::exception&) {
        return nullptr;
    }
    return s;
}

// Collects the systems to compare in a fixed order: built lenses, some of them again by way of a
// file, random projects, the library and an empty system.
std::vector<Sample> samples()
{
    std::vector<Sample> out;
    Draw d(20240611);
    for (int i = 0; i < 600; ++i) {
        const lenstest::Lens lens = randomLens(d);
        out.push_back({"built lens " + std::to_string(i), lenstest::build(lens)});
        // Every third lens, 200 of the 600, is also written and read back, so the same design is
        // tested as the reader sets it up. Files the reader refuses are left out.
        if (i % 3 == 0)
            if (auto s = readBytes(vxpfixture::writeVxp(lenstest::toProject(lens))))
                out.push_back({"lens file " + std::to_string(i), std::move(s)});
    }
    for (int i = 0; i < 400; ++i)
        if (auto s = readBytes(vxpfixture::writeVxp(randomProject(d))))
            out.push_back({"project file " + std::to_string(i), std::move(s)});
    // Throws if the directory is missing, which fails the test instead of quietly skipping the
    // library. The order of the entries is not specified, so the criteria drawn for these systems
    // can differ between machines.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VXP_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".vxp")
            continue;
        auto s = std::make_unique<vexa::OSystem>();
        try {
            io::ProjectReader().read(s.get(), entry.path().string());
        } catch (const std::exception&) {
            // An unreadable example is passed over; this test compares verdicts and does not judge
            // the reader.
            continue;
        }
        out.push_back({entry.path().filename().string(), std::move(s)});
    }
    out.push_back({"empty system", std::make_unique<vexa::OSystem>()});
    return out;
}

// A bound near one of the system's own values, so that both sides of every
// comparison are reached; now and then empty, zero, NaN or infinite.
class BoundDraw {
public:
    // Keeps a reference to the generator, which must outlive this object, and needs at least one
    // near value, since bound() picks from the list.
    BoundDraw(Draw& d, std::vector<double> near) : m_d(d), m_near(std::move(near)) {}

    Bound bound()
    {
        // Of ten equal chances, two leave the side empty, one gives zero, one NaN or infinity, one
        // a value from a wide span, and the remaining five a value near one of the system's own.
        switch (m_d.pick(10)) {
            case 0:
            case 1:
                return std::nullopt;
            case 2:
                return 0.0;
            case 3:
                return m_d.coin() ? std::numeric_limits<double>::quiet_NaN()
                                  : std::numeric_limits<double>::infinity();
            case 4:
                return m_d.uniform(-1000.0, 1000.0);
            default: {
                const double v = m_near[static_cast<std::size_t>(m_d.pick(static_cast<int>(m_near.size())))];
                // A near value can itself be infinite or NaN, such as an F-number at zero
                // aperture. It is replaced by 1 so that special bounds stay as rare as case 3
                // makes them.
                const double exact = std::isfinite(v) ? v : 1.0;
                // The exact value tests the edge of a comparison, where equality decides.
                // Otherwise it is scaled and shifted: 100 gives a bound between 49 and 151, and a
                // value of 0 still moves by up to 1.
                return m_d.coin(0.3) ? exact : exact * m_d.uniform(0.5, 1.5) + m_d.uniform(-1.0, 1.0);
            }
        }
    }

    Range range()
    {
        Range r{bound(), bound()};
        // Most reversed ranges are put in order, or too few systems would match; one in five stays
        // reversed to test that case too. A NaN on either side compares false and is never
        // swapped.
        if (r.min && r.max && *r.min > *r.max && m_d.coin(0.8))
            std::swap(r.min, r.max);
        return r;
    }

    // Sets a criterion in only 40 percent of cases. A verdict names just the first miss, so if all
    // were set, the later criteria would seldom be reached. A range that is set may still have two
    // empty sides.
    std::optional<Range> maybe() { return m_d.coin(0.4) ? std::optional(range()) : std::nullopt; }

    template <class T>
    std::optional<T> maybeOf(std::initializer_list<T> kinds)
    {
        if (!m_d.coin(0.4))
            return std::nullopt;
        // The list must not be empty. The element is copied out, as the list's storage ends with
        // the caller's statement.
        return *(kinds.begin() + m_d.pick(static_cast<int>(kinds.size())));
    }

    template <class T>
    std::optional<KindRange<T>> maybeKindRange(std::initializer_list<T> kinds)
    {
        if (!m_d.coin(0.4))
            return std::nullopt;
        // Braces evaluate from left to right, so the kind is always drawn before its range.
        return KindRange<T>{*(kinds.begin() + m_d.pick(static_cast<int>(kinds.size()))), range()};
    }

private:
    Draw& m_d;
    std::vector<double> m_near;
};

// The values the tests compare, and what they are derived from.
std::vector<double> nearValues(const Facts& f)
{
    // Magnification goes in with its sign, negated and as a magnitude, so bounds fall near it
    // whichever form a tab compares. Half sizes and angles also go in doubled, for criteria on the
    // full extent.
    const double m = f.paraxial.magnification;
    return {f.paraxial.backFocalLength,
            f.paraxial.frontFocalLength,
            m,
            -m,
            std::fabs(m),
            f.objectSize,
            2.0 * f.objectSize,
            f.objectFieldAngle,
            2.0 * f.objectFieldAngle,
            f.objectPosition,
            f.imageSize,
            f.imageFieldAngle,
            f.imageDistance,
            f.paraxial.imagePosition + f.imageDistance,
            f.aperture,
            2.0 * f.aperture,
            f.paraxial.backFocalLength / (2.0 * f.aperture),
            f.spacesLength,
            f.axialLength,
            static_cast<double>(f.lensCount),
            f.minWavelength,
            f.maxWavelength};
}

// Sets each of the 16 criteria independently, about six at a time on average. Some lists contain
// Unselected, so a choice that is present but unselected is tested apart from one that is absent.
AdvancedCriteria advanced(BoundDraw& b)
{
    AdvancedCriteria c;
    c.backFocus = b.maybe();
    c.object = b.maybeOf({Distance::Near, Distance::Far});
    c.objectSize = b.maybe();
    c.frontSegment = b.maybe();
    c.image = b.maybeOf({Distance::Near, Distance::Far});
    c.imageSize = b.maybe();
    c.backSegment = b.maybeKindRange({BackSegmentFrom::Surface, BackSegmentFrom::Gauss});
    c.aperture = b.maybeKindRange({ApertureMode::Diameter, ApertureMode::Back, ApertureMode::Front});
    c.stopPosition = b.maybeOf({AperturePosition::Unselected, AperturePosition::Before,
                                AperturePosition::Inside, AperturePosition::Behind});
    c.telecentric = b.maybeOf({Answer::Unselected, Answer::Yes, Answer::No});
    c.aspheres = b.maybeOf(
        {AllowedAspheres::None, AllowedAspheres::Conic, AllowedAspheres::Higher, AllowedAspheres::Any});
    c.length = b.maybeKindRange({LengthSpan::Unselected, LengthSpan::ToLastSurface, LengthSpan::ToImage});
    c.lenses = b.maybe();
    c.mirrors = b.maybeOf({Answer::Unselected, Answer::Yes, Answer::No});
    c.wavelengths = b.maybe();
    c.magnification = b.maybe();
    return c;
}

TelescopeCriteria telescope(BoundDraw& b)
{
    using enum TelescopeType;
    // Filled by position. The range criteria share one type, so a change in the order of the
    // struct's fields would still compile and quietly assign these draws differently.
    return {b.maybe(), b.maybe(), b.maybeOf({Unselected, Mirror, MirrorLens, Lens}), b.maybe()};
}

PhotoCriteria photo(BoundDraw& b)
{
    return {b.maybe(), b.maybe(), b.maybe()};
}

MicroCriteria micro(BoundDraw& b)
{
    return {b.maybe(), b.maybe(), b.maybe()};
}

// Two NaNs count as equal, whatever their bits; all else must agree bit for bit. There is no
// tolerance, and 0.0 differs from -0.0.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// What one tab's comparison saw, so that the test shows it reached both
// outcomes and many criteria.
struct Coverage {
    int matches = 0;
    // A set, so a criterion counts once however often it rejects.
    std::set<std::string> rejections;
};

// Checks the verdict on facts against the chain walk field by field. The checks are EXPECTs, so
// one difference doesn't hide the others.
void compare(const std::string& name, const Verdict& reference, const Verdict& onFacts, Coverage& seen)
{
    EXPECT_EQ(onFacts.matched, reference.matched)
        << name << ": " << describe(reference) << " / " << describe(onFacts);
    EXPECT_EQ(onFacts.criterion, reference.criterion) << name;
    EXPECT_TRUE(sameNumber(onFacts.value, reference.value))
        << name << ": value " << onFacts.value << ", walk " << reference.value;
    EXPECT_EQ(onFacts.bounds, reference.bounds) << name;
    EXPECT_EQ(onFacts.found, reference.found) << name;
    // Coverage is counted from the reference, so a wrong verdict on facts can't make the criteria
    // look better covered than they are.
    if (reference.matched)
        ++seen.matches;
    else
        seen.rejections.insert(reference.criterion);
}

} // namespace

TEST(FactsDifferential, EveryTabGivesTheChainWalksVerdicts)
{
    const std::vector<Sample> all = samples();
    // Built lenses and the empty system make only 601, so at least 300 more must have come through
    // the reader. This catches a reader or writer that fails on most files, which samples() would
    // pass over in silence.
    ASSERT_GT(all.size(), 900u);
    // Separate from the generator in samples(), so a change in how systems are drawn doesn't shift
    // this sequence by itself.
    Draw d(7);
    std::map<std::string, Coverage> seen;
    for (const Sample& sample : all) {
        // Computed once and used for all 100 criteria sets of this system, whereas the reference
        // walks the chain afresh each time.
        const Facts facts = computeFacts(*sample.system);
        BoundDraw b(d, nearValues(facts));
        for (int k = 0; k < 25; ++k) {
            const std::string name = sample.name + ", criteria " + std::to_string(k);
            const AdvancedCriteria a = advanced(b);
            const Verdict va = explainAdvanced(a, facts);
            // The map creates the tab's entry on first use, with no matches and no rejections.
            compare(name + " advanced", chainwalk::explainAdvanced(a, *sample.system), va, seen["advanced"]);
            // The dispatch and the boolean test decide as the tab's own test.
            EXPECT_EQ(explain(Criteria(a), facts).criterion, va.criterion) << name;
            EXPECT_EQ(match(Criteria(a), facts), va.matched) << name;

            const TelescopeCriteria t = telescope(b);
            compare(name + " telescope", chainwalk::explainTelescope(t, *sample.system),
                    explainTelescope(t, facts), seen["telescope"]);
            const PhotoCriteria p = photo(b);
            compare(name + " photo", chainwalk::explainPhoto(p, *sample.system), explainPhoto(p, facts),
                    seen["photo"]);
            const MicroCriteria m = micro(b);
            compare(name + " micro", chainwalk::explainMicro(m, *sample.system), explainMicro(m, facts),
                    seen["micro"]);
        }
    }
    // Every criterion of every tab rejected some system, and each tab matched some.
    const std::map<std::string, std::size_t> criteria{
        {"advanced", 19}, {"telescope", 7}, {"photo", 6}, {"micro", 7}};
    // The numbers are lower limits. A criterion added to a tab needs its number raised here, or
    // the test would still pass if that criterion were never reached.
    for (const auto& [tab, count] : criteria) {
        // Guards against criteria so strict that nearly everything is rejected, which would leave
        // the matching outcome hardly compared.
        EXPECT_GT(seen[tab].matches, 50) << tab;
        std::string names;
        for (const std::string& n : seen[tab].rejections)
            names += n + "; ";
        EXPECT_GE(seen[tab].rejections.size(), count) << tab << " rejected by " << names;
    }
}
