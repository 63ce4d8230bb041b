// The entrance pupil and F-number of a lens that images a far object, with
// their signs, against values worked out by hand.

#include <cmath>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/fnumber.h"
#include "search/paraxial.h"
#include "vexa/osystem.h"

using namespace lenstest;

TEST(FNumber, FromTheStopsAperture)
{
    // Thin lenses in air: f = -f'. A positive lens of f' 100 has f = -100, a
    // negative one of f' -100 has f = +100.
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double focalLength; // f', mm
        StopKind stop;
        char kind;
        double aperture;
        double diameter; // D, mm
        double fNumber;  // f'/D
    };
    const Case cases[] = {
        {"stop semi-diameter", 100.0, StopKind::ApertureStop, 'd', 15.0, 30.0, 100.0 / 30.0},
        {"front aperture: the pupil's semi-diameter", 100.0, StopKind::ApertureStop, 'p', 12.5, 25.0, 4.0},
        {"entrance pupil", 100.0, StopKind::EntrancePupil, 'd', 10.0, 20.0, 5.0},
        // D = 2 f 0.125 = -25: the sign of f, and k = -4 where the optics has 4.
        {"back aperture of a positive lens", 100.0, StopKind::ApertureStop, 'z', 0.125, -25.0, -4.0},
        {"negative back aperture", 100.0, StopKind::ApertureStop, 'z', -0.125, 25.0, 4.0},
        {"negative lens", -100.0, StopKind::ApertureStop, 'd', 10.0, 20.0, -5.0},
        {"back aperture of a negative lens", -100.0, StopKind::ApertureStop, 'z', 0.1, 20.0, -5.0},
        {"no stop", 100.0, StopKind::NoStop, 'd', 10.0, nan, nan},
    };
    for (const Case& c : cases) {
        const auto s = build(Lens{.surfaces = thinLens(c.focalLength, 0.0),
                                  .stop = c.stop,
                                  .stopValueKind = c.kind,
                                  .aperture = c.aperture});
        const search::FNumber k = search::fNumber(*s, search::computeParaxial(*s));
        if (std::isnan(c.diameter)) {
            EXPECT_TRUE(std::isnan(k.entrancePupilDiameter)) << c.name << ": " << k.entrancePupilDiameter;
            EXPECT_TRUE(std::isnan(k.value)) << c.name << ": " << k.value;
            continue;
        }
        EXPECT_NEAR(k.entrancePupilDiameter, c.diameter, 1e-9 * std::fabs(c.diameter)) << c.name;
        EXPECT_NEAR(k.value, c.fNumber, 1e-9 * std::fabs(c.fNumber)) << c.name;
    }
}
