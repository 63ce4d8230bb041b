#pragma once

#include "vexa/onode.h"

namespace vexa {

class OSurface2;

// The last node of the chain.
class OImage : public ONode {
public:
    OImage();
    ~OImage() override;

    void reset() override;
    std::unique_ptr<ONode> clone() const override;
    OElement* getElement() const override;                 // the curved image surface or null
    void setElement(std::unique_ptr<OElement> e) override; // must be an OSurface2
    ONode* next() const override { return nullptr; }

    double fieldAngleDegrees() const;

    bool finite = false;
    std::unique_ptr<OSurface2> surface; // null: flat
    bool auxFlag = true;
    // mm: with paraxialPlane false the distance from the last surface, with
    // it true the shift from the paraxial image.
    double distance = 0.0;
    bool paraxialPlane = true;
};

} // namespace vexa
