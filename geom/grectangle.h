#pragma once

#include "geom/gboxshape.h"

namespace geom {

template <typename T>
class GRectangle : public GShape<T> {
public:
    void bounds(GBounds<T>& b) const override { GBox<T>::bounds(centre, halfWidth, halfHeight, b); }
    void transform(const GTransform<T>& t) override
    {
        GBox<T>::transform(centre, angle, halfWidth, halfHeight, t);
    }
    void fit(GBounds<T>& b) override { GBox<T>::fit(centre, angle, halfWidth, halfHeight, b); }
    bool contains(T px, T py) const override
    {
        T u, v;
        GBox<T>::local(centre, angle, px, py, u, v);
        return -halfWidth <= u && u <= halfWidth && -halfHeight <= v && v <= halfHeight;
    }
    bool includes(T px, T py) const override { return contains(px, py); }
    std::unique_ptr<GShape<T>> clone() const override { return std::make_unique<GRectangle>(*this); }

    GPoint<T> centre;
    T angle{};      // radians
    T halfHeight{}; // mm
    T halfWidth{};  // mm
};

} // namespace geom
