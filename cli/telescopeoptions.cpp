/*
 * Defines the telescope command's options as data: each entry ties an option name and its help to
 * one field of TelescopeCriteria, and the helpers build the function that parses a value into that
 * field.
 */
#include "cli/taboptiontable.h"

namespace cli {

using search::TelescopeCriteria;
using search::TelescopeType;

const TabOptionTable<TelescopeCriteria>& telescopeTab()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The type words and their kinds are matched by position: "catadioptric" is word 1, and
    // kindAt(1) gives MirrorLens. The final null means that no combination of these options is
    // rejected.
    static const TabOptionTable<TelescopeCriteria> tab{
        "telescope",
        "telescopic systems: object and image at infinity",
        "Lists the telescopic systems (object and image at infinity) that pass\n"
        "every criterion given.",
        {
            rangeOption("magnification", "angular magnification, signed (times)",
                        &TelescopeCriteria::magnification),
            rangeOption("pupil",
                        "entrance pupil diameter D, mm; tested only when the aperture is\n"
                        "given as a front aperture, any other system passes",
                        &TelescopeCriteria::pupil),
            kindOption("type",
                       "mirror: every surface but the stop's reflects; catadioptric:\n"
                       "mirrors and refracting surfaces; lens: not mirrors only",
                       &TelescopeCriteria::type,
                       KindWords<TelescopeType>{{"mirror", TelescopeType::Mirror},
                                                {"catadioptric", TelescopeType::MirrorLens},
                                                {"lens", TelescopeType::Lens}}),
            rangeOption("field", "full field of view 2w, degrees", &TelescopeCriteria::field),
        },
        nullptr,
    };
    return tab;
}

} // namespace cli
