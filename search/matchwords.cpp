#include "search/matchwords.h"

#include "search/rangerule.h"
#include "vexa/ostop.h"

namespace search {

std::string apertureKindWord(const vexa::OStop* stop)
{
    if (!stop)
        return "no stop";
    switch (stop->kind) {
    case 'd':
        return "diameter";
    case 'z':
        return "back";
    case 'p':
        return "front";
    default:
        return std::string("kind ") + stop->kind;
    }
}

Verdict missingEnds()
{
    return unmet("chain", "no object or image", "object and image");
}

} // namespace search
