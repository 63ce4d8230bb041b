#pragma once

#include <memory>
#include <vector>

#include "vexa/matrix.h"

namespace vexa {

// How the node at the end of a guide is placed relative to its start.
// The class tells the kind (dynamic_cast): axial or spatial placement.
class OAlignment {
public:
    OAlignment() = default;
    OAlignment(const OAlignment&) = default;
    OAlignment& operator=(const OAlignment&) = delete;

    virtual void reset() = 0;
    virtual std::unique_ptr<OAlignment> clone() const = 0;
    // The axial distance of the space, mm, signed, no direction factor.
    virtual double& thickness() = 0;
    virtual double separation() const = 0; // distance start to end, mm
    virtual ~OAlignment() = default;
};

// A plain axial distance along the common optical axis.
class OAxisAlignment : public OAlignment {
public:
    OAxisAlignment() = default;
    OAxisAlignment(const OAxisAlignment& other) = default;

    void reset() override { m_thickness = 0.0; }
    std::unique_ptr<OAlignment> clone() const override;
    double& thickness() override { return m_thickness; }
    double separation() const override { return m_thickness; }

private:
    double m_thickness = 0.0; // mm, signed
};

// One elementary move: axis 1, 2, 3 a shift along x, y, z (mm); axis -1, -2,
// -3 a rotation about x, y, z (radians).
struct AlignmentStep {
    int axis = 3;
    double value = 0.0;
};

// A placement in space for decentred and tilted systems.
class OSpaceAlignment : public OAlignment {
public:
    OSpaceAlignment(); // rotation identity, shift zeros, steps {3, 0}
    OSpaceAlignment(const OSpaceAlignment& other) = default;

    void reset() override;
    std::unique_ptr<OAlignment> clone() const override;
    // The value of the first axis-3 step, appending {3, 0} when there is none.
    double& thickness() override;
    double separation() const override;

    Matrix rotation{3, 3};            // rotation of the end node's frame
    Matrix shift{3, 1};               // shift of the end node's vertex, mm
    std::vector<AlignmentStep> steps; // in the order the moves apply
};

} // namespace vexa
