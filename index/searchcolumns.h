#pragma once

// The quantities the range criteria of the four tabs compare, kept beside
// each row's facts as columns of their own, and the condition on those
// columns that every row a search's criteria can match meets. A search from
// the index alone then decodes and tests only the rows the condition
// selects; every one of them still goes through the tab's own test, so the
// condition only has to be loose enough, never exact.
//
// Loose enough: each bound is widened a little (a quantity the tests
// compute on the way may round differently from the stored one), a NaN
// quantity is NULL and passes every condition (as it passes the tests),
// and a row without facts (the reader's message) has only NULLs, so it is
// always selected. A row whose system can give no line (decentred, without
// its ends, or of another kind than the tab's) is not selected. A criterion
// the columns cannot follow exactly, or whose bounds are no numbers, adds
// no condition.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "search/facts.h"
#include "search/tabcriteria.h"

namespace fileindex {

// The columns, in the order of their values.
enum class Searched {
    Focal,    // f'
    Magnif,   // the generalised magnification, signed
    Field,    // |2 w|, degrees: the full field angle of the object
    FNumber,  // f' / D, as the F-number rule reads D
    ObjField, // |2 y|, mm: the full object field
    ObjSize,  // object size, mm when finite, degrees when far
    ObjPos,   // the front segment
    ImgSize,  // image size, mm when finite, degrees when far
    BackSeg,  // the back segment from the reference the image plane gives
    Aperture, // the stop's aperture value
    StopKind, // the stop's kind as its character code
    Spaces,   // first to last node
    Axial,    // with the image distance when finite
    Lenses,   // the lens count
    Shortest, // the shortest wavelength
    Longest,  // the longest wavelength
    Kind,     // the bits of kindBits
};
inline constexpr std::size_t searchedCount = 17;

// The kind of a system as one number: what every tab's test asks before
// any range.
inline constexpr int kindCoaxial = 1, kindHasEnds = 2, kindObjectFinite = 4, kindImageFinite = 8;
int kindBits(const search::Facts& f);

inline constexpr std::array<const char*, searchedCount> searchedColumns{
    "s_focal",  "s_magnif",  "s_field",    "s_fnumber",  "s_objfield", "s_objsize",
    "s_objpos", "s_imgsize", "s_backseg",  "s_aperture", "s_stopkind", "s_spaces",
    "s_axial",  "s_lenses",  "s_shortest", "s_longest",  "s_kind",
};

// The values of a loaded system's columns, NaN where the quantity is none.
std::array<double, searchedCount> searchedValues(const search::Facts& f);

// The columns a search mostly narrows by (the focal length of the
// photographic and advanced tabs, the magnification of the telescope and
// microscope tabs), which an index made for searches from the index alone
// (FactIndex::indexForQueries) holds in their own order.
inline constexpr std::array<Searched, 2> indexedColumns{Searched::Focal, Searched::Magnif};

// A condition in SQL over the columns above, with a ? for each of values in
// turn.
struct RowFilter {
    std::string sql;
    std::vector<double> values;
    // The first range of an indexed column in the condition, its bounds
    // widened as the condition's are: the rows that can match are those in
    // it and those whose value is none, to be looked up in that column's
    // index instead of testing every row.
    struct Lookup {
        Searched column;
        std::optional<double> min, max;
    };
    std::optional<Lookup> lookup;
};
// Empty when the criteria set no bound the columns can follow.
std::optional<RowFilter> rowFilter(const search::Criteria& criteria);

} // namespace fileindex
