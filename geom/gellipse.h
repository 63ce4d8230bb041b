#pragma once

#include "geom/gboxshape.h"

namespace geom {

template <typename T>
class GEllipse : public GShape<T> {
public:
    void bounds(GBounds<T>& b) const override { GBox<T>::bounds(centre, semiAxisX, semiAxisY, b); }
    void transform(const GTransform<T>& t) override
    {
        GBox<T>::transform(centre, angle, semiAxisX, semiAxisY, t);
    }
    void fit(GBounds<T>& b) override { GBox<T>::fit(centre, angle, semiAxisX, semiAxisY, b); }
    // A zero semi-axis divides by zero: such points come out NaN or
    // infinite and so outside.
    bool contains(T px, T py) const override
    {
        T u, v;
        GBox<T>::local(centre, angle, px, py, u, v);
        return v * v / (semiAxisY * semiAxisY) + u * u / (semiAxisX * semiAxisX) <= T(1);
    }
    bool includes(T px, T py) const override { return contains(px, py); }
    std::unique_ptr<GShape<T>> clone() const override { return std::make_unique<GEllipse>(*this); }

    GPoint<T> centre;
    T angle{};     // radians
    T semiAxisY{}; // mm
    T semiAxisX{}; // mm
};

} // namespace geom
