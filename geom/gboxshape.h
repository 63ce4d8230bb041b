#pragma once

#include <cmath>

#include "geom/gpoint.h"

namespace geom {

// What the ellipse and the rectangle share: a centre, a turn and two
// half-sizes (the ellipse calls them semi-axes, the rectangle half-width
// and half-height). Bounds ignore the turn; the centre is shifted and
// turned but not scaled.
template <typename T>
struct GBox {
    static void bounds(const GPoint<T>& c, T halfX, T halfY, GBounds<T>& b)
    {
        b.xMin = c.x - halfX;
        b.xMax = c.x + halfX;
        b.yMin = c.y - halfY;
        b.yMax = c.y + halfY;
    }
    static void transform(GPoint<T>& c, T& angle, T& halfX, T& halfY, const GTransform<T>& t)
    {
        c.x += t.dx;
        c.y += t.dy;
        turn(c.x, c.y, t.angle);
        halfX *= t.sx;
        halfY *= t.sy;
        angle += t.angle;
    }
    static void fit(GPoint<T>& c, T& angle, T& halfX, T& halfY, const GBounds<T>& b)
    {
        halfX = std::abs(b.xMax - b.xMin) * T(0.5);
        halfY = std::abs(b.yMax - b.yMin) * T(0.5);
        c.x = (b.xMin + b.xMax) * T(0.5);
        c.y = (b.yMin + b.yMax) * T(0.5);
        angle = T(0);
    }
    // (u, v): the point in the shape's own axes, measured from its centre.
    static void local(const GPoint<T>& c, T angle, T px, T py, T& u, T& v)
    {
        T cx = c.x, cy = c.y;
        turn(cx, cy, -angle);
        turn(px, py, -angle);
        u = px - cx;
        v = py - cy;
    }
};

} // namespace geom
