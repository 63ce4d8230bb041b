#include "cli/taboptiontable.h"
#include "cli/values.h"

namespace cli {

using search::MicroCriteria;

const TabOptionTable<MicroCriteria>& microTab() {
  static const TabOptionTable<MicroCriteria> tab{
      "micro",
      "microscope objectives and reproduction systems: object and image finite",
      "Lists the microscope objectives and reproduction systems (object and\n"
      "image at finite distances) that pass every criterion given.",
      {
          {"magnification", "RANGE", "transverse magnification, signed (an inverted image is negative)",
           [](MicroCriteria& c, const QString& o, const QString& v) {
             c.magnification = parseRange(o, v);
             c.magnificationOn = true;
           }},
          {"field", "RANGE", "full object field 2y, mm",
           [](MicroCriteria& c, const QString& o, const QString& v) {
             c.field = parseRange(o, v);
             c.fieldOn = true;
           }},
          {"aperture", "RANGE",
           "front numerical aperture n sin(sigma); systems whose aperture is\n"
           "not given as a front aperture fail",
           [](MicroCriteria& c, const QString& o, const QString& v) {
             c.aperture = parseRange(o, v);
             c.apertureOn = true;
           }},
      },
      nullptr,
  };
  return tab;
}

}  // namespace cli
