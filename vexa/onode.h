#pragma once

#include <memory>

#include "geom/gshape.h"

namespace vexa {

class OElement;
class OGuide;

// A place on the optical path: a surface, an inserted plane, or (in the
// derived classes) the object or the image. Owns its element and shape;
// only refers to its guides.
class ONode {
public:
    ONode();
    ONode(const ONode&) = delete;
    ONode& operator=(const ONode&) = delete;
    virtual ~ONode();

    virtual void reset();
    // A new node with the same values; the owned element and shape are
    // cloned, so each copy deletes only its own.
    virtual std::unique_ptr<ONode> clone() const;
    virtual OElement* getElement() const;
    virtual void setElement(std::unique_ptr<OElement> e); // replaces the element held
    virtual ONode* next() const;                          // guideOut->to
    virtual ONode* previous() const;                      // guideIn->from

    // Object and image: the field value (height in mm when finite, half
    // field angle in radians at infinity). Surface node: clear semi-height, mm.
    double size = 0.0;
    std::unique_ptr<OElement> element;
    std::unique_ptr<geom::GShape<double>> shape; // clear-aperture outline, or null
    OGuide* guideIn = nullptr;                   // not owned; null for the object
    OGuide* guideOut = nullptr;                  // not owned; null for the image

protected:
    void copyNodeValuesTo(ONode& target) const;
};

} // namespace vexa
