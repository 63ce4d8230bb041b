// Loads arbitrary bytes through the project reader and puts whatever loads
// through the paraxial characteristics and the four tabs' match tests, with
// criteria drawn from the input as well. Besides the sanitizers' findings, a
// boolean test that disagrees with its explanation, or a verdict that names
// no criterion when it rejects (or one when it matches), counts as a
// finding.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "io/projectreader.h"
#include "search/match.h"
#include "search/paraxial.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A field of the dialog: empty, or a number that is ordinary, extreme or
// not a number at all (the value the field's text converts to).
search::Bound bound(FuzzedDataProvider& in)
{
    search::Bound b;
    b.empty = in.ConsumeBool();
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: b.value = 0.0; break;
    case 1: b.value = std::numeric_limits<double>::quiet_NaN(); break;
    case 2: b.value = std::numeric_limits<double>::infinity(); break;
    case 3: b.value = -std::numeric_limits<double>::infinity(); break;
    case 4: b.value = in.ConsumeFloatingPoint<double>(); break;
    default: b.value = in.ConsumeFloatingPointInRange(-1000.0, 1000.0); break;
    }
    return b;
}

search::Range range(FuzzedDataProvider& in)
{
    search::Range r;
    r.min = bound(in);
    r.max = bound(in);
    return r;
}

search::TelescopeCriteria telescope(FuzzedDataProvider& in)
{
    search::TelescopeCriteria c;
    c.magnificationOn = in.ConsumeBool();
    c.magnification = range(in);
    c.pupilOn = in.ConsumeBool();
    c.pupil = range(in);
    c.typeOn = in.ConsumeBool();
    c.typeMirror = in.ConsumeBool();
    c.typeMirrorLens = in.ConsumeBool();
    c.typeLens = in.ConsumeBool();
    c.fieldOn = in.ConsumeBool();
    c.field = range(in);
    return c;
}

search::PhotoCriteria photo(FuzzedDataProvider& in)
{
    search::PhotoCriteria c;
    c.backFocusOn = in.ConsumeBool();
    c.backFocus = range(in);
    c.fNumberOn = in.ConsumeBool();
    c.fNumber = range(in);
    c.fieldOn = in.ConsumeBool();
    c.field = range(in);
    return c;
}

search::MicroCriteria micro(FuzzedDataProvider& in)
{
    search::MicroCriteria c;
    c.magnificationOn = in.ConsumeBool();
    c.magnification = range(in);
    c.fieldOn = in.ConsumeBool();
    c.field = range(in);
    c.apertureOn = in.ConsumeBool();
    c.aperture = range(in);
    return c;
}

search::AdvancedCriteria advanced(FuzzedDataProvider& in)
{
    search::AdvancedCriteria c;
    c.backFocusOn = in.ConsumeBool();
    c.backFocus = range(in);
    c.objectOn = in.ConsumeBool();
    c.objectNear = in.ConsumeBool();
    c.objectFar = in.ConsumeBool();
    c.objectSizeOn = in.ConsumeBool();
    c.objectSize = range(in);
    c.frontSegmentOn = in.ConsumeBool();
    c.frontSegment = range(in);
    c.imageOn = in.ConsumeBool();
    c.imageNear = in.ConsumeBool();
    c.imageFar = in.ConsumeBool();
    c.imageSizeOn = in.ConsumeBool();
    c.imageSize = range(in);
    c.backSegmentOn = in.ConsumeBool();
    c.backSegmentMode = in.ConsumeIntegralInRange(-1, 2);  // the combo's two entries and beyond
    c.backSegment = range(in);
    c.apertureOn = in.ConsumeBool();
    c.apertureMode = in.ConsumeIntegralInRange(-1, 3);
    c.aperture = range(in);
    c.stopPositionOn = in.ConsumeBool();
    c.stopBefore = in.ConsumeBool();
    c.stopInside = in.ConsumeBool();
    c.stopBehind = in.ConsumeBool();
    c.telecentricOn = in.ConsumeBool();
    c.telecentricYes = in.ConsumeBool();
    c.telecentricNo = in.ConsumeBool();
    c.aspheresOn = in.ConsumeBool();
    c.allowConic = in.ConsumeBool();
    c.allowHigher = in.ConsumeBool();
    c.lengthOn = in.ConsumeBool();
    c.lengthToLastSurface = in.ConsumeBool();
    c.lengthToImage = in.ConsumeBool();
    c.length = range(in);
    c.lensesOn = in.ConsumeBool();
    c.lenses = range(in);
    c.mirrorsOn = in.ConsumeBool();
    c.mirrorsYes = in.ConsumeBool();
    c.mirrorsNo = in.ConsumeBool();
    c.wavelengthsOn = in.ConsumeBool();
    c.wavelengths = range(in);
    c.magnificationOn = in.ConsumeBool();
    c.magnification = range(in);
    return c;
}

void checkVerdict(const search::Verdict& v, bool matched)
{
    check(v.matched == matched);
    check(v.matched == v.criterion.empty());
    check(!search::describe(v).empty());
}

bool isDecentred(const vexa::OSystem& s)
{
    const vexa::OGuide* first = s.object ? s.object->guideOut : nullptr;
    return first && dynamic_cast<const vexa::OSpaceAlignment*>(first->alignment) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The criteria come from the end of the input (where FuzzedDataProvider
    // takes numbers from), the file from what is left at its front, so the
    // seed files still load as files.
    FuzzedDataProvider in(data, size);
    const search::AdvancedCriteria a = advanced(in);
    const search::TelescopeCriteria t = telescope(in);
    const search::PhotoCriteria p = photo(in);
    const search::MicroCriteria m = micro(in);
    const std::vector<std::uint8_t> file = in.ConsumeRemainingBytes<std::uint8_t>();

    vexa::OSystem system;
    try {
        vexa::ProjectReader().read(&system, file.data(), file.size());
    } catch (const std::runtime_error&) {
        return 0;  // the reader's own target checks its messages
    }
    // Described for every file, decentred ones included.
    const search::Paraxial first = search::computeParaxial(system);
    (void)first;
    // The search tests coaxial systems only.
    if (isDecentred(system))
        return 0;
    checkVerdict(search::explainAdvanced(a, system), search::matchAdvanced(a, system));
    checkVerdict(search::explainTelescope(t, system), search::matchTelescope(t, system));
    checkVerdict(search::explainPhoto(p, system), search::matchPhoto(p, system));
    checkVerdict(search::explainMicro(m, system), search::matchMicro(m, system));
    return 0;
}
