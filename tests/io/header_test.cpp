// The header, the source and the media of the spaces in the model.

#include <gtest/gtest.h>

#include "readertest.h"
#include "tests/support/cp1251text.h"
#include "vexa/omedium.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"
#include "vexa/ozone.h"

namespace {

using vxpfixture::VxpProject;

// The unit is compared as bytes in code page 1251, the encoding of the loaded system's text, not
// in that of this source.
const std::string radians = vxpfixture::cp1251("рад");

// Fields beyond the end of the input come out as zeros, so a truncated file loads instead of
// failing: no surfaces, no wavelengths, both ends at infinity and angle code 0, which is "tg".
TEST(Header, FourByteFileIsAnEmptySystem)
{
    auto s = readertest::load(readertest::Bytes{0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_FALSE(s->object->finite);
    EXPECT_FALSE(s->image->finite);
    EXPECT_EQ(s->settings.angleUnit, "tg");
    EXPECT_TRUE(s->source->wavelengths.empty());
    EXPECT_EQ(s->nodeCount, 0u);
    EXPECT_EQ(s->title, std::string(40, '\0')); // NULs are not trimmed
    // Object and image are joined by one space even when no surface lies between them, so the
    // chain is not empty.
    ASSERT_EQ(readertest::chainGuides(*s).size(), 1u);
    // The one space names medium row 0, which a file without rows lacks:
    // it reads as a row of zeros.
    ASSERT_EQ(s->media.size(), 1u);
    auto* m = dynamic_cast<vexa::OHMedium*>(s->object->guideOut->medium);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->indices.empty());
    EXPECT_EQ(m->name, std::string(7, '\0'));
    EXPECT_EQ(m->catalogue, std::string(1, '\0'));
    auto* stop = dynamic_cast<vexa::OApertureStop*>(s->stop.get());
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->node, nullptr); // stop on surface 1, and there is none
    ASSERT_EQ(s->zones.size(), 1u); // the axial zone
}

// Code 0 is tg, 1 radians and 2 sin. The object's code is applied first and the image's after it,
// each only when that side is at infinity, and an unknown code leaves the unit as it stands. With
// object code 2 and image code 7 the object sets sin and the image does not change it; with
// nothing set, radians remain.
TEST(Header, AngleUnitComesFromTheSidesAtInfinity)
{
    struct Case {
        const char* name;
        std::int16_t objectNear, imageNear, objectKind, imageKind;
        std::string expected;
    } cases[] = {
        {"object at infinity, tg", 0, 1, 0, 2, "tg"},
        {"object at infinity, sin", 0, 1, 2, 0, "sin"},
        {"object at infinity, radians", 0, 1, 1, 0, radians},
        {"unknown code keeps the default", 0, 1, 5, 0, radians},
        {"image at infinity decides", 1, 0, 0, 2, "sin"},
        {"both at infinity: the image wins", 0, 0, 0, 1, radians},
        {"both at infinity, image code unknown", 0, 0, 2, 7, "sin"},
        {"both finite: nothing changes", 3, -1, 0, 0, radians},
    };
    for (const Case& c : cases) {
        VxpProject p;
        p.objectNear = c.objectNear;
        p.imageNear = c.imageNear;
        p.objectAngleKind = c.objectKind;
        p.imageAngleKind = c.imageKind;
        auto s = readertest::load(p);
        EXPECT_EQ(s->settings.angleUnit, c.expected) << c.name;
        // Any non-zero flag means a finite side, as 3 and -1 show, not just 1.
        EXPECT_EQ(s->object->finite, c.objectNear != 0) << c.name;
        EXPECT_EQ(s->image->finite, c.imageNear != 0) << c.name;
    }
}

TEST(Header, EndsTakeTheirPositionsCurvaturesAndField)
{
    VxpProject p;
    p.objectNear = 1;
    p.imageNear = 1;
    p.objectPosition = -250.0;
    p.imageDistance = 48.5;
    p.imagePlaneMode = 2;
    p.objectCurvature = 0.01;
    p.fieldValue = 12.0;
    auto s = readertest::load(p);
    EXPECT_EQ(s->object->position, -250.0);
    EXPECT_EQ(s->image->distance, 48.5);
    EXPECT_FALSE(s->image->paraxialPlane);
    // An end gets a surface object only for a non-zero curvature. For a flat end the pointer stays
    // null, so code that uses it has to check first.
    ASSERT_NE(s->object->surface, nullptr);
    EXPECT_EQ(s->object->surface->curvature(), 0.01);
    EXPECT_EQ(s->object->surface->eccentricitySquared(), 0.0);
    EXPECT_EQ(s->image->surface, nullptr);
    EXPECT_TRUE(s->settings.fieldOnObjectSide);
    EXPECT_EQ(s->object->size, 12.0);
    EXPECT_EQ(s->image->size, 0.0);

    // The second load turns each choice round: the field value goes to the image's size and leaves
    // the object's at 0, and plane mode 0 selects the paraxial plane where 2 did not.
    p.fieldSide = 1;
    p.imagePlaneMode = 0;
    p.objectCurvature = 0.0;
    p.imageCurvature = -0.02;
    s = readertest::load(p);
    EXPECT_TRUE(s->image->paraxialPlane);
    EXPECT_EQ(s->object->surface, nullptr);
    ASSERT_NE(s->image->surface, nullptr);
    EXPECT_EQ(s->image->surface->curvature(), -0.02);
    EXPECT_FALSE(s->settings.fieldOnObjectSide);
    EXPECT_EQ(s->image->size, 12.0);
    EXPECT_EQ(s->object->size, 0.0);
}

TEST(Header, SourceHoldsTheRoundedWavelengthsAndWeights)
{
    VxpProject p = vxpfixture::sampleDoublet();
    auto s = readertest::load(p);
    EXPECT_TRUE(readertest::nearSingles(s->source->wavelengths, {0.5876, 0.4861, 0.6563}));
    // Without the section there is still one weight for each wavelength, all of them 0.
    EXPECT_EQ(s->source->weights, (std::vector<double>{0.0, 0.0, 0.0})); // no weight section

    // The fourth weight, 9, has no wavelength to belong to and must be dropped. The values are
    // singles in the file, and 0.3f widened to double is not 0.3, hence the comparison with a
    // tolerance.
    p.weights.emplace().weights = {1.0f, 0.3f, 0.7f, 9.0f};
    s = readertest::load(p);
    EXPECT_TRUE(readertest::nearSingles(s->source->weights, {1.0, 0.3, 0.7}));
}

TEST(Header, EverySpaceGetsItsOwnMedium)
{
    VxpProject p;
    p.wavelengths = {0.55f, 0.65f};
    p.objectMedium = -1; // the sign of the object space means nothing
    // The third value is the medium behind the surface: its size is the row, counted from 1, and
    // its sign the direction of the light. So 2, -2, -1 give rows 2, 2, 1 and directions +1, -1,
    // -1. The object space uses row 1 and stays at +1 in spite of its -1.
    p.surfaces = {{0.02, 3.0, 2}, {-0.02, 40.0, -2}, {0.01, 0.0, -1}};
    p.media = {{{1.0, 1.0}, 'S', "AIR"}, {{1.6, 1.59}, 'O', "TF1"}};
    auto s = readertest::load(p);
    auto guides = readertest::chainGuides(*s);
    ASSERT_EQ(guides.size(), 4u);
    EXPECT_EQ(s->media.size(), 4u);
    const int directions[] = {+1, +1, -1, -1};
    const std::vector<double> indices[] = {{1.0, 1.0}, {1.6, 1.59}, {1.6, 1.59}, {1.0, 1.0}};
    for (std::size_t i = 0; i < guides.size(); ++i) {
        auto* m = dynamic_cast<vexa::OHMedium*>(guides[i]->medium);
        ASSERT_NE(m, nullptr) << "space " << i;
        // Compares pointers, not contents, because rows 1 and 2 both occur twice and equal media
        // in the wrong order would otherwise pass.
        EXPECT_EQ(m, s->media[i]) << "space " << i << ": media are made in space order";
        EXPECT_EQ(m->indices, indices[i]) << "space " << i;
        EXPECT_EQ(guides[i]->direction, directions[i]) << "space " << i;
    }
    // Two spaces of the same row: two media, equal in everything.
    EXPECT_NE(guides[1]->medium, guides[2]->medium);
    EXPECT_EQ(guides[1]->medium->name, "TF1");
    EXPECT_EQ(guides[2]->medium->name, "TF1");
    EXPECT_EQ(guides[2]->medium->catalogue, std::string(1, '\x01'));
}

} // namespace
