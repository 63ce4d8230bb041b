/*
 * Supplies verdict texts: the word for a stop's kind, and the ready-made rejection for missing
 * ends.
 */
#include "search/matchwords.h"

#include "search/rangerule.h"

namespace search {

std::string apertureKindWord(std::optional<char> stopKind)
{
    if (!stopKind)
        return "no stop";
    switch (*stopKind) {
        case 'd':
            return "diameter";
        case 'z':
            return "back";
        case 'p':
            return "front";
        default:
            // The std::string makes + append; a char added to a bare literal would move its
            // pointer. 'x' gives "kind x".
            return std::string("kind ") + *stopKind;
    }
}

Verdict missingEnds()
{
    return unmet("chain", "no object or image", "object and image");
}

} // namespace search
