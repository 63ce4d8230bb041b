#pragma once

#include "vexa/onode.h"

namespace vexa {

class OSurface2;

// The first node of the chain.
class OObject : public ONode {
public:
    OObject();
    ~OObject() override;

    void reset() override;
    std::unique_ptr<ONode> clone() const override;
    OElement* getElement() const override;                 // the curved object surface or null
    void setElement(std::unique_ptr<OElement> e) override; // must be an OSurface2
    ONode* previous() const override { return nullptr; }

    // 0 when finite; otherwise size converted from radians to degrees.
    double fieldAngleDegrees() const;

    bool finite = false;                // true: finite distance; false: at infinity
    std::unique_ptr<OSurface2> surface; // null: flat
    double position = 0.0;              // mm, signed, relative to the first surface
    bool auxFlag = true;
};

} // namespace vexa
