#pragma once

#include "vexa/onode.h"

namespace vexa {

class OSurface2;

// The last node of the chain.
class OImage : public ONode {
public:
    OImage() = default;
    ~OImage() override;

    void reset() override;
    OImage* clone() const override;
    OElement* getElement() const override;  // the curved image surface or null
    void setElement(OElement* e) override;  // must be an OSurface2; owned
    ONode* next() const override { return nullptr; }

    double fieldAngleDegrees() const;

    bool finite = false;
    OSurface2* surface = nullptr;  // owned; null: flat
    bool auxFlag = true;
    // mm: with paraxialPlane false the distance from the last surface, with
    // it true the shift from the paraxial image.
    double distance = 0.0;
    bool paraxialPlane = true;
};

} // namespace vexa
