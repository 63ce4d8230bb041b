#include "cli/taboptiontable.h"
#include "cli/values.h"

namespace cli {

using search::PhotoCriteria;

const TabOptionTable<PhotoCriteria>& photoTab() {
  static const TabOptionTable<PhotoCriteria> tab{
      "photo",
      "photographic lenses: object at infinity, image at a finite distance",
      "Lists the photographic lenses (object at infinity, image at a finite\n"
      "distance) that pass every criterion given.",
      {
          {"back-focus", "RANGE", "back focal length f', mm",
           [](PhotoCriteria& c, const QString& o, const QString& v) {
             c.backFocus = parseRange(o, v);
             c.backFocusOn = true;
           }},
          {"f-number", "RANGE",
           "F-number k of 1:k, f' over the entrance pupil diameter; give both\n"
           "sides, an empty or 0 side matches nothing",
           [](PhotoCriteria& c, const QString& o, const QString& v) {
             c.fNumber = parseRange(o, v);
             c.fNumberOn = true;
           }},
          {"field", "RANGE", "full field of view 2w, degrees",
           [](PhotoCriteria& c, const QString& o, const QString& v) {
             c.field = parseRange(o, v);
             c.fieldOn = true;
           }},
      },
      nullptr,
  };
  return tab;
}

}  // namespace cli
