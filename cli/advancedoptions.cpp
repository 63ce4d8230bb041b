#include "cli/taboptiontable.h"
#include "cli/usageerror.h"
#include "cli/values.h"

namespace cli {

using search::AdvancedCriteria;

namespace {

const QStringList kYesNo{QStringLiteral("yes"), QStringLiteral("no")};
const QStringList kNearFar{QStringLiteral("near"), QStringLiteral("far")};

void check(const AdvancedCriteria& c) {
  // The stop position is a part of the aperture criterion and is only
  // tested together with it.
  if (c.stopPositionOn && !c.apertureOn) {
    throw UsageError(QStringLiteral("--stop-position needs --aperture"));
  }
}

}  // namespace

const TabOptionTable<AdvancedCriteria>& advancedTab() {
  static const TabOptionTable<AdvancedCriteria> tab{
      "advanced",
      "any system, by focal length, object, image, aperture, length, lenses ...",
      "Lists the systems that pass every criterion given. The quantities that\n"
      "depend on the kinds of object and image (near: at a finite distance,\n"
      "far: at infinity) are said below.",
      {
          {"back-focus", "RANGE", "back focal length f', mm",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             c.backFocus = parseRange(o, v);
             c.backFocusOn = true;
           }},
          {"object", "near|far", "the object's kind",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const int kind = parseChoice(o, v, kNearFar);
             c.objectNear = kind == 0;
             c.objectFar = kind == 1;
             c.objectOn = true;
           }},
          {"object-size", "RANGE",
           "object size Y, signed: mm when near, the half field angle in\n"
           "degrees when far",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             c.objectSize = parseRange(o, v);
             c.objectSizeOn = true;
           }},
          {"front-segment", "RANGE",
           "front segment S, the object's position from the first surface\n"
           "as the file holds it (mm when near), signed [fixed]",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             c.frontSegment = parseRange(o, v);
             c.frontSegmentOn = true;
           }},
          {"image", "near|far", "the image's kind",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const int kind = parseChoice(o, v, kNearFar);
             c.imageNear = kind == 0;
             c.imageFar = kind == 1;
             c.imageOn = true;
           }},
          {"image-size", "RANGE",
           "image size Y': mm when near, the half field angle in degrees\n"
           "when far [fixed]",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             c.imageSize = parseRange(o, v);
             c.imageSizeOn = true;
           }},
          {"back-segment", "surface|gauss:RANGE",
           "back segment S', mm: surface for an image plane placed from the\n"
           "last surface, gauss for one placed from the paraxial image;\n"
           "a system whose image plane is placed the other way fails [fixed]",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const ChoiceAndRange cr =
                 parseChoiceRange(o, v, {QStringLiteral("surface"), QStringLiteral("gauss")});
             c.backSegmentMode = cr.choice;
             c.backSegment = cr.range;
             c.backSegmentOn = true;
           }},
          {"aperture", "diameter|back|front:RANGE",
           "diameter: the stop's diameter, mm; back: the image-side aperture,\n"
           "sin when the image is near, mm when far; front: the object-side\n"
           "aperture, sin when the object is near, mm when far; a system\n"
           "whose aperture is given another way fails [fixed]",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const ChoiceAndRange cr = parseChoiceRange(
                 o, v, {QStringLiteral("diameter"), QStringLiteral("back"), QStringLiteral("front")});
             c.apertureMode = cr.choice;
             c.aperture = cr.range;
             c.apertureOn = true;
           }},
          {"stop-position", "before|inside|behind",
           "where the aperture stop lies: on the first surface, between (an\n"
           "entrance pupil counts as inside), on the last; needs --aperture",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const int where = parseChoice(
                 o, v, {QStringLiteral("before"), QStringLiteral("inside"), QStringLiteral("behind")});
             c.stopBefore = where == 0;
             c.stopInside = where == 1;
             c.stopBehind = where == 2;
             c.stopPositionOn = true;
           }},
          {"telecentric", "yes|no",
           "yes: the stop is on the first surface at the front focal point\n"
           "(within 0.0001 mm); no: the stop is on neither the first nor the\n"
           "last surface",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const int answer = parseChoice(o, v, kYesNo);
             c.telecentricYes = answer == 0;
             c.telecentricNo = answer == 1;
             c.telecentricOn = true;
           }},
          {"aspheres", "none|conic|higher|any",
           "the aspheres a system may contain: none, conic (second order),\n"
           "higher (higher order), any; systems of spheres always pass",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const int allowed = parseChoice(o, v,
                                             {QStringLiteral("none"), QStringLiteral("conic"),
                                              QStringLiteral("higher"), QStringLiteral("any")});
             c.allowConic = allowed == 1 || allowed == 3;
             c.allowHigher = allowed == 2 || allowed == 3;
             c.aspheresOn = true;
           }},
          {"length", "surfaces|image:RANGE",
           "length L, mm: surfaces from the first to the last surface, image\n"
           "from the first surface to a near image [fixed]",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const ChoiceAndRange cr =
                 parseChoiceRange(o, v, {QStringLiteral("surfaces"), QStringLiteral("image")});
             c.lengthToLastSurface = cr.choice == 0;
             c.lengthToImage = cr.choice == 1;
             c.length = cr.range;
             c.lengthOn = true;
           }},
          {"lenses", "RANGE",
           "number of lenses, the elements of a cemented group counted one\n"
           "by one [fixed]",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             c.lenses = parseRange(o, v);
             c.lensesOn = true;
           }},
          {"mirrors", "yes|no", "yes: every surface reflects; no: no surface reflects",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             const int answer = parseChoice(o, v, kYesNo);
             c.mirrorsYes = answer == 0;
             c.mirrorsNo = answer == 1;
             c.mirrorsOn = true;
           }},
          {"wavelengths", "RANGE",
           "the system's wavelengths must reach into this range, micrometres\n"
           "[fixed]",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             c.wavelengths = parseRange(o, v);
             c.wavelengthsOn = true;
           }},
          {"magnification", "RANGE",
           "absolute value of the magnification: transverse (object and\n"
           "image near), front focal length f in mm (object far, image near),\n"
           "1/f' in 1/mm (object near, image far), angular (both far)",
           [](AdvancedCriteria& c, const QString& o, const QString& v) {
             c.magnification = parseRange(o, v);
             c.magnificationOn = true;
           }},
      },
      check,
  };
  return tab;
}

}  // namespace cli
