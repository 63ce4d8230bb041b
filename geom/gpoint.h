#pragma once

#include "geom/gshape.h"
#include "geom/gturn.h"

namespace geom {

template <typename T>
class GPoint : public GShape<T> {
public:
    GPoint() = default;
    GPoint(T px, T py) : x(px), y(py) {}

    void bounds(GBounds<T>& b) const override
    {
        b.xMin = b.xMax = x;
        b.yMin = b.yMax = y;
    }
    void transform(const GTransform<T>& t) override
    {
        x = (x + t.dx) * t.sx;
        y = (y + t.dy) * t.sy;
        turn(x, y, t.angle);
    }
    void fit(GBounds<T>& b) override
    {
        x = b.xMin;
        y = b.yMin;
        b.xMax = b.xMin;
        b.yMax = b.yMin;
    }
    bool contains(T px, T py) const override { return px == x && py == y; }
    bool includes(T px, T py) const override { return contains(px, py); }
    std::unique_ptr<GShape<T>> clone() const override { return std::make_unique<GPoint>(*this); }

    T x{};
    T y{};
};

} // namespace geom
