#pragma once

// The facts of one loaded system: everything the four tabs' match tests and
// the description of a file read, computed once from the chain. The tests
// read nothing else, so a record kept from an earlier search answers as
// the system itself would.
//
// A plain value: copyable, with no link into the model.

#include <optional>
#include <string>

#include "search/paraxial.h"
#include "search/systemfacts.h"

namespace vexa {
class OSystem;
}

namespace search {

struct Facts {
    // The system has an object and an image. Without them every tab rejects
    // it, and nothing below but the title and coaxial means anything.
    bool hasEnds = false;
    // See isCoaxial; the tests assume a common axis.
    bool coaxial = true;
    std::string title; // Windows-1251, as the file gives it

    bool objectFinite = false;
    double objectSize = 0.0;       // mm when finite, half field angle in radians at infinity
    double objectPosition = 0.0;   // mm, signed, relative to the first node
    double objectFieldAngle = 0.0; // degrees, the object's fieldAngleDegrees: 0 when finite

    bool imageFinite = false;
    bool imageParaxialPlane = false; // the image plane is the paraxial one
    double imageSize = 0.0;          // mm when finite, radians at infinity
    double imageDistance = 0.0;      // mm
    double imageFieldAngle = 0.0;    // degrees, the image's fieldAngleDegrees

    Paraxial paraxial{};
    bool afocal = false; // isAfocal: f', f and sF are rounding, not lengths
    // The object's size holds the field, else the image's.
    bool fieldOnObjectSide = true;

    // The stop's kind, 'd', 'z', 'p' or whatever the file holds; empty
    // without a stop.
    std::optional<char> stopKind;
    double aperture = 0.0; // the stop's aperture value; NaN without a stop
    bool entrancePupil = false;
    double entrancePupilPosition = 0.0; // mm, with entrancePupil
    // The first node of the chain that carries the aperture stop.
    StopPosition stopPosition = StopPosition::None;
    // The node that carries the aperture stop lies in the chain and transmits.
    bool stopNodeTransmits = false;

    int lensCount = 0;
    int reflectingNodes = 0;
    int transmittingNodes = 0;
    int conicSurfaces = 0;
    int asphericSurfaces = 0;

    double spacesLength = 0.0; // first to last node, mm, without the image term
    double axialLength = 0.0;  // the system's axialLength: with the image distance when finite, mm

    // Micrometres; NaN without a source or without wavelengths.
    double minWavelength = 0.0;
    double maxWavelength = 0.0;
};

// Reads the system only; any system, decentred or without ends included.
Facts computeFacts(const vexa::OSystem& s);

} // namespace search
