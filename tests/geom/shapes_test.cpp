/*
 * Checks ellipses, rectangles and points, mostly through their common base: the point test, the
 * bounding box, fitting to a box, the transform and the copy. Two helpers build placed and turned
 * shapes, and tables of cases feed them to the base class calls; the fit and transform tests use
 * the concrete types to reach their fields. The expected values pin down conventions that are easy
 * to break: sizes are half sizes, angles are radians, and a transform shifts, scales, then turns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "geom/gellipse.h"
#include "geom/gpoint.h"
#include "geom/grectangle.h"

namespace {

using Shape = geom::GShape<double>;
using Ellipse = geom::GEllipse<double>;
using Rectangle = geom::GRectangle<double>;
using Point = geom::GPoint<double>;
using Bounds = geom::GBounds<double>;
using Transform = geom::GTransform<double>;

constexpr double pi = std::numbers::pi;
// In double, cos(pi / 2) comes out near 6e-17 rather than 0, so turned coordinates need a margin.
constexpr double tol = 1e-12;

// a and b are semi-axes, so ellipse(0, 0, 0, 2, 1) spans 4 by 2. The caller owns the result.
std::unique_ptr<Shape> ellipse(double cx, double cy, double angle, double a, double b)
{
    auto e = std::make_unique<Ellipse>();
    e->centre = Point(cx, cy);
    e->angle = angle;
    e->semiAxisX = a;
    e->semiAxisY = b;
    return e;
}

// w and h are stored as half sizes: rectangle(0, 0, 0, 2, 1) has its corners at x = -2 and 2, y =
// -1 and 1.
std::unique_ptr<Shape> rectangle(double cx, double cy, double angle, double w, double h)
{
    auto r = std::make_unique<Rectangle>();
    r->centre = Point(cx, cy);
    r->angle = angle;
    r->halfWidth = w;
    r->halfHeight = h;
    return r;
}

TEST(Shapes, ContainsInsideOnBorderOutside)
{
    struct Case {
        const char* name;
        // A factory, so each row builds its own shape only when the loop reaches it.
        std::function<std::unique_ptr<Shape>()> make;
        double x, y;
        bool inside;
    };
    // (1.9, 0.9) is within 2 and 1 on the two axes, yet 1.9² / 4 + 0.9² is about 1.71, above 1, so
    // a mere box test would fail that row. With a zero semi-axis even (1, 0), on the axis that is
    // left, counts as outside.
    const Case cases[] = {
        {"ellipse inside", [] { return ellipse(0, 0, 0, 2, 1); }, 1.5, 0, true},
        {"ellipse border", [] { return ellipse(0, 0, 0, 2, 1); }, 2, 0, true},
        {"ellipse beyond the y semi-axis", [] { return ellipse(0, 0, 0, 2, 1); }, 0, 1.5, false},
        {"ellipse inside the box but not the ellipse", [] { return ellipse(0, 0, 0, 2, 1); }, 1.9, 0.9,
         false},
        {"turned ellipse along y", [] { return ellipse(0, 0, pi / 2, 2, 1); }, 0, 1.5, true},
        {"turned ellipse along x", [] { return ellipse(0, 0, pi / 2, 2, 1); }, 1.5, 0, false},
        {"off-centre ellipse", [] { return ellipse(10, -5, 0, 2, 1); }, 11.5, -5, true},
        {"off-centre ellipse, origin", [] { return ellipse(10, -5, 0, 2, 1); }, 0, 0, false},
        {"degenerate ellipse on its axis", [] { return ellipse(0, 0, 0, 2, 0); }, 1, 0, false},
        {"degenerate ellipse off its axis", [] { return ellipse(0, 0, 0, 2, 0); }, 1, 0.5, false},
        {"rectangle corner", [] { return rectangle(0, 0, 0, 2, 1); }, 2, 1, true},
        {"rectangle negative corner", [] { return rectangle(0, 0, 0, 2, 1); }, -2, -1, true},
        {"rectangle beyond the width", [] { return rectangle(0, 0, 0, 2, 1); }, 2.5, 0, false},
        {"rectangle beyond the height", [] { return rectangle(0, 0, 0, 2, 1); }, 0, 1.01, false},
        {"turned rectangle about its centre", [] { return rectangle(3, 0, pi / 2, 2, 1); }, 3, 1.5, true},
        {"turned rectangle, old width", [] { return rectangle(3, 0, pi / 2, 2, 1); }, 4.5, 0, false},
        {"point itself", [] { return std::make_unique<Point>(1.25, -3); }, 1.25, -3, true},
        {"point nearby", [] { return std::make_unique<Point>(1.25, -3); }, 1.25, -3.000001, false},
    };
    for (const Case& c : cases) {
        const auto shape = c.make();
        EXPECT_EQ(shape->contains(c.x, c.y), c.inside) << c.name;
        // Must agree with contains() on each row, border points too.
        EXPECT_EQ(shape->includes(c.x, c.y), c.inside) << c.name;
    }
}

TEST(Shapes, BoundsIgnoreTheTurn)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Shape>()> make;
        Bounds expected;
    };
    const Case cases[] = {
        {"ellipse unturned", [] { return ellipse(1, 1, 0, 2, 1); }, {-1, 3, 0, 2}},
        {"ellipse turned", [] { return ellipse(1, 1, 0.7, 2, 1); }, {-1, 3, 0, 2}},
        {"rectangle turned", [] { return rectangle(-2, 4, 2.0, 0.5, 3); }, {-2.5, -1.5, 1, 7}},
        {"point", [] { return std::make_unique<Point>(4, -6); }, {4, 4, -6, -6}},
    };
    for (const Case& c : cases) {
        // No case expects a 9, so a member that bounds() leaves unwritten shows up.
        Bounds b{9, 9, 9, 9};
        c.make()->bounds(b);
        EXPECT_DOUBLE_EQ(b.xMin, c.expected.xMin) << c.name;
        EXPECT_DOUBLE_EQ(b.xMax, c.expected.xMax) << c.name;
        EXPECT_DOUBLE_EQ(b.yMin, c.expected.yMin) << c.name;
        EXPECT_DOUBLE_EQ(b.yMax, c.expected.yMax) << c.name;
    }
}

TEST(Shapes, FitOfEllipseAndRectangleTakesReversedBoundsAndKeepsThem)
{
    Ellipse e;
    e.angle = 0.3;
    // x is reversed: the centre is (3 - 1) / 2 = 1 and the semi-axis |-1 - 3| / 2 = 2, not -2.
    Bounds b{3, -1, 0, 2};
    e.fit(b);
    EXPECT_DOUBLE_EQ(e.centre.x, 1);
    EXPECT_DOUBLE_EQ(e.centre.y, 1);
    EXPECT_DOUBLE_EQ(e.semiAxisX, 2);
    EXPECT_DOUBLE_EQ(e.semiAxisY, 1);
    // Fitting drops the earlier turn of 0.3.
    EXPECT_EQ(e.angle, 0.0);
    // The caller's bounds stay reversed; fit() must not sort them in place.
    EXPECT_EQ(b.xMin, 3.0);
    EXPECT_EQ(b.xMax, -1.0);

    Rectangle r;
    // Now y is reversed: centre (5 - 1) / 2 = 2, half height 6 / 2 = 3.
    Bounds rb{-4, 0, 5, -1};
    r.fit(rb);
    EXPECT_DOUBLE_EQ(r.centre.x, -2);
    EXPECT_DOUBLE_EQ(r.centre.y, 2);
    EXPECT_DOUBLE_EQ(r.halfWidth, 2);
    EXPECT_DOUBLE_EQ(r.halfHeight, 3);
}

TEST(Shapes, FitOfPointCollapsesTheBounds)
{
    Point p;
    // The point goes to (xMin, yMin) = (2, -3), and fit() writes those back over xMax and yMax.
    // Unlike the box shapes, it changes the caller's bounds.
    Bounds b{2, 7, -3, 4};
    p.fit(b);
    EXPECT_EQ(p.x, 2.0);
    EXPECT_EQ(p.y, -3.0);
    EXPECT_EQ(b.xMax, 2.0);
    EXPECT_EQ(b.yMax, -3.0);
}

TEST(Shapes, TransformOfPointShiftsScalesThenTurnsClockwise)
{
    struct Case {
        const char* name;
        Point start;
        // In order: shift x, shift y, scale x, scale y, angle. The row "shift then scale" proves
        // the order of the steps: (1 + 1) * 3 = 6 and (2 - 1) * 5 = 5, where scaling first would
        // give 4 and 9.
        Transform t;
        double x, y;
    };
    const Case cases[] = {
        // (1 + 1) * 2 = 4 on x; a quarter turn clockwise takes +x to -y.
        {"shift, scale, quarter turn", Point(1, 0), {1, 0, 2, 1, pi / 2}, 0, -4},
        {"turn only, +y to +x", Point(0, 3), {0, 0, 1, 1, pi / 2}, 3, 0},
        {"shift then scale", Point(1, 2), {1, -1, 3, 5, 0}, 6, 5},
        {"half turn", Point(1, 2), {0, 0, 1, 1, pi}, -1, -2},
    };
    for (const Case& c : cases) {
        // transform() works in place, so the constant row is copied first.
        Point p = c.start;
        p.transform(c.t);
        EXPECT_NEAR(p.x, c.x, tol) << c.name;
        EXPECT_NEAR(p.y, c.y, tol) << c.name;
    }
}

TEST(Shapes, TransformOfBoxShapesTurnsTheCentreButDoesNotScaleIt)
{
    // Centre (1, 0) + (1, 1) = (2, 1); a quarter turn clockwise gives (1, -2).
    const Transform t{1, 1, 3, 0.5, pi / 2};

    Ellipse e;
    e.centre = Point(1, 0);
    e.angle = 0.1;
    e.semiAxisX = 2;
    e.semiAxisY = 1;
    // The scales 3 and 0.5 reach only the semi-axes: 2 * 3 = 6 and 1 * 0.5 = 0.5. Had the centre
    // been scaled too, (2, 1) would become (6, 0.5) and turn to (0.5, -6).
    e.transform(t);
    EXPECT_NEAR(e.centre.x, 1, tol);
    EXPECT_NEAR(e.centre.y, -2, tol);
    EXPECT_DOUBLE_EQ(e.semiAxisX, 6);
    EXPECT_DOUBLE_EQ(e.semiAxisY, 0.5);
    EXPECT_DOUBLE_EQ(e.angle, 0.1 + pi / 2);

    Rectangle r;
    r.centre = Point(1, 0);
    r.halfWidth = 2;
    r.halfHeight = 1;
    r.transform(t);
    EXPECT_NEAR(r.centre.x, 1, tol);
    EXPECT_NEAR(r.centre.y, -2, tol);
    EXPECT_DOUBLE_EQ(r.halfWidth, 6);
    EXPECT_DOUBLE_EQ(r.halfHeight, 0.5);
    // The angle was not set above, so this also needs a new rectangle to start at 0.
    EXPECT_DOUBLE_EQ(r.angle, pi / 2);
}

TEST(Shapes, CloneIsAnIndependentShapeOfTheSameClass)
{
    auto original = ellipse(1, 2, 0.5, 3, 4);
    // clone() hands over a raw pointer that the caller must delete.
    std::unique_ptr<Shape> copy(original->clone());
    auto* e = dynamic_cast<Ellipse*>(copy.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->centre.x, 1.0);
    EXPECT_EQ(e->centre.y, 2.0);
    EXPECT_EQ(e->angle, 0.5);
    EXPECT_EQ(e->semiAxisX, 3.0);
    EXPECT_EQ(e->semiAxisY, 4.0);
    // Changing the copy must leave the original at 3, so no state is shared.
    e->semiAxisX = 10;
    EXPECT_EQ(static_cast<Ellipse*>(original.get())->semiAxisX, 3.0);

    auto rect = rectangle(0, 0, 0, 1, 2);
    std::unique_ptr<Shape> rectCopy(rect->clone());
    EXPECT_NE(dynamic_cast<Rectangle*>(rectCopy.get()), nullptr);
    Point p(5, 6);
    std::unique_ptr<Shape> pointCopy(p.clone());
    EXPECT_TRUE(pointCopy->contains(5, 6));
}

} // namespace
