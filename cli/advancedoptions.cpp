/*
 * Declares the options of the advanced tab as one table, which ties each option's name and help
 * text to the member of AdvancedCriteria it fills. Options that take a kind, alone or with a
 * range, also carry the words they accept and the value each word stands for. A check function
 * sits at the end of the table for the one rule that concerns two options together. The table
 * holds pointers to members and no criteria values, so the same constant table serves any number
 * of searches.
 */
#include "cli/taboptiontable.h"
#include "cli/usageerror.h"

namespace cli {

using namespace search;

namespace {

// Shared by the telecentric and mirrors options. By their help texts "no" is not simply the
// opposite of "yes": a system with one reflecting surface among three passes neither mirrors yes
// nor mirrors no. Leaving the option out is therefore a third case, different from both.
const KindWords<Answer> kYesNo{{"yes", Answer::Yes}, {"no", Answer::No}};
// Shared by the object and image options, so both take the same two words: near for a finite
// distance, far for infinity. The units of several size and aperture ranges below depend on this
// kind.
const KindWords<Distance> kNearFar{{"near", Distance::Near}, {"far", Distance::Far}};

// Holds the rule that no single row can state, because it depends on two members at once. With
// only stopPosition set it throws; with both set, with only aperture set, or with neither, it
// returns without touching the criteria.
void check(const AdvancedCriteria& c)
{
    // The stop position is a part of the aperture criterion and is only
    // tested together with it.
    if (c.stopPosition && !c.aperture) {
        // Refused and not ignored, since the user would otherwise get a list in which the stop
        // position asked for had played no part.
        throw UsageError(QStringLiteral("--stop-position needs --aperture"));
    }
}

} // namespace

// A new criterion needs a member in AdvancedCriteria and a row here that points to it. The row's
// helper follows from what the member holds: rangeOption for a range, kindOption for a kind,
// kindRangeOption for a kind with a range. The help texts state units and signs, so they have to
// change along with the test that compares the values.
const TabOptionTable<AdvancedCriteria>& advancedTab()
{
    // Built on the first call and kept from then on; the language makes this initialization run
    // once even when threads arrive together. The parts are given by position: name, summary,
    // longer description, rows, check. The first row fills backFocus although its main name is
    // focal-length, with back-focus as a second name for the same member.
    static const TabOptionTable<AdvancedCriteria> tab{
        "advanced",
        "any system, by focal length, object, image, aperture, length, lenses ...",
        "Lists the systems that pass every criterion given. The quantities that\n"
        "depend on the kinds of object and image (near: at a finite distance,\n"
        "far: at infinity) are said below.",
        {
            alsoNamed(rangeOption("focal-length", kFocalLengthHelp, &AdvancedCriteria::backFocus),
                      "back-focus"),
            kindOption("object", "the object's kind", &AdvancedCriteria::object, kNearFar),
            rangeOption("object-size",
                        "object size Y, signed: mm when near, the half field angle in\n"
                        "degrees when far",
                        &AdvancedCriteria::objectSize),
            rangeOption("front-segment",
                        "front segment S, the object's position from the first surface\n"
                        "as the file holds it (mm when near), signed",
                        &AdvancedCriteria::frontSegment),
            kindOption("image", "the image's kind", &AdvancedCriteria::image, kNearFar),
            rangeOption("image-size",
                        "image size Y': mm when near, the half field angle in degrees\n"
                        "when far",
                        &AdvancedCriteria::imageSize),
            kindRangeOption("back-segment",
                            "back segment S', mm: surface for an image plane placed from the\n"
                            "last surface, gauss for one placed from the paraxial image;\n"
                            "a system whose image plane is placed the other way fails",
                            &AdvancedCriteria::backSegment,
                            KindWords<BackSegmentFrom>{{"surface", BackSegmentFrom::Surface},
                                                       {"gauss", BackSegmentFrom::Gauss}}),
            kindRangeOption("aperture",
                            "diameter: the stop's diameter, mm; back: the image-side aperture,\n"
                            "sin when the image is near, mm when far; front: the object-side\n"
                            "aperture, sin when the object is near, mm when far; a system\n"
                            "whose aperture is given another way fails",
                            &AdvancedCriteria::aperture,
                            KindWords<ApertureMode>{{"diameter", ApertureMode::Diameter},
                                                    {"back", ApertureMode::Back},
                                                    {"front", ApertureMode::Front}}),
            kindOption("stop-position",
                       "where the aperture stop lies: on the first surface, between (an\n"
                       "entrance pupil counts as inside), on the last; needs --aperture",
                       &AdvancedCriteria::stopPosition,
                       KindWords<AperturePosition>{{"before", AperturePosition::Before},
                                                   {"inside", AperturePosition::Inside},
                                                   {"behind", AperturePosition::Behind}}),
            kindOption("telecentric",
                       "yes: the stop is on the first surface at the front focal point\n"
                       "(within 0.0001 mm); no: the stop is on neither the first nor the\n"
                       "last surface",
                       &AdvancedCriteria::telecentric, kYesNo),
            kindOption("aspheres",
                       "the aspheres a system may contain: none, conic (second order),\n"
                       "higher (higher order), any; systems of spheres always pass",
                       &AdvancedCriteria::aspheres,
                       KindWords<AllowedAspheres>{{"none", AllowedAspheres::None},
                                                  {"conic", AllowedAspheres::Conic},
                                                  {"higher", AllowedAspheres::Higher},
                                                  {"any", AllowedAspheres::Any}}),
            kindRangeOption("length",
                            "length L, mm: surfaces from the first to the last surface, image\n"
                            "from the first surface to a near image",
                            &AdvancedCriteria::length,
                            KindWords<LengthSpan>{{"surfaces", LengthSpan::ToLastSurface},
                                                  {"image", LengthSpan::ToImage}}),
            rangeOption("lenses",
                        "number of lenses, the elements of a cemented group counted one\n"
                        "by one",
                        &AdvancedCriteria::lenses),
            kindOption("mirrors", "yes: every surface reflects; no: no surface reflects",
                       &AdvancedCriteria::mirrors, kYesNo),
            rangeOption("wavelengths", "the system's wavelengths must reach into this range, micrometres",
                        &AdvancedCriteria::wavelengths),
            rangeOption("magnification",
                        "absolute value of the magnification: transverse (object and\n"
                        "image near), front focal length f in mm (object far, image near),\n"
                        "1/f' in 1/mm (object near, image far), angular (both far)",
                        &AdvancedCriteria::magnification),
        },
        check,
    };
    // The reference stays valid until the program's static objects are destroyed, so callers may
    // keep it without copying the table.
    return tab;
}

} // namespace cli
