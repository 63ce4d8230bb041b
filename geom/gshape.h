#pragma once

#include <memory>

namespace geom {

// Axis-parallel bounds of a shape.
template <typename T>
struct GBounds {
    T xMin{};
    T xMax{};
    T yMin{};
    T yMax{};
};

// Shift, then scale, then turn (radians; positive turns from +x towards -y).
template <typename T>
struct GTransform {
    T dx{};
    T dy{};
    T sx{1};
    T sy{1};
    T angle{};
};

// A plane figure in the coordinates of a node's plane (mm).
template <typename T>
class GShape {
public:
    virtual ~GShape() = default;
    virtual void bounds(GBounds<T>& b) const = 0;
    virtual void transform(const GTransform<T>& t) = 0;
    virtual void fit(GBounds<T>& b) = 0;
    // Inside or on the border.
    virtual bool contains(T x, T y) const = 0;
    virtual bool includes(T x, T y) const = 0;
    virtual std::unique_ptr<GShape> clone() const = 0;
};

} // namespace geom
