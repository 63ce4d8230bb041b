#pragma once

#include <string>
#include <vector>

#include "geom/gellipse.h"
#include "geom/gpoint.h"
#include "vexa/matrix.h"

namespace vexa {

// One beam of the system: its field point and, per wavelength, the
// cross-section of the beam in the pupil as an ellipse.
class OZone {
public:
    OZone();
    OZone(const OZone&) = default;
    OZone& operator=(const OZone&) = default;
    virtual ~OZone() = default;

    virtual void reset();
    void resize(int count);

    // Each writes fieldPoint when toFieldPoint is set, else entry index of points.
    void setFieldPointDirect(double a, double b, bool toFieldPoint, int index);
    void setFieldPointPolar(double r, double s, bool toFieldPoint, int index);
    void setFieldPointScaled(double x, double y, double sx, double sy, bool toFieldPoint, int index);
    void setFieldPointAngular(double x, double y, double sx, double sy, std::string unit, bool toFieldPoint,
                              int index);

    geom::GPoint<double> fieldFraction;           // fractions of the system's field
    geom::GPoint<double> fieldPoint;              // field units, object-side field
    std::vector<geom::GPoint<double>> points;     // field units, per wavelength, image-side field
    double objectPlaneShift = 0.0;                // mm
    double imagePlaneShift = 0.0;                 // mm
    double stopPlaneShift = 0.0;                  // mm
    std::vector<geom::GEllipse<double>> sections; // per wavelength, pupil units
    Matrix rotation{3, 3};
    Matrix shift{1, 3};

private:
    geom::GPoint<double>* target(bool toFieldPoint, int index);
};

} // namespace vexa
