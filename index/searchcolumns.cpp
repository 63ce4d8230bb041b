#include "index/searchcolumns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "search/fnumber.h"
#include "search/rangerule.h"

namespace fileindex {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// How far each bound is widened, relative to it: the F-number rule divides
// by its bounds where the column holds the quotient the other way round,
// and a few roundings apart the two may straddle a bound.
constexpr double slack = 1e-9;
// And absolutely, so that a bound of 0 is widened as well.
constexpr double tiny = 1e-300;

double lower(double b)
{
    return std::isfinite(b) ? b - std::fabs(b) * slack - tiny : b;
}

double upper(double b)
{
    return std::isfinite(b) ? b + std::fabs(b) * slack + tiny : b;
}

const char* column(Searched c)
{
    return searchedColumns[static_cast<std::size_t>(c)];
}

class Conditions {
public:
    // NULL, or within [min, max] on the sides given. A NaN bound is no
    // bound: every comparison with it is false, so the tests let any value
    // past it.
    void range(Searched c, std::optional<double> min, std::optional<double> max, double scale = 1.0)
    {
        const std::size_t before = m_values.size();
        range(column(c), column(c), min, max, scale);
        const bool indexed =
            std::find(indexedColumns.begin(), indexedColumns.end(), c) != indexedColumns.end();
        if (!indexed || m_lookup || m_values.size() == before)
            return;
        RowFilter::Lookup lookup{c, std::nullopt, std::nullopt};
        std::size_t at = before;
        if (min && !std::isnan(*min))
            lookup.min = m_values[at++];
        if (max && !std::isnan(*max))
            lookup.max = m_values[at];
        m_lookup = lookup;
    }
    void range(const std::string& expression, const char* nullColumn, std::optional<double> min,
               std::optional<double> max, double scale = 1.0)
    {
        std::string sides;
        if (min && !std::isnan(*min)) {
            sides += expression + " >= ?";
            m_values.push_back(lower(*min * scale));
        }
        if (max && !std::isnan(*max)) {
            sides += (sides.empty() ? "" : " AND ") + expression + " <= ?";
            m_values.push_back(upper(*max * scale));
        }
        if (!sides.empty())
            add(std::string(nullColumn) + " IS NULL OR (" + sides + ")");
    }
    void optionalRange(Searched c, const search::Range& r, double scale = 1.0)
    {
        range(c, r.min, r.max, scale);
    }
    void fixedRange(Searched c, const search::Range& r, double scale = 1.0)
    {
        range(c, search::fixedValue(r.min), search::fixedValue(r.max), scale);
    }
    // A condition of its own, for the values pushed with it.
    void add(const std::string& condition) { m_terms.push_back("(" + condition + ")"); }
    std::vector<double>& values() { return m_values; }

    std::optional<RowFilter> filter()
    {
        if (m_terms.empty())
            return std::nullopt;
        RowFilter f;
        for (const std::string& term : m_terms)
            f.sql += (f.sql.empty() ? "" : " AND ") + term;
        f.values = std::move(m_values);
        f.lookup = m_lookup;
        return f;
    }

private:
    std::vector<std::string> m_terms;
    std::vector<double> m_values;
    std::optional<RowFilter::Lookup> m_lookup;
};

void conditions(Conditions& out, const search::AdvancedCriteria& c)
{
    using search::ApertureMode;
    using search::LengthSpan;
    if (c.backFocus)
        out.optionalRange(Searched::Focal, *c.backFocus);
    if (c.objectSize)
        out.optionalRange(Searched::ObjSize, *c.objectSize);
    if (c.frontSegment)
        out.fixedRange(Searched::ObjPos, *c.frontSegment);
    if (c.imageSize)
        out.fixedRange(Searched::ImgSize, *c.imageSize);
    if (c.backSegment)
        out.fixedRange(Searched::BackSeg, c.backSegment->range);
    // A stop diameter is twice the stored semi-diameter.
    if (c.aperture)
        out.fixedRange(Searched::Aperture, c.aperture->range,
                       c.aperture->kind == ApertureMode::Diameter ? 0.5 : 1.0);
    if (c.length && c.length->kind != LengthSpan::Unselected)
        out.fixedRange(c.length->kind == LengthSpan::ToImage ? Searched::Axial : Searched::Spaces,
                       c.length->range);
    if (c.lenses)
        out.fixedRange(Searched::Lenses, *c.lenses);
    // The system's span must overlap the range.
    if (c.wavelengths) {
        out.range(Searched::Shortest, std::nullopt, search::fixedValue(c.wavelengths->max));
        out.range(Searched::Longest, search::fixedValue(c.wavelengths->min), std::nullopt);
    }
    if (c.magnification)
        out.range(std::string("abs(") + column(Searched::Magnif) + ")", column(Searched::Magnif),
                  c.magnification->min, c.magnification->max);
}

void conditions(Conditions& out, const search::TelescopeCriteria& c)
{
    if (c.magnification)
        out.optionalRange(Searched::Magnif, *c.magnification);
    // Only a front aperture has its pupil compared, twice the value.
    if (c.pupil) {
        Conditions pupil;
        pupil.optionalRange(Searched::Aperture, *c.pupil, 0.5);
        if (std::optional<RowFilter> f = pupil.filter()) {
            out.add(std::string(column(Searched::StopKind)) + " IS NOT " + std::to_string(int{'p'}) + " OR " +
                    f->sql);
            out.values().insert(out.values().end(), f->values.begin(), f->values.end());
        }
    }
    if (c.field)
        out.optionalRange(Searched::Field, *c.field);
}

void conditions(Conditions& out, const search::PhotoCriteria& c)
{
    if (c.backFocus)
        out.optionalRange(Searched::Focal, *c.backFocus);
    // The rule passes f'/min >= D and f'/max <= D, so for D > 0 the
    // quotient f'/D lies in [min, max]; for D < 0 it lies in [max, min],
    // inside the former. Bounds of other signs, or the wrong way round, are
    // not followed.
    if (c.fNumber) {
        const double min = search::fixedValue(c.fNumber->min);
        const double max = search::fixedValue(c.fNumber->max);
        if (min > 0.0 && max > 0.0 && min <= max && std::isfinite(max))
            out.range(Searched::FNumber, min, max);
    }
    if (c.field)
        out.optionalRange(Searched::Field, *c.field);
}

void conditions(Conditions& out, const search::MicroCriteria& c)
{
    if (c.magnification)
        out.optionalRange(Searched::Magnif, *c.magnification);
    if (c.field)
        out.optionalRange(Searched::ObjField, *c.field);
    if (c.aperture)
        out.optionalRange(Searched::Aperture, *c.aperture);
}

// The kinds of system the tab's test may accept: coaxial ones with both
// ends, of the kinds of object and image it asks for.
template <class Tab>
void kinds(Conditions& out, const Tab& tab)
{
    std::string allowed;
    for (int bits = 0; bits < 16; ++bits) {
        if ((bits & (kindCoaxial | kindHasEnds)) != (kindCoaxial | kindHasEnds))
            continue;
        const bool objectFinite = (bits & kindObjectFinite) != 0;
        const bool imageFinite = (bits & kindImageFinite) != 0;
        bool ok = true;
        if constexpr (std::is_same_v<Tab, search::AdvancedCriteria>) {
            ok = (!tab.object || objectFinite == (*tab.object == search::Distance::Near)) &&
                 (!tab.image || imageFinite == (*tab.image == search::Distance::Near));
        } else if constexpr (std::is_same_v<Tab, search::TelescopeCriteria>) {
            ok = !objectFinite && !imageFinite;
        } else if constexpr (std::is_same_v<Tab, search::PhotoCriteria>) {
            ok = !objectFinite && imageFinite;
        } else {
            ok = objectFinite && imageFinite;
        }
        if (ok)
            allowed += (allowed.empty() ? "" : ", ") + std::to_string(bits);
    }
    out.add(std::string(column(Searched::Kind)) + " IS NULL OR " + column(Searched::Kind) + " IN (" +
            allowed + ")");
}

} // namespace

int kindBits(const search::Facts& f)
{
    return (f.coaxial ? kindCoaxial : 0) | (f.hasEnds ? kindHasEnds : 0) |
           (f.objectFinite ? kindObjectFinite : 0) | (f.imageFinite ? kindImageFinite : 0);
}

std::array<double, searchedCount> searchedValues(const search::Facts& f)
{
    std::array<double, searchedCount> v;
    const auto set = [&](Searched c, double x) { v[static_cast<std::size_t>(c)] = x; };
    set(Searched::Focal, f.paraxial.backFocalLength);
    set(Searched::Magnif, f.paraxial.magnification);
    set(Searched::Field, std::fabs(2.0 * f.objectFieldAngle));
    set(Searched::FNumber, search::fNumber(f).value);
    set(Searched::ObjField, std::fabs(2.0 * f.objectSize));
    set(Searched::ObjSize, f.objectFinite ? f.objectSize : f.objectFieldAngle);
    set(Searched::ObjPos, f.objectPosition);
    set(Searched::ImgSize, f.imageFinite ? f.imageSize : f.imageFieldAngle);
    set(Searched::BackSeg,
        f.imageParaxialPlane ? f.paraxial.imagePosition + f.imageDistance : f.imageDistance);
    set(Searched::Aperture, f.aperture);
    set(Searched::StopKind, f.stopKind ? static_cast<double>(static_cast<unsigned char>(*f.stopKind)) : nan);
    set(Searched::Spaces, f.spacesLength);
    set(Searched::Axial, f.axialLength);
    set(Searched::Lenses, f.lensCount);
    set(Searched::Shortest, f.minWavelength);
    set(Searched::Longest, f.maxWavelength);
    set(Searched::Kind, kindBits(f));
    return v;
}

std::optional<RowFilter> rowFilter(const search::Criteria& criteria)
{
    Conditions out;
    // The ranges first: a row mostly fails one of them, and the first
    // condition it fails ends its test.
    std::visit(
        [&](const auto& tab) {
            conditions(out, tab);
            kinds(out, tab);
        },
        criteria);
    return out.filter();
}

} // namespace fileindex
