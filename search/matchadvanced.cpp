// Tab 0: the general search over many characteristics. The kinds of object
// and image are criteria like the others.

#include <cmath>
#include <string>
#include <vector>

#include "search/match.h"
#include "search/matchwords.h"
#include "search/paraxial.h"
#include "search/rangerule.h"
#include "search/systemfacts.h"
#include "vexa/oelement.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/orasphere.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace search {

namespace {

// comboBox_4: where the back segment is measured from.
const char* backSegmentWord(int mode)
{
    switch (mode) {
    case 0:
        return "surface";
    case 1:
        return "gauss";
    default:
        return "no reference";
    }
}

// comboBox_3: the stop kind that each entry asks for; 0 for no entry.
char apertureKindOf(int mode)
{
    switch (mode) {
    case 0:
        return 'd';
    case 1:
        return 'z';
    case 2:
        return 'p';
    default:
        return 0;
    }
}

const char* apertureModeWord(int mode)
{
    switch (mode) {
    case 0:
        return "diameter";
    case 1:
        return "back";
    case 2:
        return "front";
    default:
        return "no aperture kind";
    }
}

// The stop position buttons that are selected, as the verdict names them.
std::string selectedPositions(const AdvancedCriteria& c)
{
    std::string words;
    const auto add = [&words](bool on, const char* word) {
        if (!on)
            return;
        if (!words.empty())
            words += " or ";
        words += word;
    };
    add(c.stopBefore, "before");
    add(c.stopInside, "inside");
    add(c.stopBehind, "behind");
    return words.empty() ? "a selected position" : words;
}

// The asphere kinds that the two check boxes allow.
const char* allowedAspheres(const AdvancedCriteria& c)
{
    if (c.allowConic && c.allowHigher)
        return "any";
    if (c.allowConic)
        return "conic";
    return c.allowHigher ? "higher" : "none";
}

constexpr double telecentricTolerance = 0.0001;  // |sF|, mm

} // namespace

Verdict explainAdvanced(const AdvancedCriteria& c, const vexa::OSystem& s)
{
    if (!s.object || !s.image)
        return missingEnds();
    const vexa::OObject& object = *s.object;
    const vexa::OImage& image = *s.image;
    const Paraxial px = computeParaxial(s);
    const std::vector<vexa::ONode*> nodes = chainNodes(s);
    // Without surfaces neither end of the chain exists, so no stop lies on it.
    const vexa::ONode* first = nodes.empty() ? nullptr : nodes.front();
    const vexa::ONode* last = nodes.empty() ? nullptr : nodes.back();

    // 1. Back focal length, mm.
    if (c.backFocusOn && !passesOptional(px.backFocalLength, c.backFocus))
        return outsideOptional("back focal length", px.backFocalLength, c.backFocus);

    // 2. Object kind.
    if (c.objectOn) {
        if (c.objectNear && !object.finite)
            return unmet("object kind", kindWord(false), kindWord(true));
        if (c.objectFar && object.finite)
            return unmet("object kind", kindWord(true), kindWord(false));
    }

    // 3. Object size: mm when finite, decimal degrees when far; signed, not doubled.
    if (c.objectSizeOn) {
        const double size = object.finite ? object.size : object.fieldAngleDegrees();
        if (!passesOptional(size, c.objectSize))
            return outsideOptional("object size", size, c.objectSize);
    }

    // 4. Front segment: the object position as stored, mm.
    if (c.frontSegmentOn && !passesFixed(object.position, c.frontSegment))
        return outsideFixed("front segment", object.position, c.frontSegment);

    // 5. Image kind.
    if (c.imageOn) {
        if (c.imageNear && !image.finite)
            return unmet("image kind", kindWord(false), kindWord(true));
        if (c.imageFar && image.finite)
            return unmet("image kind", kindWord(true), kindWord(false));
    }

    // 6. Image size: mm when finite, decimal degrees when far.
    if (c.imageSizeOn) {
        const double size = image.finite ? image.size : image.fieldAngleDegrees();
        if (!passesFixed(size, c.imageSize))
            return outsideFixed("image size", size, c.imageSize);
    }

    // 7. Back segment S', mm, from the reference the combo box names.
    if (c.backSegmentOn) {
        if (c.backSegmentMode != (image.paraxialPlane ? 1 : 0))
            return unmet("back segment reference", backSegmentWord(image.paraxialPlane ? 1 : 0),
                         backSegmentWord(c.backSegmentMode));
        const double segment = image.paraxialPlane ? px.imagePosition + image.distance : image.distance;
        if (!passesFixed(segment, c.backSegment))
            return outsideFixed("back segment", segment, c.backSegment);
    }

    // 8. Aperture of the kind the combo box names; a stop diameter is twice
    // the stored semi-diameter.
    if (c.apertureOn) {
        const char wanted = apertureKindOf(c.apertureMode);
        if (!s.stop || wanted == 0 || s.stop->kind != wanted)
            return unmet("aperture kind", apertureKindWord(s.stop), apertureModeWord(c.apertureMode));
        const double value = wanted == 'd' ? 2.0 * s.stop->aperture : s.stop->aperture;
        if (!passesFixed(value, c.aperture))
            return outsideFixed("aperture", value, c.aperture);
    }

    // 9. Stop position. An entrance pupil, or a stop on no node, counts as
    // inside, like a stop between first and last.
    if (c.stopPositionOn && c.apertureOn) {
        const char* found = s.isStopNode(first) ? "before" : s.isStopNode(last) ? "behind" : "inside";
        const bool selected = s.isStopNode(first) ? c.stopBefore : s.isStopNode(last) ? c.stopBehind : c.stopInside;
        if (!selected)
            return unmet("stop position", found, selectedPositions(c));
    }

    // 10. Telecentric path: the stop on the first node at the front focal
    // point, so that the chief rays leave parallel to the axis.
    if (c.telecentricOn) {
        if (c.telecentricYes) {
            if (!s.isStopNode(first))
                return unmet("telecentric path", "stop not on the first surface", "stop on the first surface");
            // Written as a rejection, so that a NaN sF passes.
            if (std::fabs(px.frontFocalDistance) > telecentricTolerance)
                return outsideFixed("telecentric path", px.frontFocalDistance,
                                    Range{Bound::of(-telecentricTolerance), Bound::of(telecentricTolerance)});
        }
        if (c.telecentricNo && (s.isStopNode(first) || s.isStopNode(last)))
            return unmet("telecentric path", s.isStopNode(first) ? "stop on the first surface" : "stop on the last surface",
                         "stop inside");
    }

    // 11. Aspheres: each kind present must be allowed by its check box.
    if (c.aspheresOn) {
        for (const vexa::ONode* n : nodes) {
            const vexa::OElement* e = n->getElement();
            // NaN counts as not 0.
            if (e && !(e->eccentricitySquared() == 0.0) && !c.allowConic)
                return unmet("aspheres", "conic", allowedAspheres(c));
        }
        for (const vexa::ONode* n : nodes)
            if (dynamic_cast<const vexa::ORAsphere*>(n->getElement()) && !c.allowHigher)
                return unmet("aspheres", "higher", allowedAspheres(c));
    }

    // 12. Length, mm. With neither button selected no length is asked for,
    // and the criterion passes.
    if (c.lengthOn && (c.lengthToLastSurface || c.lengthToImage)) {
        double length = 0.0;
        if (c.lengthToLastSurface)
            length = spacesLength(s);
        if (c.lengthToImage)
            length = s.axialLength();
        if (!passesFixed(length, c.length))
            return outsideFixed("length", length, c.length);
    }

    // 13. Number of lenses, cemented elements counted one by one.
    if (c.lensesOn) {
        const double count = lensCount(s);
        if (!passesFixed(count, c.lenses))
            return outsideFixed("lens count", count, c.lenses);
    }

    // 14. Mirrors: "Да" wants every node to reflect, "Нет" none.
    if (c.mirrorsOn) {
        for (const vexa::ONode* n : nodes) {
            const bool r = reflects(*n);
            if (!r && c.mirrorsYes)
                return unmet("mirrors", "a transmitting node", "mirrors only");
            if (r && c.mirrorsNo)
                return unmet("mirrors", "a reflecting node", "no mirrors");
        }
    }

    // 15. Wavelengths, micrometres: the system's span must overlap the range.
    if (c.wavelengthsOn && s.source) {
        const double shortest = s.source->minWavelength();
        const double longest = s.source->maxWavelength();
        if (shortest > c.wavelengths.max.value)
            return outsideFixed("wavelengths", shortest, c.wavelengths);
        if (longest < c.wavelengths.min.value)
            return outsideFixed("wavelengths", longest, c.wavelengths);
    }

    // 16. Magnification, compared by its absolute value.
    if (c.magnificationOn) {
        const double m = std::fabs(px.magnification);
        if (!passesOptional(m, c.magnification))
            return outsideOptional("magnification", m, c.magnification);
    }
    return {};
}

bool matchAdvanced(const AdvancedCriteria& c, const vexa::OSystem& s)
{
    return explainAdvanced(c, s).matched;
}

} // namespace search
