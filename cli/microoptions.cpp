/*
 * Supplies the option table of the microscope search, from which parseSearch takes the command
 * word, the criteria to look up by name and the fields they fill.
 */
#include "cli/taboptiontable.h"

namespace cli {

using search::MicroCriteria;

const TabOptionTable<MicroCriteria>& microTab()
{
    // Built on the first call and then shared, so the returned reference stays valid. The closing
    // nullptr means no check across criteria: parseSearch then takes any combination.
    static const TabOptionTable<MicroCriteria> tab{
        "micro",
        "microscope objectives and reproduction systems: object and image finite",
        "Lists the microscope objectives and reproduction systems (object and\n"
        "image at finite distances) that pass every criterion given.",
        {
            rangeOption("magnification", "transverse magnification, signed (an inverted image is negative)",
                        &MicroCriteria::magnification),
            rangeOption("field", "full object field 2y, mm", &MicroCriteria::field),
            rangeOption("aperture",
                        "front numerical aperture n sin(sigma); systems whose aperture is\n"
                        "not given as a front aperture fail",
                        &MicroCriteria::aperture),
        },
        nullptr,
    };
    return tab;
}

} // namespace cli
