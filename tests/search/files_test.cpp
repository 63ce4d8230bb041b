// Systems that come from project-file bytes through the reader, the way a
// user's files reach the match tests.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "io/projectreader.h"
#include "lensfile.h"
#include "search/match.h"
#include "search/paraxial.h"
#include "search/systemfacts.h"
#include "tabtest.h"
#include "vexa/osystem.h"
#include "ynutrace.h"

using namespace lenstest;
using namespace tabtest;

namespace {

const std::vector<Surface> biconvex{{0.02, 5.0, 1.5}, {-0.02, 0.0, 1.0}};
const std::vector<Surface> triplet{{1.0 / 60.0, 6.0, 1.62},
                                   {-1.0 / 45.0, 2.5, 1.72},
                                   {-1.0 / 200.0, 10.0, 1.0},
                                   {1.0 / 80.0, 4.0, 1.52},
                                   {1.0 / 300.0, 0.0, 1.0}};
const std::vector<Surface> folded{
    {0.01, 4.0, 1.5}, {-0.01, 50.0, 1.0}, mirror(0.0, -30.0), {-0.02, -3.0, 1.5, -1}, {0.0, 0.0, 1.0, -1}};
const std::vector<Surface> twoMirrors{mirror(-1.0 / 400.0, -150.0), mirror(-1.0 / 150.0, 0.0, +1)};

} // namespace

TEST(Files, ParaxialValuesOfReadFiles)
{
    struct Case {
        const char* name;
        Lens lens;
        double firstNode; // position of the first node relative to the first surface, mm
    };
    const Case cases[] = {
        {"biconvex at infinity", Lens{.surfaces = biconvex}, 0.0},
        {"biconvex at -200", Lens{.objectFinite = true, .objectPosition = -200.0, .surfaces = biconvex}, 0.0},
        {"triplet at -500, stop on surface 3",
         Lens{.objectFinite = true, .objectPosition = -500.0, .surfaces = triplet, .stopSurface = 3}, 0.0},
        {"triplet at -500, stop 5 in front",
         Lens{.objectFinite = true, .objectPosition = -500.0, .surfaces = triplet, .stopOffset = -5.0}, -5.0},
        {"triplet at -500, stop 3 behind the last",
         Lens{.objectFinite = true,
              .objectPosition = -500.0,
              .surfaces = triplet,
              .stopSurface = 5,
              .stopOffset = 3.0},
         0.0},
        {"triplet at infinity, stop 4 behind surface 3",
         Lens{.surfaces = triplet, .stopSurface = 3, .stopOffset = 4.0}, 0.0},
        {"triplet at infinity, entrance pupil", Lens{.surfaces = triplet, .stop = StopKind::EntrancePupil},
         0.0},
        {"folded at -400", Lens{.objectFinite = true, .objectPosition = -400.0, .surfaces = folded}, 0.0},
        {"two mirrors at infinity", Lens{.surfaces = twoMirrors}, 0.0},
    };
    for (const Case& c : cases) {
        const Truth t = firstOrder(c.lens);
        double y = t.backFocalDistance, m = t.frontFocalLength;
        if (c.lens.objectFinite) {
            const Conjugate k = conjugate(c.lens, c.lens.objectPosition);
            y = k.imagePosition;
            m = k.magnification;
        }
        const auto s = readLens(c.lens);
        const search::Paraxial p = search::computeParaxial(*s);
        EXPECT_NEAR(p.backFocalLength, t.backFocalLength, 1e-7) << c.name;
        EXPECT_NEAR(p.frontFocalLength, t.frontFocalLength, 1e-7) << c.name;
        EXPECT_NEAR(p.frontFocalDistance, t.frontFocalDistance - c.firstNode, 1e-7) << c.name;
        EXPECT_NEAR(p.imagePosition, y, 1e-7) << c.name;
        EXPECT_NEAR(p.magnification, m, 1e-9) << c.name;
    }
}

TEST(Files, MatchTestsOnReadFiles)
{
    const Lens kepler{.objectSize = 0.02,
                      .imageFinite = false,
                      .surfaces = {{0.02, 0.0, 1.5}, {0.0, 110.0, 1.0}, {0.2, 0.0, 1.5}, {0.0, 0.0, 1.0}},
                      .stopValueKind = 'p',
                      .aperture = 25.0};
    const Lens photo{.objectSize = 0.4, .surfaces = {{0.02, 0.0, 1.5}, {0.0, 0.0, 1.0}}, .aperture = 15.0};
    const Lens micro{.objectFinite = true,
                     .objectPosition = -22.0,
                     .objectSize = 0.5,
                     .surfaces = {{0.1, 0.0, 1.5}, {0.0, 0.0, 1.0}},
                     .stopValueKind = 'p',
                     .aperture = 0.25};
    const Lens lens{.surfaces = triplet, .wavelengths = {0.49, 0.59, 0.66}};
    Lens conic = lens;
    conic.surfaces[1].eccentricitySquared = -1.0;
    Lens higher = lens;
    higher.surfaces[3].higherOrder = true;
    Lens mirrors{.imageFinite = false, .surfaces = twoMirrors};
    Lens mangin{.surfaces = {{0.01, 5.0, 1.5}, {-0.004, -5.0, 1.5, -1}, {0.01, 0.0, 1.0, -1}}};
    Lens pupil = lens;
    pupil.stop = StopKind::EntrancePupil;

    using search::AdvancedCriteria;
    const auto telescope = [](std::function<void(search::TelescopeCriteria&)> set) {
        return [set](const vexa::OSystem& s) {
            search::TelescopeCriteria c;
            set(c);
            return search::explainTelescope(c, s);
        };
    };
    const auto photoTab = [](std::function<void(search::PhotoCriteria&)> set) {
        return [set](const vexa::OSystem& s) {
            search::PhotoCriteria c;
            set(c);
            return search::explainPhoto(c, s);
        };
    };
    const auto microTab = [](std::function<void(search::MicroCriteria&)> set) {
        return [set](const vexa::OSystem& s) {
            search::MicroCriteria c;
            set(c);
            return search::explainMicro(c, s);
        };
    };
    const auto advanced = [](std::function<void(AdvancedCriteria&)> set) {
        return [set](const vexa::OSystem& s) {
            AdvancedCriteria c;
            set(c);
            return search::explainAdvanced(c, s);
        };
    };

    struct Case {
        const char* name;
        Lens lens;
        std::function<search::Verdict(const vexa::OSystem&)> run;
        Outcome want;
    };
    const Case cases[] = {
        {"telescope -10x", kepler, telescope([](auto& c) { c.magnification = range(num(-10.5), num(-9.5)); }),
         pass},
        {"telescope 5x to 15x", kepler, telescope([](auto& c) { c.magnification = range(num(5), num(15)); }),
         fail("magnification")},
        {"telescope pupil 50", kepler, telescope([](auto& c) { c.pupil = range(num(50), num(50)); }), pass},
        {"two mirrors are a mirror telescope", mirrors,
         telescope([](auto& c) { c.type = search::TelescopeType::Mirror; }), pass},
        {"two mirrors are no lens telescope", mirrors,
         telescope([](auto& c) { c.type = search::TelescopeType::Lens; }), fail("telescope type")},
        {"photo k 3.33 in 2 to 4", photo, photoTab([](auto& c) { c.fNumber = range(num(2), num(4)); }), pass},
        {"photo k 3.33 in 4 to 8", photo, photoTab([](auto& c) { c.fNumber = range(num(4), num(8)); }),
         fail("f-number")},
        {"photo field 45.8 from 40", photo, photoTab([](auto& c) { c.field = range(num(40), none()); }),
         pass},
        {"micro -10x", micro, microTab([](auto& c) { c.magnification = range(num(-10.01), num(-9.99)); }),
         pass},
        {"micro aperture 0.25", micro, microTab([](auto& c) { c.aperture = range(num(0.25), none()); }),
         pass},
        {"micro object field 1", micro, microTab([](auto& c) { c.field = range(none(), num(0.99)); }),
         fail("object field")},
        {"cemented doublet and singlet count 3", lens,
         advanced([](auto& c) { c.lenses = range(num(3), num(3)); }), pass},
        {"a Mangin mirror counts its glass once", mangin,
         advanced([](auto& c) { c.lenses = range(num(1), num(1)); }), pass},
        {"conic surface with both boxes off", conic,
         advanced([](auto& c) { c.aspheres = search::AllowedAspheres::None; }), fail("aspheres")},
        {"conic surface allowed", conic,
         advanced([](auto& c) { c.aspheres = search::AllowedAspheres::Conic; }), pass},
        {"higher-order asphere with the conic box only", higher,
         advanced([](auto& c) { c.aspheres = search::AllowedAspheres::Conic; }), fail("aspheres")},
        {"entrance pupil sits inside", pupil, advanced([](auto& c) {
             c.aperture = search::KindRange<search::ApertureMode>{search::ApertureMode::Diameter,
                                                                  range(num(0), num(100))};
             c.stopPosition = search::AperturePosition::Inside;
         }),
         pass},
        {"wavelengths 0.4 to 0.5", lens, advanced([](auto& c) { c.wavelengths = range(num(0.4), num(0.5)); }),
         pass},
        {"length of the triplet", lens, advanced([](auto& c) {
             c.length = search::KindRange<search::LengthSpan>{search::LengthSpan::ToLastSurface,
                                                              range(num(22.5), num(22.5))};
         }),
         pass},
    };
    for (const Case& c : cases) {
        const auto s = readLens(c.lens);
        const search::Verdict v = c.run(*s);
        EXPECT_EQ(v.matched, c.want.matched) << c.name << ": " << search::describe(v);
        EXPECT_EQ(v.criterion, c.want.criterion) << c.name;
    }
}

// The reader's own sample: an achromat read from its bytes, against the trace
// of its prescription.
TEST(Files, SampleAchromat)
{
    const vxpfixture::VxpProject p = vxpfixture::sampleDoublet();
    const std::vector<unsigned char> bytes = vxpfixture::writeVxp(p);
    vexa::OSystem s;
    io::ProjectReader().read(&s, bytes.data(), bytes.size());
    Lens lens;
    for (std::size_t i = 0; i < p.surfaces.size(); ++i)
        lens.surfaces.push_back(
            Surface{p.surfaces[i].curvature, p.surfaces[i].thickness,
                    p.media[static_cast<std::size_t>(p.surfaces[i].medium - 1)].indices[0]});
    const Truth t = firstOrder(lens);
    const search::Paraxial px = search::computeParaxial(s);
    EXPECT_NEAR(px.backFocalLength, t.backFocalLength, 1e-7);
    EXPECT_NEAR(px.magnification, t.frontFocalLength, 1e-7);
    EXPECT_EQ(px.imagePosition, p.imageDistance); // the image plane is given from the last surface
    EXPECT_EQ(search::lensCount(s), 2);
    EXPECT_EQ(search::stopPosition(s), search::StopPosition::Before);
}
