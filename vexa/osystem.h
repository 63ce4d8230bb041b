#pragma once

// The model of one centred optical system, as loaded from one project file.
//
//   OSystem owns: source, object, image, stop, settings, media (every medium),
//                 the whole chain (every node and guide) and every zone.
//
//   object -guide-> node 1 -guide-> node 2 ... node k -guide-> image
//
//   A node owns its element and shape; a guide owns its alignment and only
//   refers to its medium and its two nodes; an aperture stop refers to the
//   node that carries it.

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/matrix.h"
#include "vexa/omedium.h"
#include "vexa/osettings.h"

namespace vexa {

class OSource;
class OObject;
class OImage;
class OStop;
class ONode;
class OGuide;
class OZone;

class OSystem {
public:
    OSystem() = default;
    OSystem(const OSystem&) = delete;
    OSystem& operator=(const OSystem&) = delete;
    ~OSystem();

    // Deletes stop, source, object, image, the chain between them and the
    // zones; media, settings and texts keep their values.
    virtual void clear();
    // Source with 0.55 um of weight 1, object and image at infinity, one guide.
    void createDefaultChain();
    // The node reached from the object in `steps` calls of next; null past the image.
    ONode* nodeAt(std::uint32_t steps) const;
    // Links node and its outgoing guide in front of the image; takes ownership.
    void appendNode(ONode* node, OGuide* guide);
    // A flat plane right in front of target (not the object), in target's space.
    void insertPlaneBefore(ONode* target);
    void insertPlaneAfterObject();
    void insertPlaneBeforeImage();

    // Ray-transfer matrix from just in front of `from` to just behind `to`
    // (to at or after from), at a wavelength index: R(to) T(to) ... R(from).
    void chainMatrix(Matrix& out, ONode* from, ONode* to, int wavelengthIndex) const;
    // Whether the stop is an OApertureStop carried by this node.
    bool isStopNode(const ONode* node) const;
    // Sum of the thicknesses between the first and the last node, plus the
    // image distance when the image is finite; mm.
    double axialLength() const;

    OSource* source = nullptr;  // owned
    OObject* object = nullptr;  // owned
    OImage* image = nullptr;    // owned
    OStop* stop = nullptr;      // owned
    std::uint32_t nodeCount = 0;  // nodes strictly between object and image
    std::vector<OZone*> zones;    // owned
    std::string title;            // Windows-1251
    std::string annotation1;
    std::string annotation2;
    OSettings settings;
    OMediaList media;

private:
    void deleteChain();
};

} // namespace vexa
