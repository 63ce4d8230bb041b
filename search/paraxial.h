#pragma once

// First-order characteristics of a loaded system, from the 2x2 ray-transfer
// matrices of the chain at wavelength index 0.
//
// Rays are [h; u]: h the height above the axis (mm), u the paraxial angle
// (the negative of the slope dh/dz). Transfer over d: h' = h - d u.
// Refraction: n' u' = n u + (n' - n) c h, every index signed by the direction
// of its guide. An axial crossing lies at h / u from the reference plane.
//
// The object position counts from the first surface and the image plane from
// the last surface, as the file gives them: a plane that only carries the
// stop in front of the first surface or behind the last moves neither. The
// front focal distance counts from the first node, so that a stop on it lies
// at the front focal point when sF is 0.

namespace vexa {
class OSystem;
}

namespace search {

struct Paraxial {
    double frontFocalLength; // f, mm
    double backFocalLength;  // f', mm
    // Y: the image plane relative to the last surface, mm. For an image at
    // infinity placed at the paraxial image it is no position but the
    // reciprocal of the axial distance between the crossings of the axial
    // ray and the stop ray behind the last node, 1/mm.
    double imagePosition;
    // Generalised magnification by the kinds of object and image:
    // near/near transverse, far/near f, near/far 1/f', far/far angular.
    double magnification;
    double frontFocalDistance; // sF: the front focal point relative to the first node, mm
};

// Reads the system only. Divisions by zero are not guarded (an afocal system
// has infinite focal lengths); a system without an object, an image or any
// node between them gives NaN for all five.
void computeParaxial(const vexa::OSystem& s, double& frontFocalLength, double& backFocalLength,
                     double& imagePosition, double& magnification, double& frontFocalDistance);
Paraxial computeParaxial(const vexa::OSystem& s);

} // namespace search
