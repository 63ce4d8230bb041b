#include "vexa/oelement.h"

namespace vexa {

void OElement::reset()
{
    name.clear();
}

} // namespace vexa
