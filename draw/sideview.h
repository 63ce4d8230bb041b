#pragma once

// The side view of a coaxial system: what a meridional drawing shows, in mm,
// built from the model and its paraxial matrices. Plain data; the SVG
// writer turns it into a picture.
//
// Axial positions z accumulate the thicknesses of the chain from the vertex
// of the first node (z = 0); thicknesses after a mirror are negative in the
// file, so the light's way back is already in their sign. Heights y are
// above the axis.
//
// Rays are the paraxial marginal ray (from the axial object point to the
// edge of the aperture) and chief ray (from the edge of the field through
// the centre of the stop), traced node by node with the system's chain
// matrices. Each is drawn as a polyline that bends where the ray arriving
// at a surface meets its drawn profile, one point per surface.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/profile.h"

namespace vexa {
class OSystem;
}

namespace draw {

// A decentred system (search::isCoaxial false) has no common axis to draw
// along.
class DecentredSystem : public std::runtime_error {
public:
    DecentredSystem() : std::runtime_error("decentred system: no side view") {}
};

struct SurfaceView {
    int node = 0;         // position in the chain, 0 for the first node
    double vertexZ = 0.0; // mm
    Conic shape;
    double semiHeight = 0.0;  // mm, as drawn
    bool heightGiven = false; // the file gave the clear semi-height
    bool mirror = false;      // the light changes direction here
    // Direction of travel in front of the surface: +1 towards +z.
    int incomingDirection = +1;
    // Semi-height of a central hole, mm, for a mirror that light must pass
    // through (the primary of a two-mirror telescope); 0 for none.
    double holeRadius = 0.0;
    // The profile as drawn: one polyline, or two around a hole.
    std::vector<std::vector<Point>> pieces;
};

// Glass between two consecutive nodes, run forwards: the outline of the
// section, closed.
struct GlassView {
    std::vector<Point> outline;
    double index = 1.5; // refractive index of the glass at wavelength index 0
    std::string name;   // the glass's name, Windows-1251 as the file gives it
};

struct StopView {
    double z = 0.0;          // mm
    double semiHeight = 0.0; // mm: the opening
    // The drawn semi-height of the surface that carries the stop, mm; 0 for
    // a plane of its own. The bars reach beyond it, as a mount would.
    double surfaceHeight = 0.0;
    bool entrancePupil = false; // a pupil in object space, not a material stop
};

// The object or image plane, where finite.
struct PlaneView {
    double z = 0.0;
    double semiHeight = 0.0; // the field edge, mm
    // Where the field edge lies, signed: the object's field height, or
    // where the chief ray meets the image plane (below the axis for an
    // inverted image).
    double fieldEdge = 0.0;
    // The plane lies too far away to be drawn to scale with the system: the
    // rays are cut short and the plane is not drawn.
    bool outOfView = false;
    double distance = 0.0; // from the first surface (object) or last (image), mm
};

struct RayView {
    std::vector<Point> points;
    // Dashed extensions back to a virtual object or on to a virtual image:
    // the light never runs there.
    std::vector<std::vector<Point>> virtualPieces;
};

struct SideView {
    std::vector<SurfaceView> surfaces; // one per surface node, chain order
    std::vector<GlassView> glass;
    std::optional<StopView> stop;
    std::optional<PlaneView> objectPlane;
    std::optional<PlaneView> imagePlane;
    RayView marginalUpper;
    RayView marginalLower;
    RayView chief; // empty when the system has no field

    // First-order values for the caption.
    bool objectFinite = false;
    bool imageFinite = false;
    double backFocalLength = 0.0; // f', mm
    bool afocal = false;          // search::isAfocal: f' is rounding, not a focal length
    double length = 0.0;          // axial extent of the nodes, mm
    double magnification = 0.0;   // as the search computes it, by the kinds of object and image
    // Paraxial entrance pupil diameter, mm, from the traced marginal ray;
    // NaN when the aperture cannot be traced.
    double entrancePupilDiameter = 0.0;
    double fNumber = 0.0;       // |f'| / D, far object and near image only
    double objectSpaceNA = 0.0; // n u of the marginal ray in object space, near object only
    // The field value as the file gives it, on the side that holds it: a
    // height (mm) for a near side, a half angle (radians) for a far one.
    double halfField = 0.0;
    bool fieldOnObjectSide = true;
};

// Throws DecentredSystem for a decentred system. A system without surfaces
// gives an empty view.
SideView buildSideView(const vexa::OSystem& s);

} // namespace draw
