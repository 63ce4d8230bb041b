#include "vexa/osettings.h"

namespace vexa {

void OSettings::reset()
{
    const OSettings defaults;
    angleUnit = defaults.angleUnit;
    lengthUnit = defaults.lengthUnit;
    epsilon = defaults.epsilon;
    option1 = defaults.option1;
    option2 = defaults.option2;
    option3 = defaults.option3;
    fieldOnObjectSide = defaults.fieldOnObjectSide;
    option5 = defaults.option5;
}

} // namespace vexa
