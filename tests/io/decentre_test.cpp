// Decentred systems: outlines of the object and the stop, and spatial
// alignments built from shifts and rotations.

#include <gtest/gtest.h>

#include "geom/gellipse.h"
#include "geom/grectangle.h"
#include "io/projectdecentre.h"
#include "readertest.h"
#include "vexa/ostop.h"
#include "vexa/ozone.h"

namespace {

using vexa::AlignmentStep;
using vexa::OSpaceAlignment;
using vxpfixture::VxpProject;
using Steps = std::vector<std::pair<int, double>>;

// Copies the steps into plain pairs, which gtest can compare with an expected list. A null pointer
// or another kind of alignment fails the cast and gives an empty list, so a wrong type shows up as
// a mismatch against a non-empty expectation instead of a crash.
Steps stepsOf(const vexa::OAlignment* a)
{
    Steps steps;
    if (auto* s = dynamic_cast<const OSpaceAlignment*>(a))
        for (const AlignmentStep& step : s->steps)
            steps.emplace_back(step.axis, step.value);
    return steps;
}

// Text for failure messages only. std::to_string prints six decimals, so two lists that differ by
// less than that look alike here although the exact comparison rejects them.
std::string describe(const Steps& steps)
{
    std::string text;
    for (auto [axis, value] : steps)
        text += "{" + std::to_string(axis) + ", " + std::to_string(value) + "} ";
    return text;
}

// Clears the list first, so the alignment holds exactly the given steps whatever a new
// OSpaceAlignment starts with. The case without any steps depends on this.
OSpaceAlignment withSteps(const Steps& steps)
{
    OSpaceAlignment a;
    a.steps.clear();
    for (auto [axis, value] : steps)
        a.steps.push_back(AlignmentStep{axis, value});
    return a;
}

// Axes 1, 2 and 3 are shifts along x, y and z; negative axes are rotations. A shift is added to
// the steps already there for its axis, in place, and is appended only when there is none. In the
// first case dz = 5 turns {3, 0} into {3, 5}, dx = 1 finds no x step and goes to the end, and dy =
// 0 leaves no step. In the last case both x steps grow by 1, while the rotation {-1, 0.5} between
// them is untouched.
TEST(Decentre, AddShifts)
{
    struct Case {
        const char* name;
        Steps before;
        double dx, dy, dz;
        Steps after;
    } cases[] = {
        {"new alignment", {{3, 0.0}}, 1.0, 0.0, 5.0, {{3, 5.0}, {1, 1.0}}},
        {"onto existing steps", {{3, 5.0}, {1, 1.0}}, 2.0, 3.0, 0.0, {{3, 5.0}, {1, 3.0}, {2, 3.0}}},
        {"nothing to add", {{3, 0.0}}, 0.0, 0.0, 0.0, {{3, 0.0}}},
        {"no steps: x, y, then z", {}, 1.0, 2.0, 3.0, {{1, 1.0}, {2, 2.0}, {3, 3.0}}},
        {"every step of an axis",
         {{1, 1.0}, {-1, 0.5}, {1, 2.0}},
         1.0,
         0.0,
         0.0,
         {{1, 2.0}, {-1, 0.5}, {1, 3.0}}},
    };
    for (const Case& c : cases) {
        OSpaceAlignment a = withSteps(c.before);
        io::addShifts(a, c.dx, c.dy, c.dz);
        EXPECT_EQ(stepsOf(&a), c.after) << c.name << ": " << describe(stepsOf(&a));
    }
}

// Builds the section in memory, without going through a file. Each axes string must have at least
// three characters, since three are copied for every item; a blank marks a slot without an axis.
// The count is set from the list, because addRotations takes items beyond it as absent.
io::DecentringSection items(std::initializer_list<std::pair<const char*, std::array<double, 3>>> list)
{
    io::DecentringSection d;
    std::size_t i = 0;
    for (const auto& [axes, angles] : list) {
        for (std::size_t j = 0; j < 3; ++j)
            d.rotationAxes[i][j] = axes[j];
        d.rotationAngles[i] = angles;
        ++i;
    }
    d.rotationItemCount = static_cast<std::int16_t>(i);
    return d;
}

// The item number counts from 1 and its sign picks the end: positive appends the rotations behind
// the existing steps, negative puts them in front, still in slot order. Item 1, "x Z", gives {-1,
// 0.1} and {-3, 0.2}; the 0.5 of its blank slot is dropped. Letters count in either case, as x and
// Z show.
TEST(Decentre, AddRotations)
{
    const io::DecentringSection d = items({
        {"x Z", {0.1, 0.5, 0.2}},
        {"xyz", {0.3, 0.4, 0.6}},
        {"XqY", {0.0, 0.7, -0.8}},
    });
    // Two steps that are already there, so that the lists show whether rotations went before or
    // behind them.
    const Steps start = {{3, 5.0}, {1, 1.0}};
    struct Case {
        const char* name;
        std::int16_t item;
        Steps after;
    } cases[] = {
        {"0: nothing", 0, start},
        {"1 appends the slots that rotate", 1, {{3, 5.0}, {1, 1.0}, {-1, 0.1}, {-3, 0.2}}},
        {"-2 goes in front in slot order", -2, {{-1, 0.3}, {-2, 0.4}, {-3, 0.6}, {3, 5.0}, {1, 1.0}}},
        {"zero angle and unknown letter give nothing", 3, {{3, 5.0}, {1, 1.0}, {-2, -0.8}}},
        {"item beyond the count", 4, start},
        {"item 53", -53, start},
        {"item beyond the table", 54, start},
        {"most negative item", -32768, start},
    };
    // The last cases must leave the steps alone: 4 and -53 exceed the count of 3, and -32768 has
    // no positive counterpart in 16 bits, so its absolute value needs a wider type.
    for (const Case& c : cases) {
        OSpaceAlignment a = withSteps(start);
        io::addRotations(a, c.item, d);
        EXPECT_EQ(stepsOf(&a), c.after) << c.name << ": " << describe(stepsOf(&a));
    }
}

// Three surfaces 10, 12 apart, decentred and tilted.
VxpProject decentred()
{
    VxpProject p;
    p.wavelengths = {0.55f};
    p.objectNear = 1;
    p.fieldValue = 3.0;
    p.fieldY = 5.0;
    // The two aperture values differ, as do the field values above, so swapped half-axes would be
    // noticed in the outline tests.
    p.apertureValue = 2.0;
    p.apertureY = 1.5;
    p.stopSurface = 5; // beyond the last surface: no stop plane
    p.stopOffset = 100.0;
    p.media = {{{1.0}}, {{1.5}}};
    // The last three values of a row are the rotation item, the x shift and the y shift of the
    // space behind that surface. Row 1 thus gives distance 10, x shift 0.5 and item 1 appended;
    // row 2 gives distance 12, y shift -0.25 and item 2 in front.
    p.surfaces = {
        {0.01, 10.0, 2, 0, 0.0f, 1, 0.5, 0.0},
        {-0.01, 12.0, 1, 0, 0.0f, -2, 0.0, -0.25},
        {0.02, 7.0, 1, 0, 0.0f, 1, 9.0, 9.0}, // the last space takes none of these
    };
    auto& d = p.decentring.emplace();
    // The z part of the object's shift is the distance to the first surface, 5.
    d.objectShift = {1.0, 0.0, 5.0};
    d.objectRotationItem = 2;
    d.items = {{"x Z", {0.1, 0.5, 0.2}}, {"yy ", {0.3, 0.4, 0.0}}};
    d.trailingBytes = 11;
    return p;
}

// Three surfaces make four spaces, the first behind the object and the last before the image.
TEST(Decentre, ChainOfADecentredSystem)
{
    auto s = readertest::load(decentred());
    auto guides = readertest::chainGuides(*s);
    ASSERT_EQ(guides.size(), 4u);
    // What tells the search run the system is not centred.
    ASSERT_NE(dynamic_cast<OSpaceAlignment*>(s->object->guideOut->alignment.get()), nullptr);
    // Item 2 is "yy ", so two rotations about the same axis follow each other and stay separate
    // steps.
    EXPECT_EQ(stepsOf(guides[0]->alignment.get()), (Steps{{3, 5.0}, {1, 1.0}, {-2, 0.3}, {-2, 0.4}}));
    EXPECT_EQ(stepsOf(guides[1]->alignment.get()), (Steps{{3, 10.0}, {1, 0.5}, {-1, 0.1}, {-3, 0.2}}));
    EXPECT_EQ(stepsOf(guides[2]->alignment.get()), (Steps{{-2, 0.3}, {-2, 0.4}, {3, 12.0}, {2, -0.25}}));
    // The last space stays a plain axis alignment of length 0, although the third surface carries
    // 7, 9 and 9.
    auto* last = dynamic_cast<vexa::OAxisAlignment*>(guides[3]->alignment.get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->thickness(), 0.0);
    // The object and the image are not counted as nodes, only the surfaces and an inserted stop
    // plane.
    EXPECT_EQ(s->nodeCount, 3u);
}

// Kind 0 gives an ellipse and the other kinds tried here a rectangle, both with the field values
// as half-sizes. The object's size differs: for 3 and 5 the ellipse reports the larger, 5, while
// the rectangle reports the first, 3.
TEST(Decentre, ObjectOutline)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        double fieldValue, fieldY;
        bool ellipse;
        double size;
    } cases[] = {
        {"ellipse, the larger half-size", 0, 3.0, 5.0, true, 5.0},
        {"ellipse, x larger", 0, 6.0, 5.0, true, 6.0},
        {"rectangle keeps the field value", 1, 3.0, 5.0, false, 3.0},
        {"any other kind is a rectangle", -7, 3.0, 5.0, false, 3.0},
    };
    for (const Case& c : cases) {
        VxpProject p = decentred();
        p.decentring->objectShapeKind = c.kind;
        p.fieldValue = c.fieldValue;
        p.fieldY = c.fieldY;
        auto s = readertest::load(p);
        EXPECT_EQ(s->object->size, c.size) << c.name;
        if (c.ellipse) {
            auto* e = dynamic_cast<geom::GEllipse<double>*>(s->object->shape.get());
            ASSERT_NE(e, nullptr) << c.name;
            EXPECT_EQ(e->semiAxisX, c.fieldValue) << c.name;
            EXPECT_EQ(e->semiAxisY, c.fieldY) << c.name;
            EXPECT_EQ(e->centre.x, 0.0) << c.name;
            EXPECT_EQ(e->angle, 0.0) << c.name;
        } else {
            auto* r = dynamic_cast<geom::GRectangle<double>*>(s->object->shape.get());
            ASSERT_NE(r, nullptr) << c.name;
            EXPECT_EQ(r->halfWidth, c.fieldValue) << c.name;
            EXPECT_EQ(r->halfHeight, c.fieldY) << c.name;
        }
    }
}

// The stop's offset comes from the decentring section; its plane gets the
// stop's outline, and the space behind it stays as long as it was.
TEST(Decentre, StopPlaneOfADecentredSystem)
{
    VxpProject p = decentred();
    p.stopSurface = 2;
    // Only the z part, 3, may show in the steps below; 77 and 88, like the stopOffset of 100 set
    // in decentred(), must leave no trace.
    p.decentring->stopShift = {77.0, 88.0, 3.0};
    auto s = readertest::load(p);
    auto* stop = dynamic_cast<vexa::OApertureStop*>(s->stop.get());
    ASSERT_NE(stop, nullptr);
    // Surfaces 1 and 2 are nodes 1 and 2, so the inserted plane is node 3 and the count rises from
    // 3 to 4.
    ASSERT_EQ(stop->node, s->nodeAt(3));
    EXPECT_EQ(s->nodeCount, 4u);
    auto* e = dynamic_cast<geom::GEllipse<double>*>(stop->node->shape.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->semiAxisX, 2.0);
    EXPECT_EQ(e->semiAxisY, 1.5);
    EXPECT_EQ(stop->node->size, 2.0);
    // Surface 2 to the plane: the space's own steps with the distance 3.
    EXPECT_EQ(stepsOf(stop->node->guideIn->alignment.get()),
              (Steps{{-2, 0.3}, {-2, 0.4}, {3, 3.0}, {2, -0.25}}));
    // The remaining distance is 12 - 3 = 9. Rotations and the y shift were spent in front of the
    // plane and must not be applied again behind it.
    EXPECT_EQ(stepsOf(stop->node->guideOut->alignment.get()), (Steps{{3, 9.0}}));
}

TEST(Decentre, StopOnASurfaceKeepsTheSpaceBehindIt)
{
    VxpProject p = decentred();
    p.stopSurface = 1;
    p.decentring->stopShapeKind = 1;
    // With a zero shift no plane is inserted: the stop is the node of surface 1 itself, and the
    // space behind it keeps all its steps.
    p.decentring->stopShift = {0.0, 0.0, 0.0};
    auto s = readertest::load(p);
    auto* stop = dynamic_cast<vexa::OApertureStop*>(s->stop.get());
    ASSERT_NE(stop, nullptr);
    ASSERT_EQ(stop->node, s->nodeAt(1));
    auto* r = dynamic_cast<geom::GRectangle<double>*>(stop->node->shape.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->halfWidth, 2.0);
    EXPECT_EQ(r->halfHeight, 1.5);
    EXPECT_EQ(stop->node->size, 0.0); // a rectangle leaves the clear height
    EXPECT_EQ(stepsOf(stop->node->guideOut->alignment.get()),
              (Steps{{3, 10.0}, {1, 0.5}, {-1, 0.1}, {-3, 0.2}}));
}

// The image's shift and rotations belong to the space that leads to it.
TEST(Decentre, ImageShiftGoesToTheSpaceBeforeTheImage)
{
    VxpProject p = decentred();
    p.decentring->imageShift = {0.0, 2.0, 4.0};
    p.decentring->imageRotationItem = 1;
    auto s = readertest::load(p);
    // The last space starts with distance 0, so z = 4 gives {3, 4}, y = 2 is appended, and item 1
    // adds its rotations behind them.
    EXPECT_EQ(stepsOf(s->image->guideIn->alignment.get()), (Steps{{3, 4.0}, {2, 2.0}, {-1, 0.1}, {-3, 0.2}}));
    EXPECT_EQ(stepsOf(s->object->guideOut->alignment.get()),
              (Steps{{3, 5.0}, {1, 1.0}, {-2, 0.3}, {-2, 0.4}}));

    // Without surfaces the object's space is the image's as well.
    p.surfaces.clear();
    // Both shifts now meet in one space: the object's {3, 5}, {1, 1} plus the image's x = 2 and y
    // = 3 give {3, 5}, {1, 3}, {2, 3}. The rotation items are set to 0 to leave the shifts alone.
    p.decentring->imageShift = {2.0, 3.0, 0.0};
    p.decentring->imageRotationItem = 0;
    p.decentring->objectRotationItem = 0;
    s = readertest::load(p);
    EXPECT_EQ(stepsOf(s->object->guideOut->alignment.get()), (Steps{{3, 5.0}, {1, 3.0}, {2, 3.0}}));
}

} // namespace
