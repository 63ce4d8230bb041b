#pragma once

#include <memory>

#include "vexa/matrix.h"

namespace vexa {

class OAlignment;
class OMedium;
class ONode;

// The space between two consecutive nodes.
class OGuide {
public:
    OGuide(); // no medium, an OAxisAlignment of thickness 0, direction +1
    OGuide(const OGuide&) = delete;
    OGuide& operator=(const OGuide&) = delete;
    virtual ~OGuide();

    virtual void reset();
    // Puts a new alignment in place and deletes the one held before.
    void replaceAlignment(std::unique_ptr<OAlignment> a);
    // [[1, -d], [0, 1]] with d the alignment's thickness as stored; returns out.
    Matrix& translationMatrix(Matrix& out) const;
    // The guide that leaves the node at the end of this one.
    OGuide* nextGuide() const;

    OMedium* medium = nullptr; // not owned: the system's media own it
    std::unique_ptr<OAlignment> alignment;
    ONode* from = nullptr; // not owned
    ONode* to = nullptr;   // not owned
    int direction = +1;    // +1 forwards, -1 backwards after a reflection
};

} // namespace vexa
