#pragma once

#include <string>

namespace vexa {

// Units, tolerance and flags of a system. Texts are Windows-1251.
class OSettings {
public:
    OSettings() = default;
    virtual ~OSettings() = default;
    virtual void reset();

    // Measure of an angular field: "tg", "\xF0\xE0\xE4" (radians) or "sin".
    std::string angleUnit = "\xF0\xE0\xE4";
    std::string lengthUnit = "\xEC\xEC"; // millimetres
    double epsilon = 2.220446049250313e-16;
    bool option1 = true;
    bool option2 = true;
    bool option3 = false;
    // true: the object node's size holds the field; false: the image node's.
    bool fieldOnObjectSide = true;
    bool option5 = true;
};

} // namespace vexa
