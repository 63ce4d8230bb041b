/*
 * Decodes the bytes of a project file into ProjectTables, strictly front to back through one
 * shared cursor: lead word and section flags, the rest of the header, the base arrays, then the
 * optional sections named by the flags. No offsets are stored, so a section begins where the
 * previous one ended, and even unused fields must be stepped over by their exact length. Counts
 * that size a part are checked before they drive a loop or a skip. A rejection leaves the tables
 * partly filled; ProjectReader then never reaches its building phase and clears them before the
 * next file.
 */
#include "io/projectparse.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "io/bytecursor.h"
#include "io/makesurface.h"
#include "io/projectreader.h"

namespace io {

namespace {

[[noreturn]] void reject(const char* message)
{
    throw std::runtime_error(message);
}

// A count that sizes a part of the file must fit its table; anything else
// means we cannot tell where the following fields lie.
int checkedCount(std::int64_t count, int capacity)
{
    // Zero passes and simply gives empty loops. With 159 surfaces as capacity, 159 is accepted and
    // 160 rejected. The wide parameter takes both i16 and i32 counts without loss, and the cast
    // below cannot truncate.
    if (count < 0 || count > capacity)
        reject(readermessages::fileDamaged);
    return static_cast<int>(count);
}

// Skips the declared rest of a section. A negative rest contradicts the
// section's own fields; it only matters while there are bytes left to
// misplace, since past the end everything reads as zero anyway.
void skipRest(ByteCursor& in, std::int64_t rest)
{
    if (rest < 0) {
        if (!in.atEnd())
            reject(readermessages::fileDamaged);
        return;
    }
    in.skip(static_cast<std::uint64_t>(rest));
}

// Does no bounds check of its own: count must already be known to fit Size. Entries from count
// onwards keep the zeros the caller put there.
template <typename T, std::size_t Size, typename Read>
void readInto(std::array<T, Size>& table, int count, Read read)
{
    for (int i = 0; i < count; ++i)
        table[static_cast<std::size_t>(i)] = read();
}

// Copies raw bytes with no terminator and no code page conversion, so users of the text must go by
// its fixed length.
template <std::size_t Size>
void readText(ByteCursor& in, std::array<char, Size>& text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>(in.u8());
}

void readHeader(ByteCursor& in, ProjectHeader& h)
{
    readText(in, h.title, h.title.size());
    // The counts are stored as read, possibly negative or too large; readProjectTables checks them
    // before anything is sized by them.
    h.surfaceCount = in.i16();
    h.wavelengthCount = in.i16();
    h.mediumCount = in.i16();
    h.stopSurface = in.i16();
    h.objectNear = in.i16();
    h.imageNear = in.i16();
    h.objectAngleKind = in.i16();
    h.imageAngleKind = in.i16();
    h.imagePlaneMode = in.i16();
    h.apertureKind = in.i16();
    h.fieldSide = in.i16();
    h.defaultCatalogue = in.i16();
    h.objectPosition = in.f64();
    h.imageDistance = in.f64();
    h.apertureValue = in.f64();
    h.apertureY = in.f64();
    h.stopOffset = in.f64();
    h.fieldValue = in.f64();
    h.fieldY = in.f64();
    h.objectCurvature = in.f64();
    h.imageCurvature = in.f64();
    // These 8 bytes complete the 156-byte header: 4 + 8 for lead word and flags, 40 title, 24 for
    // twelve i16, 72 for nine f64. Without the skip the wavelengths would be read 8 bytes too
    // early.
    in.skip(2 * 4); // two f32, not interpreted
}

void readArrays(ByteCursor& in, int n, int w, int m, ProjectArrays& a)
{
    readInto(a.wavelengths, w, [&] { return in.f32(); });
    readInto(a.curvatures, n, [&] { return in.f64(); });
    readInto(a.thicknesses, n, [&] { return in.f64(); });
    // One entry more than there are surfaces, for the object space; at 159 surfaces this fills the
    // 160 entries exactly.
    readInto(a.spaceMedia, n + 1, [&] { return in.i16(); });
    // An index row holds at most five values even when more wavelengths are declared: with w = 8,
    // eight wavelengths are read above but five indices per medium here.
    const int k5 = w < capacity::indexWavelengths ? w : capacity::indexWavelengths;
    for (int r = 0; r < m; ++r)
        readInto(a.indexRows[static_cast<std::size_t>(r)], k5, [&] { return in.f64(); });
    // The records follow after the whole block of index rows, not interleaved with them, hence a
    // second loop.
    for (int r = 0; r < m; ++r)
        readText(in, a.mediumRecords[static_cast<std::size_t>(r)], 8);
    in.skip(2); // i16, not interpreted
}

void readAspheric(ByteCursor& in, int n, AsphericSection& s)
{
    in.skip(4); // L
    s.diffractiveCount = in.i32();
    readInto(s.surfaceKinds, n, [&] { return in.i16(); });
    in.skip(2 * static_cast<std::uint64_t>(n));
    // The pool takes up all its 100 values in the file however few the surfaces use, so it is read
    // whole.
    readInto(s.coefficientPool, capacity::poolValues, [&] { return in.f32(); });
    if (s.diffractiveCount != 0)
        reject(readermessages::diffractiveElements);

    // The pool has a fixed size; kind codes that ask for more than it holds
    // describe coefficients the file cannot contain.
    int demand = 0;
    for (int i = 0; i < n; ++i) {
        demand += poolValuesTaken(s.surfaceKinds[static_cast<std::size_t>(i)]);
        // Tested inside the loop, so the first surface that overdraws the pool ends the reading:
        // demands of 60 and then 50 fail at the second, with 110.
        if (demand > capacity::poolValues)
            reject(readermessages::fileDamaged);
    }
}

void readVignetting(ByteCursor& in, VignettingSection& s)
{
    in.skip(4); // L
    s.zoneCount = in.i32();
    // A negative count is tolerated here and stays in the table; makeVignettingZones clamps it to
    // zero.
    if (s.zoneCount <= 0)
        return; // the section ends here
    const int z = checkedCount(s.zoneCount, capacity::vignettingZones);
    readInto(s.zoneFractions, z, [&] { return in.f32(); });
    for (int k = 0; k < z; ++k) {
        s.zoneCuts[static_cast<std::size_t>(k)][0] = in.f32();
        s.zoneCuts[static_cast<std::size_t>(k)][1] = in.f32();
    }
    readInto(s.zoneObjectShifts, z, [&] { return in.f64(); });
    readInto(s.zoneImageShifts, z, [&] { return in.f64(); });
    readInto(s.zoneStopShifts, z, [&] { return in.f64(); });
}

// Nothing of it is used; only its length matters.
void skipSection11(ByteCursor& in, int n)
{
    in.skip(4 + 4 + 3 * 4); // L, i32, 3 f32
    const int k = checkedCount(in.i32(), capacity::section11Items);
    // Two bytes per surface and twelve per item: n = 10 and k = 3 skip 20 + 36 = 56 bytes.
    in.skip(2 * static_cast<std::uint64_t>(n) + 3 * 4 * static_cast<std::uint64_t>(k));
}

void readWeights(ByteCursor& in, std::array<float, capacity::wavelengths>& weights)
{
    in.skip(4 + 2 * 4); // L, 2 f32
    // All ten weights are present whatever the file's wavelength count, so the section has a fixed
    // length.
    readInto(weights, capacity::wavelengths, [&] { return in.f32(); });
}

void readDecentring(ByteCursor& in, int n, DecentringSection& s)
{
    const std::int64_t words = in.i32(); // 16-bit words after this one
    s.objectShapeKind = in.i32();
    s.stopShapeKind = in.i32();
    s.objectRotationItem = in.i16();
    in.skip(2);
    s.imageRotationItem = in.i16();
    in.skip(2);
    s.rotationItemCount = in.i16();
    const int r = checkedCount(s.rotationItemCount, capacity::rotationItems);
    readInto(s.objectShift, 3, [&] { return in.f64(); });
    readInto(s.stopShiftTriple, 3, [&] { return in.f64(); });
    readInto(s.imageShift, 3, [&] { return in.f64(); });
    readInto(s.surfaceRotationItems, n + 1, [&] { return in.i16(); });
    for (int k = 0; k < n; ++k) {
        s.surfaceDecentres[static_cast<std::size_t>(k)][0] = in.f64();
        s.surfaceDecentres[static_cast<std::size_t>(k)][1] = in.f64();
    }
    for (int j = 0; j < r; ++j)
        readText(in, s.rotationAxes[static_cast<std::size_t>(j)], 3);
    for (int j = 0; j < r; ++j)
        readInto(s.rotationAngles[static_cast<std::size_t>(j)], 3, [&] { return in.f64(); });
    // Bytes read since the length word: 18 of kinds and items, 72 for three triples, 2(n + 1) of
    // surface items, 16n of decentres, and 27 per rotation item (3 axis bytes, 3 f64). For n = 2,
    // r = 1 that is 155; a length of 78 words gives 156, so one byte is skipped. A field added
    // above must be counted here too.
    const std::int64_t fieldBytes = 92 + 18 * std::int64_t{n} + 27 * std::int64_t{r};
    skipRest(in, 2 * words - fieldBytes);
}

void readPupilZones(ByteCursor& in, PupilZoneSection& s)
{
    const std::int32_t trailing = in.i32(); // bytes skipped at the end
    s.pupilZoneCount = in.i32();
    const int count = checkedCount(s.pupilZoneCount, capacity::pupilZones);
    s.zoneFieldMode = in.i8();
    // The three bytes hinge on the 32-bit product, wrapped as the format has it.
    if (static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(trailing) != 92u)
        in.skip(3);
    for (int k = 0; k < count; ++k) {
        s.zoneFieldNumbers[static_cast<std::size_t>(k)][0] = in.f32();
        s.zoneFieldNumbers[static_cast<std::size_t>(k)][1] = in.f32();
    }
    readInto(s.pupilObjectShifts, count, [&] { return in.f64(); });
    readInto(s.pupilImageShifts, count, [&] { return in.f64(); });
    for (int k = 0; k < count; ++k)
        readInto(s.zoneEllipses[static_cast<std::size_t>(k)], 5, [&] { return in.f32(); });
    // Unlike the decentring length, this one counts only what lies behind the ellipses, so nothing
    // is subtracted.
    skipRest(in, trailing);
}

void skipSection29(ByteCursor& in, int n)
{
    const std::int32_t trailing = in.i32();
    // A fixed 22 bytes per surface come first; the leading length covers only what follows them.
    in.skip(static_cast<std::uint64_t>(n) * (2 + 8 + 8 + 4));
    skipRest(in, trailing);
}

} // namespace

void readProjectTables(ByteCursor& in, ProjectTables& t)
{
    if (in.size() < 4)
        reject(readermessages::fileDamaged);
    ProjectHeader& h = t.header;
    h.leadWord = in.u32();
    h.sectionFlags = in.u64();
    // Any one of these bits is enough to refuse the file, before its counts are looked at.
    if (h.sectionFlags & sectionbit::unsupported)
        reject(readermessages::unsupportedFeatures);
    readHeader(in, h);

    const int n = checkedCount(h.surfaceCount, capacity::surfaces);
    const int w = checkedCount(h.wavelengthCount, capacity::wavelengths);
    const int m = checkedCount(h.mediumCount, capacity::media);
    readArrays(in, n, w, m, t.arrays);

    // The sections are tested in the order they lie in the file, which is not the order of their
    // bits; swapping two of them would misread both.
    const std::uint64_t flags = h.sectionFlags;
    if (flags & sectionbit::aspheric)
        readAspheric(in, n, t.aspheric);
    if (flags & sectionbit::clearHeights) {
        in.skip(4); // L
        readInto(t.clearHeights, n, [&] { return in.f32(); });
    }
    if (flags & sectionbit::vignetting)
        readVignetting(in, t.vignetting);
    if (flags & sectionbit::section11)
        skipSection11(in, n);
    if (flags & sectionbit::weights)
        readWeights(in, t.weights);
    if (flags & sectionbit::decentring) {
        readDecentring(in, n, t.decentring);
        // makeZones chooses by this flag: pupil zones when set, vignetting zones otherwise.
        t.decentred = true;
        // Every later use of the stop offset sees the decentred value.
        h.stopOffset = t.decentring.stopShiftTriple[2];
    }
    if (flags & sectionbit::pupilZones)
        readPupilZones(in, t.pupil);
    if (flags & sectionbit::section29)
        skipSection29(in, n);
}

} // namespace io
