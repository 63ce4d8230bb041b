#include "cli/taboptiontable.h"
#include "cli/values.h"

namespace cli {

using search::TelescopeCriteria;

const TabOptionTable<TelescopeCriteria>& telescopeTab() {
  static const TabOptionTable<TelescopeCriteria> tab{
      "telescope",
      "telescopic systems: object and image at infinity",
      "Lists the telescopic systems (object and image at infinity) that pass\n"
      "every criterion given.",
      {
          {"magnification", "RANGE", "angular magnification, signed (times)",
           [](TelescopeCriteria& c, const QString& o, const QString& v) {
             c.magnification = parseRange(o, v);
             c.magnificationOn = true;
           }},
          {"pupil", "RANGE",
           "entrance pupil diameter D, mm; tested only when the aperture is\n"
           "given as a front aperture, any other system passes",
           [](TelescopeCriteria& c, const QString& o, const QString& v) {
             c.pupil = parseRange(o, v);
             c.pupilOn = true;
           }},
          {"type", "mirror|catadioptric|lens",
           "mirror: every surface but the stop's reflects; catadioptric:\n"
           "mirrors and refracting surfaces; lens: not mirrors only",
           [](TelescopeCriteria& c, const QString& o, const QString& v) {
             const int type = parseChoice(
                 o, v, {QStringLiteral("mirror"), QStringLiteral("catadioptric"), QStringLiteral("lens")});
             c.typeMirror = type == 0;
             c.typeMirrorLens = type == 1;
             c.typeLens = type == 2;
             c.typeOn = true;
           }},
          {"field", "RANGE", "full field of view 2w, degrees",
           [](TelescopeCriteria& c, const QString& o, const QString& v) {
             c.field = parseRange(o, v);
             c.fieldOn = true;
           }},
      },
      nullptr,
  };
  return tab;
}

}  // namespace cli
