/*
 * Supplies the option table of the photographic lens search, which parseSearch reads to recognise
 * the command and fill a PhotoCriteria.
 */
#include "cli/taboptiontable.h"

namespace cli {

using search::PhotoCriteria;

const TabOptionTable<PhotoCriteria>& photoTab()
{
    // Built once, then shared. findOption accepts --back-focus as well as --focal-length, and both
    // fill backFocus.
    static const TabOptionTable<PhotoCriteria> tab{
        "photo",
        "photographic lenses: object at infinity, image at a finite distance",
        "Lists the photographic lenses (object at infinity, image at a finite\n"
        "distance) that pass every criterion given.",
        {
            alsoNamed(rangeOption("focal-length", kFocalLengthHelp, &PhotoCriteria::backFocus), "back-focus"),
            rangeOption("f-number", "F-number k of 1:k, f' over the entrance pupil diameter",
                        &PhotoCriteria::fNumber),
            rangeOption("field", "full field of view 2w, degrees", &PhotoCriteria::field),
        },
        nullptr,
    };
    return tab;
}

} // namespace cli
