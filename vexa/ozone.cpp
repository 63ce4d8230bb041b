#include "vexa/ozone.h"

#include <cmath>

namespace vexa {

namespace {

// The beam cross-section a zone starts from: the unit circle on the axis.
geom::GEllipse<double> unitSection()
{
    geom::GEllipse<double> e;
    e.semiAxisX = 1.0;
    e.semiAxisY = 1.0;
    return e;
}

} // namespace

OZone::OZone() = default;

void OZone::reset()
{
    objectPlaneShift = 0.0;
    imagePlaneShift = 0.0;
    stopPlaneShift = 0.0;
    fieldPoint = geom::GPoint<double>();
    points.clear();
    for (auto& s : sections)
        s = unitSection();
    rotation.allocate(3, 3);
    shift.allocate(1, 3);
}

void OZone::resize(int count)
{
    points.clear();
    sections.clear();
    if (count <= 0)
        return;
    points.assign(static_cast<std::size_t>(count), geom::GPoint<double>());
    sections.assign(static_cast<std::size_t>(count), unitSection());
}

geom::GPoint<double>* OZone::target(bool toFieldPoint, int index)
{
    if (toFieldPoint)
        return &fieldPoint;
    if (index < 0 || static_cast<std::size_t>(index) >= points.size())
        return nullptr;
    return &points[static_cast<std::size_t>(index)];
}

// Each setter leaves the zone untouched when it has no entry `index` to write.

void OZone::setFieldPointDirect(double a, double b, bool toFieldPoint, int index)
{
    if (auto* p = target(toFieldPoint, index)) {
        p->x = a;
        p->y = b;
    }
}

// r: azimuth in radians measured from the y axis; s: radial distance.
void OZone::setFieldPointPolar(double r, double s, bool toFieldPoint, int index)
{
    if (auto* p = target(toFieldPoint, index)) {
        p->x = std::sin(r) * s;
        p->y = std::cos(r) * s;
    }
}

// (x, y): fractions of the field; (sx, sy): the field in lengths.
void OZone::setFieldPointScaled(double x, double y, double sx, double sy, bool toFieldPoint, int index)
{
    // The fraction is the zone's own; only the point needs a place to go.
    fieldFraction.x = x;
    fieldFraction.y = y;
    auto* p = target(toFieldPoint, index);
    if (!p)
        return;
    p->x = x * sx;
    p->y = y * sy;
}

// (x, y): fractions of the field; (sx, sy): field angles in radians. The
// unit says what the fraction scales: the tangent, the sine or the angle.
void OZone::setFieldPointAngular(double x, double y, double sx, double sy, std::string unit,
                                 bool toFieldPoint, int index)
{
    // The fraction is the zone's own; only the point needs a place to go.
    fieldFraction.x = x;
    fieldFraction.y = y;
    auto* p = target(toFieldPoint, index);
    if (!p)
        return;
    if (unit == "tg") {
        p->x = std::atan(std::tan(sx) * x);
        p->y = std::atan(std::tan(sy) * y);
    } else if (unit == "sin") {
        p->x = std::asin(std::sin(sx) * x);
        p->y = std::asin(std::sin(sy) * y);
    } else {
        p->x = x * sx;
        p->y = y * sy;
    }
}

} // namespace vexa
