#pragma once

// The model of one centred optical system, as loaded from one project file.
//
//   object --guide--> node 1 --guide--> node 2 ... node k --guide--> image
//     |                 |                 |                            |
//   surface?         element           element                     surface?
//   shape?           shape?            shape?                      shape?
//                                                  (? : may be null)
//
//   OSystem owns source, object, image, stop, settings, media (every
//   medium), every node and guide of the chain, and every zone.
//   A node owns its element (the end nodes: their surface) and its shape;
//   a guide owns its alignment. Links only refer: a guide to its medium
//   and to its two nodes (from, to), a node to its guides (guideIn,
//   guideOut), an aperture stop to the node that carries it.
//   Owners hold std::unique_ptr; a raw pointer never owns.

#include <cstdint>
#include <memory>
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
    OSystem();
    OSystem(const OSystem&) = delete;
    OSystem& operator=(const OSystem&) = delete;
    // Virtual, as clear is: deleted through an OSystem pointer, a derived
    // system still releases what its own class holds.
    virtual ~OSystem();

    // Deletes the chain, stop, source, object, image and the zones; media,
    // settings and texts keep their values.
    virtual void clear();
    // Source with 0.55 um of weight 1, object and image at infinity, one guide.
    void createDefaultChain();
    // The node reached from the object in `steps` calls of next; null past the image.
    ONode* nodeAt(std::uint32_t steps) const;
    // Links node and its outgoing guide in front of the image; the system
    // keeps both.
    void appendNode(std::unique_ptr<ONode> node, std::unique_ptr<OGuide> guide);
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

    std::unique_ptr<OSource> source;
    std::unique_ptr<OObject> object;
    std::unique_ptr<OImage> image;
    std::unique_ptr<OStop> stop; // null until a stop is set
    std::uint32_t nodeCount = 0; // nodes strictly between object and image
    std::vector<std::unique_ptr<OZone>> zones;
    std::string title; // Windows-1251
    std::string annotation1;
    std::string annotation2;
    OSettings settings;
    OMediaList media;

private:
    // Make room for one more node and guide, so that linking them cannot fail.
    void reserveChainRoom();
    void keepChainPiece(std::unique_ptr<ONode> node, std::unique_ptr<OGuide> guide);

    // The nodes between the ends and the guides of the chain, in the order
    // they were made, not in the chain's order (the links give that). Held
    // here rather than by the links, so that releasing them never walks
    // the chain.
    std::vector<std::unique_ptr<ONode>> m_chainNodes;
    std::vector<std::unique_ptr<OGuide>> m_chainGuides;
};

} // namespace vexa
