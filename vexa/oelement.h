#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "vexa/matrix.h"

namespace vexa {

// The optical surface of a node. Reflection is not a property of the
// surface: it shows in the directions of the guides on both sides.
class OElement {
public:
    OElement() = default;
    OElement(const OElement& other) = default;
    virtual ~OElement() = default;
    OElement& operator=(const OElement&) = delete;

    virtual void reset();                 // empties the name
    virtual double curvature() const = 0; // vertex curvature, 1/mm
    virtual void setCurvature(double c) = 0;
    virtual double eccentricitySquared() const = 0;
    virtual void setEccentricitySquared(double e2) = 0;
    virtual void print(std::ostream& os) const = 0;
    virtual std::unique_ptr<OElement> clone() const = 0;
    // Fills out with the 2x2 paraxial matrix [[1, 0], [(1 - mu) (c k), mu]],
    // mu = signed index before / signed index after; returns out.
    virtual Matrix& refractionMatrix(Matrix& out, double mu, double k) const = 0;

    std::string name;
};

class OSurface : public OElement {
public:
    OSurface() = default;
    OSurface(const OSurface& other) = default;
};

} // namespace vexa
