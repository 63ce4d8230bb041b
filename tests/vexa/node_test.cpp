#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "counted.h"
#include "geom/gellipse.h"
#include "geom/grectangle.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/oobject.h"
#include "vexa/osurface2.h"

namespace {

using vexa::Matrix;
using vexa::OAxisAlignment;
using vexa::OGuide;
using vexa::OImage;
using vexa::ONode;
using vexa::OObject;
using vexa::OSpaceAlignment;
using vexa::OSurface2;

using CountedSurface = Counted<OSurface2>;
using CountedEllipse = Counted<geom::GEllipse<double>>;
using CountedAlignment = Counted<OAxisAlignment>;

TEST(Node, EndNodesStopTheWalk)
{
    OObject object;
    ONode middle;
    OImage image;
    OGuide in, out;
    in.from = &object;
    in.to = &middle;
    out.from = &middle;
    out.to = &image;
    object.guideOut = &in;
    middle.guideIn = &in;
    middle.guideOut = &out;
    image.guideIn = &out;

    EXPECT_EQ(object.previous(), nullptr);
    EXPECT_EQ(object.next(), &middle);
    EXPECT_EQ(middle.previous(), &object);
    EXPECT_EQ(middle.next(), &image);
    EXPECT_EQ(image.previous(), &middle);
    EXPECT_EQ(image.next(), nullptr);
    EXPECT_EQ(in.nextGuide(), &out);
    EXPECT_EQ(out.nextGuide(), nullptr);

    // A node that lacks the guide in that direction also ends the walk.
    const ONode loose;
    EXPECT_EQ(loose.next(), nullptr);
    EXPECT_EQ(loose.previous(), nullptr);
    EXPECT_EQ(OGuide().nextGuide(), nullptr);
}

TEST(Node, EndNodesHoldTheirElementInTheirSurface)
{
    OObject object;
    EXPECT_EQ(object.getElement(), nullptr);
    auto surface = std::make_unique<OSurface2>(0.01, 0.0);
    OSurface2* s = surface.get();
    object.setElement(std::move(surface));
    EXPECT_EQ(object.getElement(), s);
    EXPECT_EQ(object.surface.get(), s);
    EXPECT_EQ(object.element, nullptr);

    OImage image;
    image.setElement(std::make_unique<OSurface2>(-0.02, 0.0));
    EXPECT_EQ(image.surface->curvature(), -0.02);
    EXPECT_EQ(image.element, nullptr);
}

TEST(Node, EachOwnedObjectIsDeletedOnce)
{
    {
        auto image = std::make_unique<OImage>();
        image->setElement(std::make_unique<CountedSurface>());
        image->shape = std::make_unique<CountedEllipse>();
        auto object = std::make_unique<OObject>();
        object->setElement(std::make_unique<CountedSurface>());
        object->shape = std::make_unique<CountedEllipse>();
        auto node = std::make_unique<ONode>();
        node->setElement(std::make_unique<CountedSurface>());
        node->shape = std::make_unique<CountedEllipse>();
        EXPECT_EQ(CountedSurface::alive, 3);
        EXPECT_EQ(CountedEllipse::alive, 3);
    }
    EXPECT_EQ(CountedSurface::alive, 0);
    EXPECT_EQ(CountedEllipse::alive, 0);
}

TEST(Node, SettingAnotherElementReleasesTheOldOne)
{
    ONode node;
    node.setElement(std::make_unique<CountedSurface>());
    node.setElement(std::make_unique<CountedSurface>());
    EXPECT_EQ(CountedSurface::alive, 1);

    OObject object;
    object.setElement(std::make_unique<CountedSurface>());
    object.setElement(std::make_unique<CountedSurface>());
    EXPECT_EQ(CountedSurface::alive, 2);
    object.setElement(nullptr);
    EXPECT_EQ(CountedSurface::alive, 1);
    EXPECT_EQ(object.getElement(), nullptr);
}

// An element of a kind the end nodes cannot hold: not a second-order surface.
struct FlatElement : vexa::OElement {
    double curvature() const override { return 0.0; }
    void setCurvature(double) override {}
    double eccentricitySquared() const override { return 0.0; }
    void setEccentricitySquared(double) override {}
    void print(std::ostream&) const override {}
    std::unique_ptr<vexa::OElement> clone() const override { return std::make_unique<FlatElement>(); }
    Matrix& refractionMatrix(Matrix& out, double, double) const override { return out; }
};

TEST(Node, EndNodesDropAnElementThatIsNotASecondOrderSurface)
{
    using CountedFlat = Counted<FlatElement>;
    OObject object;
    OImage image;
    for (vexa::ONode* end : {static_cast<vexa::ONode*>(&object), static_cast<vexa::ONode*>(&image)}) {
        auto surface = std::make_unique<CountedSurface>();
        const auto* held = surface.get();
        end->setElement(std::move(surface));
        end->setElement(std::make_unique<CountedFlat>());
        EXPECT_EQ(CountedFlat::alive, 0) << "the other element is deleted, not kept";
        EXPECT_EQ(end->getElement(), held) << "the surface held before stays";
        EXPECT_EQ(end->element, nullptr);
    }
    EXPECT_EQ(CountedSurface::alive, 2);
}

// The guides live on the stack: deleting one would be reported by the sanitizer.
TEST(Node, ResetReleasesWhatTheNodeOwnsButNotItsGuides)
{
    OGuide in, out;
    ONode node;
    node.size = 4.0;
    node.setElement(std::make_unique<CountedSurface>());
    node.shape = std::make_unique<CountedEllipse>();
    node.guideIn = &in;
    node.guideOut = &out;
    node.reset();
    EXPECT_EQ(CountedSurface::alive, 0);
    EXPECT_EQ(CountedEllipse::alive, 0);
    EXPECT_EQ(node.element, nullptr);
    EXPECT_EQ(node.shape, nullptr);
    EXPECT_EQ(node.guideIn, nullptr);
    EXPECT_EQ(node.guideOut, nullptr);
    EXPECT_EQ(node.size, 0.0);

    OObject object;
    object.finite = true;
    object.position = -100.0;
    object.auxFlag = false;
    object.setElement(std::make_unique<CountedSurface>());
    object.reset();
    EXPECT_FALSE(object.finite);
    EXPECT_EQ(object.position, 0.0);
    EXPECT_TRUE(object.auxFlag);
    EXPECT_EQ(object.surface, nullptr);

    OImage image;
    image.finite = true;
    image.distance = 25.0;
    image.paraxialPlane = false;
    image.auxFlag = false;
    image.setElement(std::make_unique<CountedSurface>());
    image.shape = std::make_unique<CountedEllipse>();
    image.reset();
    EXPECT_FALSE(image.finite);
    EXPECT_EQ(image.distance, 0.0);
    EXPECT_TRUE(image.paraxialPlane);
    EXPECT_TRUE(image.auxFlag);
    EXPECT_EQ(image.surface, nullptr);
    EXPECT_EQ(CountedSurface::alive, 0);
    EXPECT_EQ(CountedEllipse::alive, 0);
}

TEST(Node, CloneCopiesValuesAndOwnsItsOwnCopies)
{
    OGuide in;
    ONode node;
    node.size = 2.5;
    node.setElement(std::make_unique<OSurface2>(0.02, -1.0));
    auto shape = std::make_unique<geom::GRectangle<double>>();
    shape->halfWidth = 3.0;
    auto* rect = shape.get();
    node.shape = std::move(shape);
    node.guideIn = &in;
    std::unique_ptr<ONode> copy(node.clone());
    EXPECT_EQ(copy->size, 2.5);
    EXPECT_EQ(copy->guideIn, &in);
    ASSERT_NE(copy->element, nullptr);
    EXPECT_NE(copy->element, node.element);
    EXPECT_EQ(copy->element->curvature(), 0.02);
    auto* rectCopy = dynamic_cast<geom::GRectangle<double>*>(copy->shape.get());
    ASSERT_NE(rectCopy, nullptr);
    EXPECT_NE(rectCopy, rect);
    EXPECT_EQ(rectCopy->halfWidth, 3.0);

    OObject object;
    object.finite = true;
    object.position = -50.0;
    object.size = 7.0;
    object.setElement(std::make_unique<OSurface2>(0.1, 0.0));
    std::unique_ptr<ONode> objectCopy(object.clone());
    auto* oc = dynamic_cast<OObject*>(objectCopy.get());
    ASSERT_NE(oc, nullptr);
    EXPECT_TRUE(oc->finite);
    EXPECT_EQ(oc->position, -50.0);
    EXPECT_EQ(oc->size, 7.0);
    ASSERT_NE(oc->surface, nullptr);
    EXPECT_NE(oc->surface, object.surface);
    EXPECT_EQ(oc->surface->curvature(), 0.1);

    OImage image;
    image.distance = 12.0;
    image.paraxialPlane = false;
    image.finite = true;
    std::unique_ptr<ONode> imageCopy(image.clone());
    auto* ic = dynamic_cast<OImage*>(imageCopy.get());
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(ic->distance, 12.0);
    EXPECT_FALSE(ic->paraxialPlane);
    EXPECT_TRUE(ic->finite);
    EXPECT_EQ(ic->surface, nullptr);
}

TEST(Node, FieldAngleInDegrees)
{
    struct Case {
        const char* name;
        bool finite;
        double size;
        double degrees; // 180 / pi per radian
    };
    const Case cases[] = {
        {"far, 0.1 rad", false, 0.1, 5.729577951308232},
        {"far, negative", false, -0.5, -28.64788975654116},
        {"finite ignores size", true, 10.0, 0.0},
    };
    for (const Case& c : cases) {
        OObject object;
        object.finite = c.finite;
        object.size = c.size;
        EXPECT_NEAR(object.fieldAngleDegrees(), c.degrees, 1e-12) << "object " << c.name;
        OImage image;
        image.finite = c.finite;
        image.size = c.size;
        EXPECT_NEAR(image.fieldAngleDegrees(), c.degrees, 1e-12) << "image " << c.name;
    }
}

TEST(Guide, StartsWithAnAxialAlignmentOfThicknessZero)
{
    const OGuide g;
    EXPECT_EQ(g.medium, nullptr);
    EXPECT_EQ(g.from, nullptr);
    EXPECT_EQ(g.to, nullptr);
    EXPECT_EQ(g.direction, 1);
    ASSERT_NE(dynamic_cast<OAxisAlignment*>(g.alignment.get()), nullptr);
    EXPECT_EQ(g.alignment->thickness(), 0.0);
}

TEST(Guide, ResetReplacesASpaceAlignmentByAFreshAxialOne)
{
    vexa::OHMedium glass;
    ONode a, b;
    OGuide g;
    g.medium = &glass;
    g.from = &a;
    g.to = &b;
    g.direction = -1;
    auto space = std::make_unique<OSpaceAlignment>();
    space->thickness() = 8.0;
    g.replaceAlignment(std::move(space));
    g.reset();
    EXPECT_EQ(g.medium, nullptr);
    EXPECT_EQ(g.from, nullptr);
    EXPECT_EQ(g.to, nullptr);
    EXPECT_EQ(g.direction, 1);
    ASSERT_NE(dynamic_cast<OAxisAlignment*>(g.alignment.get()), nullptr);
    EXPECT_EQ(g.alignment->thickness(), 0.0);

    OGuide bare;
    bare.replaceAlignment(nullptr);
    bare.reset();
    EXPECT_EQ(bare.alignment, nullptr);
}

TEST(Guide, ReplacedAndOwnedAlignmentsAreDeletedOnce)
{
    {
        OGuide g;
        g.replaceAlignment(std::make_unique<CountedAlignment>());
        g.replaceAlignment(std::make_unique<CountedAlignment>());
        EXPECT_EQ(CountedAlignment::alive, 1);
        g.reset();
        EXPECT_EQ(CountedAlignment::alive, 0);
        g.replaceAlignment(std::make_unique<CountedAlignment>());
    }
    EXPECT_EQ(CountedAlignment::alive, 0);
}

TEST(Guide, TranslationMatrixIsThePureTransfer)
{
    struct Case {
        const char* name;
        bool spatial;
        double thickness;
        int direction;
    };
    const Case cases[] = {
        {"axial", false, 7.5, 1},
        {"negative, backwards: no direction factor", false, -12.0, -1},
        {"spatial", true, 4.0, 1},
    };
    for (const Case& c : cases) {
        OGuide g;
        if (c.spatial)
            g.replaceAlignment(std::make_unique<OSpaceAlignment>());
        g.alignment->thickness() = c.thickness;
        g.direction = c.direction;
        Matrix out(3, 3);
        Matrix& returned = g.translationMatrix(out);
        EXPECT_EQ(&returned, &out) << c.name;
        ASSERT_EQ(out.rows, 2) << c.name;
        ASSERT_EQ(out.columns, 2) << c.name;
        EXPECT_EQ(out.at(0, 0), 1.0) << c.name;
        EXPECT_EQ(out.at(0, 1), -c.thickness) << c.name;
        EXPECT_EQ(out.at(1, 0), 0.0) << c.name;
        EXPECT_EQ(out.at(1, 1), 1.0) << c.name;
    }

    OGuide bare;
    bare.replaceAlignment(nullptr);
    Matrix out;
    bare.translationMatrix(out);
    EXPECT_TRUE(std::isnan(out.at(0, 1)));
}

} // namespace
