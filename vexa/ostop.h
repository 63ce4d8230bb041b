#pragma once

#include <memory>

namespace vexa {

class ONode;

// The aperture of the system. Its kind is told by its class (asked with
// dynamic_cast); `kind` says what `aperture` measures.
class OStop {
public:
    OStop() = default;
    OStop(const OStop& other) = default;
    virtual ~OStop() = default;
    OStop& operator=(const OStop&) = delete;

    virtual void reset();
    virtual std::unique_ptr<OStop> clone() const;

    // 'd' semi-diameter of the stop (mm), 'z' back (image-side) aperture,
    // 'p' front (object-side) aperture
    char kind = 'd';
    double aperture = 0.0;
};

// A stop carried by a node of the chain.
class OApertureStop : public OStop {
public:
    OApertureStop() = default;
    OApertureStop(const OApertureStop& other) = default;

    void reset() override; // does not delete the node: it belongs to the chain
    std::unique_ptr<OStop> clone() const override;

    ONode* node = nullptr; // not owned; null until the reader reaches its surface
};

// A stop given by the position of the entrance pupil in object space.
class OEntrancePupil : public OStop {
public:
    OEntrancePupil() = default;
    OEntrancePupil(const OEntrancePupil& other) = default;

    void reset() override;
    std::unique_ptr<OStop> clone() const override;

    double position = 0.0; // mm
};

} // namespace vexa
