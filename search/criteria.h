#pragma once

// What the search tabs test a system against: one record per tab. A
// criterion is either off (empty) or on with everything it needs, so that a
// record holds no value that nothing reads. A default record has every
// criterion off; two records are equal when they hold the same criteria.

#include <optional>

namespace search {

// One bound of a range: empty, or the number the field's text reads as
// without locale (0 for text that is no number). Whether a field is empty
// is kept apart from its number, since optional bounds apply only to a
// filled field.
using Bound = std::optional<double>;

// The "от" (min) and "до" (max) bounds of a criterion.
struct Range {
    Bound min, max;
    friend bool operator==(const Range&, const Range&) = default;
};

// A range whose quantity is chosen among several kinds.
template <class Kind>
struct KindRange {
    Kind kind;
    Range range;
    friend bool operator==(const KindRange&, const KindRange&) = default;
};

// Where the object or the image lies: at a finite distance or at infinity.
enum class Distance { Near, Far };

// A question answered "yes" or "no", or not yet answered at all.
enum class Answer { Unselected, Yes, No };

// Tab 1, "Телескопическая система".
enum class TelescopeType { Unselected, Mirror, MirrorLens, Lens };

struct TelescopeCriteria {
    std::optional<Range> magnification; // angular, signed
    std::optional<Range> pupil;         // entrance pupil diameter, mm
    std::optional<TelescopeType> type;
    std::optional<Range> field; // full angle 2w, degrees
    friend bool operator==(const TelescopeCriteria&, const TelescopeCriteria&) = default;
};

// Tab 2, "Фотографический объектив".
struct PhotoCriteria {
    std::optional<Range> backFocus; // f', mm
    std::optional<Range> fNumber;
    std::optional<Range> field; // full angle 2w, degrees
    friend bool operator==(const PhotoCriteria&, const PhotoCriteria&) = default;
};

// Tab 3, "Объектив микроскопа/репродукционная система".
struct MicroCriteria {
    std::optional<Range> magnification; // transverse, signed
    std::optional<Range> field;         // full object field 2y, mm
    std::optional<Range> aperture;      // n sin(sigma)
    friend bool operator==(const MicroCriteria&, const MicroCriteria&) = default;
};

// Tab 0, "Расширенный поиск".

// Where the back segment is measured from.
enum class BackSegmentFrom { Surface, Gauss };

// How the aperture is given: the stop's diameter (stop kind 'd'), the back
// aperture ('z') or the front aperture ('p').
enum class ApertureMode { Diameter, Back, Front };

// Where the aperture stop must lie: on the first node, between, on the last.
enum class AperturePosition { Unselected, Before, Inside, Behind };

// The kinds of asphere a system may contain.
enum class AllowedAspheres { None, Conic, Higher, Any };

// The length measured: from the first to the last surface, or from the
// first surface to the image.
enum class LengthSpan { Unselected, ToLastSurface, ToImage };

struct AdvancedCriteria {
    std::optional<Range> backFocus; // f', mm
    std::optional<Distance> object;
    std::optional<Range> objectSize;   // mm, or degrees when far
    std::optional<Range> frontSegment; // mm
    std::optional<Distance> image;
    std::optional<Range> imageSize;                        // mm, or degrees when far
    std::optional<KindRange<BackSegmentFrom>> backSegment; // mm
    std::optional<KindRange<ApertureMode>> aperture;
    // Tested only together with the aperture.
    std::optional<AperturePosition> stopPosition;
    std::optional<Answer> telecentric;
    std::optional<AllowedAspheres> aspheres;
    std::optional<KindRange<LengthSpan>> length; // mm
    std::optional<Range> lenses;
    std::optional<Answer> mirrors;      // "yes": every node reflects, "no": none
    std::optional<Range> wavelengths;   // micrometres
    std::optional<Range> magnification; // compared with |m|
    friend bool operator==(const AdvancedCriteria&, const AdvancedCriteria&) = default;
};

} // namespace search
