// Loads arbitrary bytes through the project reader and puts whatever loads
// through the paraxial characteristics and the four tabs' match tests, with
// criteria drawn from the input as well. Besides the sanitizers' findings, a
// boolean test that disagrees with its explanation, or a verdict that names
// no criterion when it rejects (or one when it matches), counts as a
// finding, and so does a verdict on the system's facts that differs in any
// field from the verdict of the chain walks the facts replaced. The
// evaluation of every step must begin with the verdict and give a distance
// that is 0 exactly for a match, and positive and finite or none otherwise.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "chainwalk/chainwalk.h"
#include "io/projectreader.h"
#include "search/distance.h"
#include "search/facts.h"
#include "search/match.h"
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
    const bool empty = in.ConsumeBool();
    double value = 0.0;
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            value = 0.0;
            break;
        case 1:
            value = std::numeric_limits<double>::quiet_NaN();
            break;
        case 2:
            value = std::numeric_limits<double>::infinity();
            break;
        case 3:
            value = -std::numeric_limits<double>::infinity();
            break;
        case 4:
            value = in.ConsumeFloatingPoint<double>();
            break;
        default:
            value = in.ConsumeFloatingPointInRange(-1000.0, 1000.0);
            break;
    }
    return empty ? search::Bound() : search::Bound(value);
}

search::Range bounds(FuzzedDataProvider& in)
{
    search::Range r;
    r.min = bound(in);
    r.max = bound(in);
    return r;
}

// A criterion switched on or off, and what it holds when on.
std::optional<search::Range> range(FuzzedDataProvider& in)
{
    const bool on = in.ConsumeBool();
    const search::Range r = bounds(in);
    return on ? std::optional(r) : std::nullopt;
}

template <class Kind>
std::optional<Kind> kind(FuzzedDataProvider& in, std::initializer_list<const Kind> kinds)
{
    const bool on = in.ConsumeBool();
    const Kind k = in.PickValueInArray(kinds);
    return on ? std::optional(k) : std::nullopt;
}

template <class Kind>
std::optional<search::KindRange<Kind>> kindRange(FuzzedDataProvider& in,
                                                 std::initializer_list<const Kind> kinds)
{
    const bool on = in.ConsumeBool();
    const Kind k = in.PickValueInArray(kinds);
    const search::Range r = bounds(in);
    return on ? std::optional(search::KindRange<Kind>{k, r}) : std::nullopt;
}

search::TelescopeCriteria telescope(FuzzedDataProvider& in)
{
    using search::TelescopeType;
    search::TelescopeCriteria c;
    c.magnification = range(in);
    c.pupil = range(in);
    c.type = kind(in, {TelescopeType::Unselected, TelescopeType::Mirror, TelescopeType::MirrorLens,
                       TelescopeType::Lens});
    c.field = range(in);
    return c;
}

search::PhotoCriteria photo(FuzzedDataProvider& in)
{
    search::PhotoCriteria c;
    c.backFocus = range(in);
    c.fNumber = range(in);
    c.field = range(in);
    return c;
}

search::MicroCriteria micro(FuzzedDataProvider& in)
{
    search::MicroCriteria c;
    c.magnification = range(in);
    c.field = range(in);
    c.aperture = range(in);
    return c;
}

search::AdvancedCriteria advanced(FuzzedDataProvider& in)
{
    using namespace search;
    const std::initializer_list<const Answer> answers{Answer::Unselected, Answer::Yes, Answer::No};
    AdvancedCriteria c;
    c.backFocus = range(in);
    c.object = kind(in, {Distance::Near, Distance::Far});
    c.objectSize = range(in);
    c.frontSegment = range(in);
    c.image = kind(in, {Distance::Near, Distance::Far});
    c.imageSize = range(in);
    c.backSegment = kindRange(in, {BackSegmentFrom::Surface, BackSegmentFrom::Gauss});
    c.aperture = kindRange(in, {ApertureMode::Diameter, ApertureMode::Back, ApertureMode::Front});
    c.stopPosition = kind(in, {AperturePosition::Unselected, AperturePosition::Before,
                               AperturePosition::Inside, AperturePosition::Behind});
    c.telecentric = kind(in, answers);
    c.aspheres = kind(
        in, {AllowedAspheres::None, AllowedAspheres::Conic, AllowedAspheres::Higher, AllowedAspheres::Any});
    c.length = kindRange(in, {LengthSpan::Unselected, LengthSpan::ToLastSurface, LengthSpan::ToImage});
    c.lenses = range(in);
    c.mirrors = kind(in, answers);
    c.wavelengths = range(in);
    c.magnification = range(in);
    return c;
}

void checkVerdict(const search::Verdict& v, bool matched)
{
    check(v.matched == matched);
    check(v.matched == v.criterion.empty());
    check(!search::describe(v).empty());
}

void checkEvaluation(const search::Evaluation& e, const search::Verdict& first)
{
    check(e.matched() == first.matched);
    if (!e.matched()) {
        check(e.misses.front().criterion == first.criterion);
        check(search::describe(e.misses.front()) == search::describe(first));
    }
    for (const search::Verdict& miss : e.misses)
        check(!miss.matched && !miss.criterion.empty());
    const std::optional<double> d = search::distance(e);
    if (e.matched())
        check(d && *d == 0.0);
    else
        check(!d || (std::isfinite(*d) && *d > 0.0));
}

void checkSame(const search::Verdict& onFacts, const search::Verdict& walked)
{
    check(onFacts.matched == walked.matched);
    check(onFacts.criterion == walked.criterion);
    check((std::isnan(onFacts.value) && std::isnan(walked.value)) ||
          std::memcmp(&onFacts.value, &walked.value, sizeof onFacts.value) == 0);
    check(onFacts.bounds == walked.bounds);
    check(onFacts.found == walked.found);
}

// The reference verdict of the tab the criteria belong to.
search::Verdict walk(const search::Criteria& c, const vexa::OSystem& s)
{
    switch (c.index()) {
        case 0:
            return chainwalk::explainAdvanced(std::get<0>(c), s);
        case 1:
            return chainwalk::explainTelescope(std::get<1>(c), s);
        case 2:
            return chainwalk::explainPhoto(std::get<2>(c), s);
        default:
            return chainwalk::explainMicro(std::get<3>(c), s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The criteria come from the end of the input (where FuzzedDataProvider
    // takes numbers from), the file from what is left at its front, so the
    // seed files still load as files.
    FuzzedDataProvider in(data, size);
    const search::Criteria tabs[] = {advanced(in), telescope(in), photo(in), micro(in)};
    const std::vector<std::uint8_t> file = in.ConsumeRemainingBytes<std::uint8_t>();

    vexa::OSystem system;
    try {
        io::ProjectReader().read(&system, file.data(), file.size());
    } catch (const std::runtime_error&) {
        return 0; // the reader's own target checks its messages
    }
    // Described for every file, decentred ones included.
    const search::Facts facts = search::computeFacts(system);
    // The search tests coaxial systems only.
    if (!facts.coaxial)
        return 0;
    for (const search::Criteria& c : tabs) {
        const search::Verdict v = search::explain(c, facts);
        checkVerdict(v, search::match(c, facts));
        checkSame(v, walk(c, system));
        checkEvaluation(search::evaluate(c, facts), v);
    }
    return 0;
}
