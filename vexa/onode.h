#pragma once

#include "geom/gshape.h"

namespace vexa {

class OElement;
class OGuide;

// A place on the optical path: a surface, an inserted plane, or (in the
// derived classes) the object or the image. Owns its element and shape;
// only refers to its guides.
class ONode {
public:
    ONode() = default;
    ONode(const ONode&) = delete;
    ONode& operator=(const ONode&) = delete;
    virtual ~ONode();

    virtual void reset();
    // A new node with the same values; the owned element and shape are
    // cloned, so each copy deletes only its own.
    virtual ONode* clone() const;
    virtual OElement* getElement() const;
    virtual void setElement(OElement* e);  // takes ownership
    virtual ONode* next() const;      // guideOut->to
    virtual ONode* previous() const;  // guideIn->from

    // Object and image: the field value (height in mm when finite, half
    // field angle in radians at infinity). Surface node: clear semi-height, mm.
    double size = 0.0;
    OElement* element = nullptr;              // owned
    geom::GShape<double>* shape = nullptr;    // owned: clear-aperture outline
    OGuide* guideIn = nullptr;                // not owned; null for the object
    OGuide* guideOut = nullptr;               // not owned; null for the image

protected:
    void copyNodeValuesTo(ONode& target) const;
};

} // namespace vexa
